// Collation and normalised comparison of UTF-8 strings. The collator
// comparisons read the whole strings in place (compareUTF8); the prefix forms
// compare UTF-16 copies, as their count is in UTF-16 code units. A null string
// is "" throughout: StringPiece gives a null pointer the length 0.
#include <qxi18n/text.h>

#include "text/ThreadCollators.h"
#include "text/Utf8Compare.h"

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <utility>

namespace {

// The common end of the collator comparisons: an ICU failure is status -1 and
// result 0; warnings are success.
int finish(UCollationResult result, UErrorCode error, int* status)
{
    if (U_FAILURE(error)) {
        *status = -1;
        return 0;
    }
    *status = 0;
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

// No collator, or no UTF-16 copy: status -1, result 0.
int fail(int* status)
{
    *status = -1;
    return 0;
}

// Compares at primary strength on the chosen route. `compare(collator, error)`
// does the comparison itself.
template <class Compare>
int compareAtPrimary(qx::PrimaryRoute route, int* status, Compare&& compare)
{
    UErrorCode error = U_ZERO_ERROR;
    if (route == qx::PrimaryRoute::PrimaryCollator) {
        if (icu::Collator* primary = qx::threadPrimaryCollator()) {
            const UCollationResult result = compare(*primary, error);
            return finish(result, error, status);
        }
    }
    icu::Collator* collator = qx::threadCollator();
    if (collator == nullptr) {
        return fail(status);
    }
    const UCollationResult result = qx::compareAtPrimaryStrength(*collator, error, compare);
    return finish(result, error, status);
}

// The UTF-16 copies of the prefix forms; false when one cannot be made.
bool toUtf16(const char* first, const char* second, icu::UnicodeString& a, icu::UnicodeString& b)
{
    a = icu::UnicodeString::fromUTF8(icu::StringPiece(first));
    b = icu::UnicodeString::fromUTF8(icu::StringPiece(second));
    return !a.isBogus() && !b.isBogus();
}

int sign(int8_t order)
{
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

int qx::strICompare(const char* first, const char* second, int* status, PrimaryRoute route)
{
    const icu::StringPiece a = qx::wholePiece(first);
    const icu::StringPiece b = qx::wholePiece(second);
    return compareAtPrimary(
        route, status, [&](icu::Collator& collator, UErrorCode& error) { return collator.compareUTF8(a, b, error); });
}

int qx::strNICompare(const char* first, const char* second, int count, int* status, PrimaryRoute route)
{
    icu::UnicodeString a;
    icu::UnicodeString b;
    if (!toUtf16(first, second, a, b)) {
        return fail(status);
    }
    return compareAtPrimary(route, status, [&](icu::Collator& collator, UErrorCode& error) {
        return collator.compare(a, b, count, error);
    });
}

int QxUTF8StrCompare(const char* first, const char* second, int* status)
{
    icu::Collator* collator = qx::threadCollator();
    if (collator == nullptr) {
        return fail(status);
    }
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult result = collator->compareUTF8(qx::wholePiece(first), qx::wholePiece(second), error);
    return finish(result, error, status);
}

int QxUTF8StrICompare(const char* first, const char* second, int* status)
{
    return qx::strICompare(first, second, status, qx::PrimaryRoute::PrimaryCollator);
}

int QxUTF8StrNCompare(const char* first, const char* second, int count, int* status)
{
    icu::Collator* collator = qx::threadCollator();
    if (collator == nullptr) {
        return fail(status);
    }
    icu::UnicodeString a;
    icu::UnicodeString b;
    if (!toUtf16(first, second, a, b)) {
        return fail(status);
    }
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult result = collator->compare(a, b, count, error);
    return finish(result, error, status);
}

int QxUTF8StrNICompare(const char* first, const char* second, int count, int* status)
{
    return qx::strNICompare(first, second, count, status, qx::PrimaryRoute::PrimaryCollator);
}

int QxUTF8StrCmp(const char* first, const char* second)
{
    int status;
    return QxUTF8StrCompare(first, second, &status);
}

int QxUTF8StrICmp(const char* first, const char* second)
{
    int status;
    return QxUTF8StrICompare(first, second, &status);
}

int QxUTF8StrNCmp(const char* first, const char* second, int count)
{
    int status;
    return QxUTF8StrNCompare(first, second, count, &status);
}

int QxUTF8StrNICmp(const char* first, const char* second, int count)
{
    int status;
    return QxUTF8StrNICompare(first, second, count, &status);
}

int QxUTF8NormalizedCompare(const char* first, const char* second, int* status, bool foldCase, bool substring)
{
    *status = 0;
    icu::UnicodeString a = icu::UnicodeString::fromUTF8(icu::StringPiece(first));
    icu::UnicodeString b = icu::UnicodeString::fromUTF8(icu::StringPiece(second));
    if (foldCase) {
        a.foldCase(U_FOLD_CASE_DEFAULT);
        b.foldCase(U_FOLD_CASE_DEFAULT);
    }
    // A copy that could not be made (out of memory) would compare as empty.
    if (a.isBogus() || b.isBogus()) {
        *status = -1;
        return 0;
    }
    if (substring && !b.isEmpty() && a.indexOf(b) >= 0) {
        return 0;
    }
    if (a.compare(b) == 0) {
        return 0;
    }

    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(error);
    if (U_FAILURE(error)) {
        *status = -1;
        return 0;
    }
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    if (U_FAILURE(error)) {
        *status = -1;
        return 0;
    }
    // NFKD then NFC is NFKC; each step with a fresh error code.
    icu::UnicodeString* forms[] = {&a, &b};
    for (const icu::Normalizer2* normalizer : {nfkd, nfc}) {
        for (icu::UnicodeString* form : forms) {
            UErrorCode stepError = U_ZERO_ERROR;
            icu::UnicodeString normalized = normalizer->normalize(*form, stepError);
            if (U_FAILURE(stepError) || normalized.isBogus()) {
                *status = -1;
                return 0;
            }
            *form = std::move(normalized);
        }
    }
    if (substring && !b.isEmpty() && a.indexOf(b) >= 0) {
        return 0;
    }
    return sign(a.compare(b));
}
