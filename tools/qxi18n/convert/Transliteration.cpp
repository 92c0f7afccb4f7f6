/*
 * Replaces characters that a target encoding lacks with a Latin or ASCII form, or with "?" or
 * nothing. A converter reaches this through the transliterate callback, while
 * appendTransliteration fills a UTF-16 buffer directly. Both share one transliterator, opened on
 * first need and kept in a Transliteration that they modify without locking.
 */
#include "convert/Transliteration.h"

#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>

#include <cstring>

namespace qx::tool {

namespace {

constexpr int32_t kCapacity = 64;

// The character's transliteration into `text` (of kCapacity units); false
// when there is none (ICU leaves the character as it is).
bool transliterated(Transliteration& state, const UChar* units, int32_t length, UChar* text, int32_t& textLength)
{
    // A failed open stays in openStatus, so it is not tried again and later characters get the
    // fallback.
    if (state.transliterator == nullptr && U_SUCCESS(state.openStatus)) {
        // ICU's Latin-ASCII leaves the euro sign alone; iconv writes EUR.
        static const UChar kId[] = u"qxi18n-translit";
        static const UChar kRules[] = u"\u20AC > EUR; ::Any-Latin; ::Latin-ASCII;";
        state.transliterator = utrans_openU(kId, -1, UTRANS_FORWARD, kRules, -1, nullptr, &state.openStatus);
    }
    if (state.transliterator == nullptr || length > kCapacity) {
        return false;
    }
    textLength = length;
    memcpy(text, units, static_cast<size_t>(length) * sizeof(UChar));
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    utrans_transUChars(state.transliterator, text, &textLength, kCapacity, 0, &limit, &status);
    // Equal length alone does not mean unchanged: "é" to "e" stays at 1 unit but differs, while
    // the euro sign grows from 1 to 3. A result beyond kCapacity fails through status.
    return U_SUCCESS(status) &&
           (textLength != length || memcmp(text, units, static_cast<size_t>(length) * sizeof(UChar)) != 0);
}

}  // namespace

void U_CALLCONV transliterate(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                              UChar32, UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close or clone: nothing to do
    }
    auto* state = const_cast<Transliteration*>(static_cast<const Transliteration*>(context));
    *status = U_ZERO_ERROR;
    // Writing the substitute runs the same converter, which can call back here; failing then
    // prevents endless recursion and makes the outer call fall back.
    if (state->nested) {
        // A character of the transliteration that the target lacks as well.
        *status = U_INVALID_CHAR_FOUND;
        return;
    }
    UChar text[kCapacity];
    int32_t textLength = 0;
    if (transliterated(*state, units, length, text, textLength)) {
        UErrorCode written = U_ZERO_ERROR;
        const UChar* source = text;
        state->nested = true;
        ucnv_cbFromUWriteUChars(args, &source, text + textLength, 0, &written);
        state->nested = false;
        if (U_SUCCESS(written)) {
            return;
        }
        // The converter keeps the output that did not fit, so adding "?" here would write a second
        // substitute.
        if (written == U_BUFFER_OVERFLOW_ERROR) {
            *status = written;
            return;
        }
    }
    if (!state->ignore) {
        static const UChar kQuestion[] = u"?";
        const UChar* source = kQuestion;
        ucnv_cbFromUWriteUChars(args, &source, kQuestion + 1, 0, status);
    }
}

void appendTransliteration(Transliteration& state, const UChar* units, int32_t length, std::vector<UChar>& out)
{
    UChar text[kCapacity];
    int32_t textLength = 0;
    // Starts false when there is no transliteration; a single surrogate in the result rejects all
    // of it.
    bool withinBmp = transliterated(state, units, length, text, textLength);
    for (int32_t i = 0; withinBmp && i < textLength; ++i) {
        withinBmp = !U16_IS_SURROGATE(text[i]);
    }
    if (withinBmp) {
        out.insert(out.end(), text, text + textLength);
    } else if (!state.ignore) {
        // One "?" stands for the whole character, even a surrogate pair of 2 units.
        out.push_back(u'?');
    }
}

}  // namespace qx::tool
