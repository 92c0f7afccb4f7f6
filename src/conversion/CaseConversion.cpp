// Upper and lower case of UTF-8 text through the thread's case map (full case
// mapping, the language rules of ICU's default locale).
#include "frame/ResultHolderAccess.h"

#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>

#include <unicode/ucasemap.h>

namespace {

using Access = qx::ResultHolderAccess;
using CaseFunction = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// ICU writes a result that fills the array without a terminator
// (U_STRING_NOT_TERMINATED_WARNING); such a result is mapped again into a heap
// buffer with room for one.
constexpr size_t kInlineLimit = qx::kInlineTerminated;

const char* mapCase(CQxResultHolder<char>& holder, const char* utf8, CaseFunction function)
{
    size_t bytes = 0;
    if (!Access::open(holder, utf8, bytes)) {
        return nullptr;
    }
    const UCaseMap* caseMap = GetCaseMap();
    if (caseMap == nullptr) {
        return nullptr;
    }
    return Access::convertTwice(holder, kInlineLimit, [caseMap, utf8, bytes, function](char* dest, int capacity) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = function(caseMap, dest, capacity, utf8, static_cast<int32_t>(bytes), &status);
        return qx::lengthOrFailure(length, status);
    });
}

}  // namespace

const char* CQxUTF8ToUpper::set(const char* utf8)
{
    return mapCase(*this, utf8, ucasemap_utf8ToUpper);
}

const char* CQxUTF8ToLower::set(const char* utf8)
{
    return mapCase(*this, utf8, ucasemap_utf8ToLower);
}
