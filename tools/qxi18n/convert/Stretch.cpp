#include "convert/Stretch.h"

namespace qx::tool {

Step convertStretch(UConverter* from, UConverter* to, const char* data, size_t size, bool flush, const Repertoire* keep,
                    StretchBuffers& buffers, std::string& out)
{
    std::vector<UChar>& pivot = buffers.pivot;
    std::vector<char>& scratch = buffers.scratch;
    Step step;
    const char* source = data;
    size_t unitsBefore = 0;
    for (;;) {
        UChar* target = pivot.data();
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(from, &target, pivot.data() + pivot.size(), &source, data + size, nullptr, flush, &status);
        const size_t produced = static_cast<size_t>(target - pivot.data());
        const bool overflow = status == U_BUFFER_OVERFLOW_ERROR;
        const bool invalid = U_FAILURE(status) && !overflow;
        const size_t end = keep != nullptr ? keep->keepMappable(pivot.data(), produced) : produced;
        const UChar* units = pivot.data();
        for (;;) {
            char* bytes = scratch.data();
            UErrorCode toStatus = U_ZERO_ERROR;
            ucnv_fromUnicode(to, &bytes, scratch.data() + scratch.size(), &units, pivot.data() + end, nullptr,
                             flush && !overflow && !invalid, &toStatus);
            out.append(scratch.data(), static_cast<size_t>(bytes - scratch.data()));
            if (toStatus == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(toStatus)) {
                UChar lacking[4];
                int8_t length = sizeof lacking / sizeof lacking[0];
                UErrorCode ignored = U_ZERO_ERROR;
                ucnv_getInvalidUChars(to, lacking, &length, &ignored);
                step.kind = Step::Unmappable;
                step.unit = unitsBefore + static_cast<size_t>(units - pivot.data()) - static_cast<size_t>(length);
                step.codePoint = length == 2 ? U16_GET_SUPPLEMENTARY(lacking[0], lacking[1]) : lacking[0];
                return step;
            }
            break;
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
            step.invalidAt = consumed >= static_cast<size_t>(length) ? consumed - static_cast<size_t>(length) : 0;
            return step;
        }
        unitsBefore += produced;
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
    std::vector<UChar> units(2 * size + 64);
    std::vector<int32_t> offsets(units.size());
    UChar* target = units.data();
    const char* source = data;
    UErrorCode status = U_ZERO_ERROR;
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
        return startState != nullptr ? positionOfUnit(startState, data, size, flush, step.unit) : 0;
    default:
        return 0;
    }
}

void convertPiece(UConverter* from, UConverter* to, const char* data, size_t size, bool flush, const Repertoire* keep,
                  StretchBuffers& buffers, ConvertedPiece& piece)
{
    ucnv_resetToUnicode(from);
    ucnv_resetFromUnicode(to);
    piece.out.clear();
    piece.step = convertStretch(from, to, data, size, flush, keep, buffers, piece.out);
    UErrorCode fromStatus = U_ZERO_ERROR;
    UErrorCode toStatus = U_ZERO_ERROR;
    piece.clean = flush || (ucnv_toUCountPending(from, &fromStatus) == 0 && ucnv_fromUCountPending(to, &toStatus) == 0 &&
                            U_SUCCESS(fromStatus) && U_SUCCESS(toStatus));
}

}  // namespace qx::tool
