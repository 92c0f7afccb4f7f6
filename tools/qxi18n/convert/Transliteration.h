// //TRANSLIT: what the target encoding lacks is written as the character's
// Latin and then ASCII form when the target has that, else "?" (or nothing
// with //IGNORE), as iconv writes it.
#pragma once

#include <unicode/ucnv.h>
#include <unicode/utrans.h>

#include <vector>

namespace qx::tool {

// The state of the callback of one converter; the transliterator is opened
// on the first character that needs it.
struct Transliteration {
    UTransliterator* transliterator = nullptr;
    UErrorCode openStatus = U_ZERO_ERROR;
    bool ignore = false;
    bool nested = false;

    Transliteration() = default;
    Transliteration(const Transliteration&) = delete;
    Transliteration& operator=(const Transliteration&) = delete;
    ~Transliteration()
    {
        if (transliterator != nullptr) {
            utrans_close(transliterator);
        }
    }
};

// The from-Unicode callback; its context is a Transliteration.
void U_CALLCONV transliterate(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                              UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* status);

// For a target without the characters beyond U+FFFF (UCS-2): appends what
// //TRANSLIT writes for the character units[0, length): its transliteration
// when that lies within U+FFFF, else "?" (nothing with //IGNORE).
void appendTransliteration(Transliteration& state, const UChar* units, int32_t length, std::vector<UChar>& out);

}  // namespace qx::tool
