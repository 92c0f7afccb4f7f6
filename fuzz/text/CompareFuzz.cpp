// The comparison functions against ICU called directly: a collator made here
// by the header's rule (ICU's default locale at the thread's first comparison,
// US English when that locale is C or en_US_POSIX in any case) and a copy of
// it at primary strength, compareUTF8 for the whole strings and the
// length-limited compare over UTF-16 copies for the prefix forms; the forms
// without a status against those with one; after every caseless comparison,
// the thread's collator back at its own strength; and QxUTF8NormalizedCompare
// against its documented steps over ICU's NFKD and NFC normalisers. Each
// worker thread starts under another default locale, so the thread's collator
// is made for each of them in turn.
#include "support/FuzzCheck.h"
#include "support/Worker.h"

#include <qxi18n/text.h>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <strings.h>
#include <memory>
#include <string>

namespace {

const char* const kDefaults[] = {"en_US",
                                 "de_DE",
                                 "sv_SE",
                                 "tr_TR",
                                 "ja_JP",
                                 "ar",
                                 "C",
                                 "en_US_POSIX",
                                 "da_DK",
                                 "de@collation=phonebook",
                                 "es@collation=traditional",
                                 "zh@collation=pinyin",
                                 "th_TH",
                                 "ko_KR"};

unsigned gNextDefault = 0;

// The thread's oracle collators, made at its first comparison as the
// library's is.
struct Oracle {
    std::unique_ptr<icu::Collator> tertiary;
    std::unique_ptr<icu::Collator> primary;
    std::string defaultName;

