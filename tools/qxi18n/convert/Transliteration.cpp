#include "convert/Transliteration.h"

#include <unicode/ucnv_cb.h>

#include <cstring>

namespace qx::tool {

void U_CALLCONV transliterate(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                              int32_t length, UChar32, UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close or clone: nothing to do
    }
    auto* state = const_cast<Transliteration*>(static_cast<const Transliteration*>(context));
    *status = U_ZERO_ERROR;
    if (state->nested) {
        // A character of the transliteration that the target lacks as well.
        *status = U_INVALID_CHAR_FOUND;
        return;
    }
    if (state->transliterator == nullptr && U_SUCCESS(state->openStatus)) {
        // ICU's Latin-ASCII leaves the euro sign alone; iconv writes EUR.
        static const UChar kId[] = u"qxi18n-translit";
        static const UChar kRules[] = u"\u20AC > EUR; ::Any-Latin; ::Latin-ASCII;";
        state->transliterator = utrans_openU(kId, -1, UTRANS_FORWARD, kRules, -1, nullptr, &state->openStatus);
    }
    UChar text[64];
    int32_t textLength = length;
    memcpy(text, units, static_cast<size_t>(length) * sizeof(UChar));
    bool changed = false;
    if (state->transliterator != nullptr) {
        int32_t limit = length;
        UErrorCode transStatus = U_ZERO_ERROR;
        utrans_transUChars(state->transliterator, text, &textLength, 64, 0, &limit, &transStatus);
        changed = U_SUCCESS(transStatus) && (textLength != length || memcmp(text, units, length * sizeof(UChar)) != 0);
        if (U_FAILURE(transStatus)) {
            textLength = length;
        }
    }
    if (changed) {
        UErrorCode written = U_ZERO_ERROR;
        const UChar* source = text;
        state->nested = true;
        ucnv_cbFromUWriteUChars(args, &source, text + textLength, 0, &written);
        state->nested = false;
        if (U_SUCCESS(written)) {
            return;
        }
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

}  // namespace qx::tool
