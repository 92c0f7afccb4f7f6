/*
 * Converts a run of bytes in rounds: the source converter fills a UTF-16 pivot, the rules drop,
 * replace or cut off units there, and the target converter turns the rest into bytes appended to
 * the output. The first problem ends the run, after the text before it has been written, and is
 * described in a Step. Converter state stays in the converters between calls, so successive
 * stretches must come in input order; convertPiece resets it instead. An unmappable character is
 * known only by its unit index, which stepPosition turns into an input offset by decoding again.
 */
#include "convert/Stretch.h"

namespace qx::tool {

namespace {

// The first surrogate code unit of units[begin, end), or end.
size_t firstSurrogate(const UChar* units, size_t begin, size_t end)
{
    while (begin < end && !U16_IS_SURROGATE(units[begin])) {
        ++begin;
    }
    return begin;
}

// Removes the surrogate code units of units[0, end); returns the new end.
size_t dropSurrogates(UChar* units, size_t end)
{
    size_t kept = 0;
    for (size_t i = 0; i < end; ++i) {
        if (!U16_IS_SURROGATE(units[i])) {
            units[kept++] = units[i];
        }
    }
    return kept;
}

// units[0, end) with each character beyond U+FFFF replaced by what
// //TRANSLIT writes for it in a target without such characters.
void transliterateBeyondBmp(Transliteration& translit, const UChar* units, size_t end, std::vector<UChar>& out)
{
    out.clear();
    for (size_t i = 0; i < end; ++i) {
        // Only whole pairs are replaced; a surrogate without its partner is copied for the
        // converter to judge.
        if (U16_IS_LEAD(units[i]) && i + 1 < end && U16_IS_TRAIL(units[i + 1])) {
            appendTransliteration(translit, units + i, 2, out);
            ++i;
        } else {
            out.push_back(units[i]);
        }
    }
}

}  // namespace

Step convertStretch(UConverter* from, UConverter* to, const char* data, size_t size, bool flush,
                    const StretchRules& rules, StretchBuffers& buffers, std::string& out)
{
    // The buffers are used at the size they come with. The pivot needs more than one unit, because
    // a carried lead may take the first and decoding must still advance.
    std::vector<UChar>& pivot = buffers.pivot;
    std::vector<char>& scratch = buffers.scratch;
    if (rules.bmpSource && buffers.offsets.size() < pivot.size()) {
        buffers.offsets.resize(pivot.size());
    }
    Step step;
    const char* source = data;
    size_t unitsBefore = 0;
    // For a UCS-2 target: a lead surrogate that ended the last round is kept
    // at the pivot's start, so that its character is judged whole.
    size_t carried = 0;
    for (;;) {
        UChar* target = pivot.data() + carried;
        const char* roundSource = source;
        // Shifted like the target, so that offsets[i] belongs to pivot[i]. ICU counts them from
        // the source position of this call, not from `data`.
        int32_t* offsets = rules.bmpSource ? buffers.offsets.data() + carried : nullptr;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(from, &target, pivot.data() + pivot.size(), &source, data + size, offsets, flush, &status);
        size_t produced = static_cast<size_t>(target - pivot.data());
        const bool overflow = status == U_BUFFER_OVERFLOW_ERROR;
        // A full pivot only means another round. Any other failure is a problem in the input, but
        // the units decoded before it are still converted below.
        const bool invalid = U_FAILURE(status) && !overflow;
        // A UCS-2 source has no surrogates: a unit of one is invalid input.
        size_t limit = produced;
        if (rules.bmpSource && rules.drop) {
            produced = limit = carried + dropSurrogates(pivot.data() + carried, produced - carried);
        } else if (rules.bmpSource) {
            limit = firstSurrogate(pivot.data(), carried, produced);
        }
        size_t held = 0;
        // More units are to come, so the trail may be in the next round. Judged now, the lead of
        // U+1F600 would be reported as D83D. With `keep` set there is no need, as surrogates are
        // filtered out.
        if (rules.bmpTarget && rules.keep == nullptr && overflow && limit == produced && produced > 0 &&
            U16_IS_LEAD(pivot[produced - 1])) {
            held = 1;
            limit = --produced;
        }
        size_t end = rules.keep != nullptr ? rules.keep->keepMappable(pivot.data(), limit) : limit;
        // A UCS-2 target lacks the characters beyond U+FFFF.
        size_t beyondBmp = end;
        const UChar* units = pivot.data();
        const UChar* unitsEnd = pivot.data() + end;
        if (rules.bmpTarget && rules.translit != nullptr) {
            transliterateBeyondBmp(*rules.translit, pivot.data(), end, buffers.transliterated);
            units = buffers.transliterated.data();
            unitsEnd = units + buffers.transliterated.size();
        } else if (rules.bmpTarget && rules.keep == nullptr) {
            beyondBmp = firstSurrogate(pivot.data(), 0, end);
            unitsEnd = pivot.data() + beyondBmp;
        }
        const UChar* const unitsBegin = units;
        const bool stopping = invalid || limit < produced || beyondBmp < end;
        for (;;) {
            char* bytes = scratch.data();
            UErrorCode toStatus = U_ZERO_ERROR;
            // The target converter is told of the end only in the last round and when nothing is
            // wrong, since flushing closes its text.
            ucnv_fromUnicode(to, &bytes, scratch.data() + scratch.size(), &units, unitsEnd, nullptr,
                             flush && !overflow && !stopping, &toStatus);
            out.append(scratch.data(), static_cast<size_t>(bytes - scratch.data()));
            // The bytes are already appended and `units` has advanced, so the next pass goes on
            // where this one filled the scratch buffer.
            if (toStatus == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(toStatus)) {
                UChar lacking[4];
                int8_t length = sizeof lacking / sizeof lacking[0];
                UErrorCode ignored = U_ZERO_ERROR;
                ucnv_getInvalidUChars(to, lacking, &length, &ignored);
                step.kind = Step::Unmappable;
                // `units` is already past the refused character, so its length is taken off: for
                // "aé" to US-ASCII it stands at 2, the length is 1 and the unit is 1.
                step.unit = unitsBefore + static_cast<size_t>(units - unitsBegin) - static_cast<size_t>(length);
                step.codePoint = length == 2 ? U16_GET_SUPPLEMENTARY(lacking[0], lacking[1]) : lacking[0];
                return step;
            }
            break;
        }
        // The checks run in text order: a character the converter refused, then one beyond U+FFFF,
        // then a surrogate from the source, then the decoder's own error. The earliest problem is
        // thus the one reported.
        if (beyondBmp < end) {
            const UChar lead = pivot[beyondBmp];
            step.kind = Step::Unmappable;
            step.unit = unitsBefore + beyondBmp;
            step.codePoint = U16_IS_LEAD(lead) && beyondBmp + 1 < end && U16_IS_TRAIL(pivot[beyondBmp + 1])
                                 ? U16_GET_SUPPLEMENTARY(lead, pivot[beyondBmp + 1])
                                 : lead;
            return step;
        }
        if (limit < produced) {
            // The unit's bytes, or, for a unit begun with a byte of the round
            // before, that byte.
            const size_t roundStart = static_cast<size_t>(roundSource - data);
            const int32_t offset = buffers.offsets[limit];
            step.kind = Step::Invalid;
            // With the round starting at 100, offset 6 gives 106 and offset -1 gives 99.
            step.invalidAt = offset >= 0      ? roundStart + static_cast<size_t>(offset)
                             : roundStart > 0 ? roundStart - 1
                                              : 0;
            return step;
        }
        if (invalid) {
            if (status == U_TRUNCATED_CHAR_FOUND) {
                step.kind = Step::Truncated;
                return step;
            }
            char bytes[32];
            int8_t length = sizeof bytes;
            UErrorCode ignored = U_ZERO_ERROR;
            ucnv_getInvalidChars(from, bytes, &length, &ignored);
            const size_t consumed = static_cast<size_t>(source - data);
            step.kind = Step::Invalid;
            // The source pointer is past the bad bytes: for 61 62 FF it stands at 3, one byte is
            // invalid and the place is 2. A sequence begun in an earlier stretch can be longer
            // than what was consumed here, which gives 0.
            step.invalidAt = consumed >= static_cast<size_t>(length) ? consumed - static_cast<size_t>(length) : 0;
            return step;
        }
        // A held unit is left out of `produced` and so counted once, in the next round. In a pivot
        // of 8 units ending in a lead, 7 are counted and pivot[7] moves to pivot[0].
        unitsBefore += produced;
        carried = held;
        if (held != 0) {
            pivot[0] = pivot[produced];
        }
        if (!overflow) {
            return step;
        }
    }
}

namespace {

// The input offset of unit `unit` of a stretch, found by converting the
// stretch again from the state it started in, with offsets. A unit of a
// character begun before the stretch counts as 0.
size_t positionOfUnit(UConverter* startState, const char* data, size_t size, bool flush, size_t unit)
{
    // There is a single decoding call, so the buffer gets room for two units a byte and some to
    // spare.
    std::vector<UChar> units(2 * size + 64);
    std::vector<int32_t> offsets(units.size());
    UChar* target = units.data();
    const char* source = data;
    UErrorCode status = U_ZERO_ERROR;
    // This advances `startState`, which therefore serves for one lookup only.
    ucnv_toUnicode(startState, &target, units.data() + units.size(), &source, data + size, offsets.data(), flush,
                   &status);
    const size_t produced = static_cast<size_t>(target - units.data());
    return unit < produced && offsets[unit] >= 0 ? static_cast<size_t>(offsets[unit]) : 0;
}

}  // namespace

size_t stepPosition(const Step& step, UConverter* startState, const char* data, size_t size, bool flush)
{
    switch (step.kind) {
    case Step::Invalid:
        return step.invalidAt;
    case Step::Unmappable:
        // Without a saved start state the unit cannot be traced, and the start of the stretch
        // stands in for its place.
        return startState != nullptr ? positionOfUnit(startState, data, size, flush, step.unit) : 0;
    default:
        return 0;
    }
}

void convertPiece(UConverter* from, UConverter* to, const char* data, size_t size, bool flush,
                  const StretchRules& rules, StretchBuffers& buffers, ConvertedPiece& piece)
{
    // Clears whatever an earlier piece left in the converters; only the direction each is used in
    // needs it.
    ucnv_resetToUnicode(from);
    ucnv_resetFromUnicode(to);
    piece.out.clear();
    piece.step = convertStretch(from, to, data, size, flush, rules, buffers, piece.out);
    UErrorCode fromStatus = U_ZERO_ERROR;
    UErrorCode toStatus = U_ZERO_ERROR;
    // Without a flush, a converter may still hold input that belongs with the next piece. That
    // piece starts from reset converters and would not see it, so `clean` is false and the result
    // does not equal that of one stream.
    piece.clean = flush || (ucnv_toUCountPending(from, &fromStatus) == 0 &&
                            ucnv_fromUCountPending(to, &toStatus) == 0 && U_SUCCESS(fromStatus) && U_SUCCESS(toStatus));
}

}  // namespace qx::tool