    Oracle()
    {
        defaultName = icu::Locale::getDefault().getName();
        UErrorCode status = U_ZERO_ERROR;
        const bool posix = strcasecmp(defaultName.c_str(), "C") == 0 ||
                           strcasecmp(defaultName.c_str(), "en_US_POSIX") == 0;
        tertiary.reset(icu::Collator::createInstance(posix ? icu::Locale::getUS() : icu::Locale::getDefault(), status));
        if (U_FAILURE(status) || tertiary == nullptr) {
            qxfuzz::mismatch("oracle collator", defaultName);
        }
        primary.reset(tertiary->clone());
        primary->setAttribute(UCOL_STRENGTH, UCOL_PRIMARY, status);
    }
};

Oracle& oracle()
{
    thread_local Oracle made;
    return made;
}

int sign(UCollationResult result)
{
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

icu::StringPiece piece(const char* text)
{
    return icu::StringPiece(text == nullptr ? "" : text);
}

// QxUTF8NormalizedCompare's documented steps.
int normalizedReference(const char* a, const char* b, bool foldCase, bool substring, int* status)
{
    *status = 0;
    icu::UnicodeString first = icu::UnicodeString::fromUTF8(piece(a));
    icu::UnicodeString second = icu::UnicodeString::fromUTF8(piece(b));
    if (foldCase) {
        first.foldCase();
        second.foldCase();
    }
    if (substring && !second.isEmpty() && first.indexOf(second) >= 0) {
        return 0;
    }
    if (first.compare(second) == 0) {
        return 0;
    }
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(error);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    if (U_FAILURE(error)) {
        *status = -1;
        return 0;
    }
    const icu::UnicodeString a2 = nfc->normalize(nfkd->normalize(first, error), error);
    const icu::UnicodeString b2 = nfc->normalize(nfkd->normalize(second, error), error);
    if (U_FAILURE(error)) {
        *status = -1;
        return 0;
    }
    if (substring && !b2.isEmpty() && a2.indexOf(b2) >= 0) {
        return 0;
    }
    const int8_t order = a2.compare(b2);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void runOne(FuzzedDataProvider& input)
{
    Oracle& o = oracle();
    const std::string first = input.ConsumeRandomLengthString(64);
    const std::string second = input.ConsumeRandomLengthString(64);
    const int nulls = input.ConsumeIntegralInRange<int>(0, 7);
    const char* a = nulls == 1 ? nullptr : first.c_str();
    const char* b = nulls == 2 ? nullptr : second.c_str();
    const int count = input.ConsumeIntegralInRange<int>(-3, 70);
    const bool foldCase = input.ConsumeBool();
    const bool substring = input.ConsumeBool();
    const std::string context = "default " + o.defaultName + " first " + (a ? qxfuzz::hex(first) : "null") +
                                " second " + (b ? qxfuzz::hex(second) : "null") + " count " + std::to_string(count);

    UErrorCode error = U_ZERO_ERROR;
    const int tertiary = sign(o.tertiary->compareUTF8(piece(a), piece(b), error));
    const int primary = sign(o.primary->compareUTF8(piece(a), piece(b), error));
    const icu::UnicodeString ua = icu::UnicodeString::fromUTF8(piece(a));
    const icu::UnicodeString ub = icu::UnicodeString::fromUTF8(piece(b));
    int tertiaryPrefix = 0;
    int primaryPrefix = 0;
    if (count >= 0) {
        tertiaryPrefix = sign(o.tertiary->compare(ua, ub, count, error));
        primaryPrefix = sign(o.primary->compare(ua, ub, count, error));
    }
    if (U_FAILURE(error)) {
        qxfuzz::mismatch("oracle comparison failed", context);
    }
    const int prefixStatus = count < 0 ? -1 : 0;

    int status = 99;
    qxfuzz::expectEqual("QxUTF8StrCompare", QxUTF8StrCompare(a, b, &status), tertiary, context);
    qxfuzz::expectEqual("QxUTF8StrCompare status", status, 0, context);
    qxfuzz::expectEqual("QxUTF8StrCmp", QxUTF8StrCmp(a, b), tertiary, context);
    qxfuzz::expectEqual("QxUTF8StrCompare reversed", QxUTF8StrCompare(b, a, &status), -tertiary, context);

    status = 99;
    qxfuzz::expectEqual("QxUTF8StrICompare", QxUTF8StrICompare(a, b, &status), primary, context);
    qxfuzz::expectEqual("QxUTF8StrICompare status", status, 0, context);
    qxfuzz::expectEqual("QxUTF8StrICmp", QxUTF8StrICmp(a, b), primary, context);
    qxfuzz::expectEqual("strength restored after QxUTF8StrICompare", QxUTF8StrCmp(a, b), tertiary, context);

    status = 99;
    qxfuzz::expectEqual("QxUTF8StrNCompare", QxUTF8StrNCompare(a, b, count, &status), tertiaryPrefix, context);
    qxfuzz::expectEqual("QxUTF8StrNCompare status", status, prefixStatus, context);
    qxfuzz::expectEqual("QxUTF8StrNCmp", QxUTF8StrNCmp(a, b, count), tertiaryPrefix, context);

    status = 99;
    qxfuzz::expectEqual("QxUTF8StrNICompare", QxUTF8StrNICompare(a, b, count, &status), primaryPrefix, context);
    qxfuzz::expectEqual("QxUTF8StrNICompare status", status, prefixStatus, context);
    qxfuzz::expectEqual("QxUTF8StrNICmp", QxUTF8StrNICmp(a, b, count), primaryPrefix, context);
    qxfuzz::expectEqual("strength restored after QxUTF8StrNICompare", QxUTF8StrCmp(a, b), tertiary, context);

    int expectedStatus = 0;
    const int normalized = normalizedReference(a, b, foldCase, substring, &expectedStatus);
    status = 99;
    qxfuzz::expectEqual("QxUTF8NormalizedCompare", QxUTF8NormalizedCompare(a, b, &status, foldCase, substring),
                        normalized,
                        context + " fold " + std::to_string(foldCase) + " substring " + std::to_string(substring));
    qxfuzz::expectEqual("QxUTF8NormalizedCompare status", status, expectedStatus, context);
}

// The text subsystem makes the key of its primary-strength collators at the
// first caseless comparison and deletes it among the statics at exit; made
// here, before the worker, it outlives the worker's last thread, whose
// clean-up then still releases that thread's collator.
const int gKeyMadeFirst = QxUTF8StrICmp("a", "b");

// Every new worker thread starts under the next default locale of the list;
// its first comparison then makes the thread's collator for it.
qxfuzz::Worker worker(200, [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(kDefaults[gNextDefault++ % (sizeof kDefaults / sizeof kDefaults[0])]), status);
});

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    worker.run([&] {
        const size_t calls = input.ConsumeIntegralInRange<size_t>(1, 4);
        for (size_t i = 0; i < calls; ++i) {
            runOne(input);
        }
    });
    return 0;
}
