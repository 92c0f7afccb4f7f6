// The allocation-failure sweep of one path, for the test AllocFailureTest.cpp,
// which runs it in a child process so that a crash inside ICU ends only that
// child. usage:
//   qx_fault_sweep list
//       one line per path: SUBSYSTEM INDEX NAME
//   qx_fault_sweep run SUBSYSTEM INDEX once|from FIRST STRIDE
//       runs the path on a fresh thread with its K-th allocation failing (once:
//       only it; from: it and every later one) for K = FIRST, FIRST + STRIDE,
//       ... up to the number of allocations the path makes, and the path again
//       on the same thread after each; prints
//         allocations N
//         run K none|right|documented|wrong|leak   (wrong, leak: details, "end")
//         crash K SIGNAL                           (details, then "end"; exits)
//         done
//       Details are "  result TEXT", "  expected TEXT", "  retry TEXT",
//       "  left BLOCKS", "  failed in FRAME" lines (the call stack of the first
//       failed allocation) and, for a crash, "  crashed in FRAME" lines, whose
//       names are mangled.
// The paths' inputs are made beforehand and what a run gave is described under
// qxtest::Unarmed, so that only the library's own allocations fail.
#include "support/FaultInjection.h"
#include "support/Threads.h"

#include <qxi18n/conversion.h>
#include <qxi18n/dynalib.h>
#include <qxi18n/frame.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/os.h>
#include <qxi18n/output.h>
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include <unicode/locid.h>

#include <dirent.h>
#include <execinfo.h>
#include <netdb.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A path and what it may give: `run` performs it and describes what the caller
// observes; `failures` are the descriptions of the failures its interface
// documents. A path of a C++ member may also let std::bad_alloc through.
// `prepare` runs unarmed on the run's thread first.
struct Scenario {
    // The defaults let an entry leave out its last arguments: without them std::bad_alloc is not
    // an accepted outcome, and `prepare` is an empty std::function, which tests false and is
    // skipped by sweep().
    Scenario(const char* name_, std::function<std::string()> run_, std::vector<std::string> failures_,
             bool mayThrow_ = false, std::function<void()> prepare_ = {})
        : name(name_), run(std::move(run_)), failures(std::move(failures_)), mayThrow(mayThrow_),
          prepare(std::move(prepare_))
    {
    }

    // Borrowed, not copied: the tables pass string literals, which outlive each Scenario. `list`
    // prints it, while `run` selects a path by its index.
    const char* name;
    std::function<std::string()> run;
    // Whole descriptions, compared for exact equality with what `run` returned. Changing the
    // wording or spacing in a `run` therefore means changing its entries here too.
    std::vector<std::string> failures;
    // Makes sweep() accept the text "std::bad_alloc", which it stores when that exception leaves
    // `run`. When false, the same exception is reported as a wrong result.
    bool mayThrow;
    std::function<void()> prepare;
};

using qxtest::onFreshThread;

// ---- The paths -------------------------------------------------------------
//
// Inputs are made before a run and the description of what a run gave is made
// under qxtest::Unarmed: only the library's own allocations are failed.

using qxtest::Unarmed;

// These strings are initialized before main starts, so building them is not among the allocations
// counted or failed in a run.
const std::string kLongAscii(5000, 'a');
const std::string kLongUpper(5000, 'A');
const std::string kBogusLocale(200, 'a');

std::string repeat(const std::string& unit, int times)
{
    // Zero or negative `times` gives an empty string. For the two-byte unit "\xD6\xD0" and 2500
    // repeats the text has 5000 bytes.
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

template <class Holder>
std::string describeHolder(const Holder& holder, const void* returned)
{
    // Summarizes a holder instead of quoting it, so a text of 5000 units still gives a short line.
    // Units are cast to long so that each element type prints as a number: "ab" from a non-null
    // return gives "set size 2 first 97 last 98 end 0". The string stream allocates, so callers
    // have an Unarmed in scope.
    std::ostringstream out;
    out << (returned == nullptr ? "null" : "set") << " size " << holder.size() << " first "
        << static_cast<long>(holder.c_str()[0]);
    // An empty holder has no last unit, and size() - 1 would wrap round, so the "last" part is
    // left out. The units at 0 and at size() are read in any case, so c_str() has to point at a
    // terminated text even when the holder is empty.
    if (holder.size() > 0) {
        out << " last " << static_cast<long>(holder.c_str()[holder.size() - 1]);
    }
    out << " end " << static_cast<long>(holder.c_str()[holder.size()]);
    return out.str();
}

// Exactly what describeHolder() writes for a null return and an empty, terminated holder. It has
// no "last" part because the size is 0.
const std::string kEmptyHolder = "null size 0 first 0 end 0";

std::vector<Scenario> frameScenarios()
{
    return {
        {"GetICULocale",
         [] {
             // The library call comes before Unarmed is declared, so its allocations can fail,
             // while those of the std::string below cannot. The other paths follow the same order,
             // and moving Unarmed up would leave nothing to sweep.
             const icu::Locale locale = GetICULocale("de_DE");
             Unarmed unarmed;
             return std::string(locale.isBogus() ? "bogus" : locale.getName());
         },
         {"bogus"},
         true},
        {"GetICULocale bogus name",
         [] {
             // The failure list of this path is empty, so a run must give the same text as the
             // unarmed run or end in std::bad_alloc.
             const icu::Locale locale = GetICULocale(kBogusLocale.c_str());
             Unarmed unarmed;
             return std::string(locale.isBogus() ? "bogus" : locale.getName());
         },
         {},
         true},
        {"GetCaseMap",
         [] {
             // Only whether the pointer is null is kept. An address in the description could
             // differ between runs and make sweep() report the path as unstable.
             const bool made = GetCaseMap() != nullptr;
             Unarmed unarmed;
             return std::string(made ? "case map" : "null");
         },
         {"null"}},
    };
}

std::vector<Scenario> conversionScenarios()
{
    // Static storage lets the captureless lambdas below use these inputs after this function has
    // returned. They are built once, while the table is made and before any fault is armed.
    static const std::vector<unsigned short> longUtf16 = [] {
        std::vector<unsigned short> units(5000, 'u');
        // The vector adds no terminator of its own, and this text is passed without a length, as
        // -1 to set() and alone to the constructor of `heapResult`.
        units.push_back(0);
        return units;
    }();
    // No terminator is appended here, because the path that reads this vector passes its size
    // explicitly.
    static const std::vector<int> longUtf32(5000, 0x20AC);
    static const std::string gb18030 = repeat("\xD6\xD0", 2500);
    // The source of the copy path, converted once from `longUtf16`, which has to be declared
    // before it. Only the copy is made while faults are armed.
    static const CQxUTF16ToUTF8 heapResult(longUtf16.data());
    return {
        {"CQxUTF8ToUTF16",
         [] {
             CQxUTF8ToUTF16 holder;
             const void* result = holder.set(kLongAscii.c_str(), -1);
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder}},
        {"CQxUTF8ToChar32",
         [] {
             CQxUTF8ToChar32 holder;
             const void* result = holder.set(kLongAscii.c_str());
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder}},
        {"CQxUTF16ToUTF8",
         [] {
             CQxUTF16ToUTF8 holder;
             const void* result = holder.set(longUtf16.data(), -1);
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder}},
        {"CQxChar32ToUTF8",
         [] {
             CQxChar32ToUTF8 holder;
             const void* result = holder.set(longUtf32.data(), longUtf32.size());
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder}},
        {"CQxUTF16ToUTF8 copy",
         [] {
             // A copy constructor returns nothing to test, so c_str() stands in for the result.
             // That is why the documented failure of this path begins with "set" and not with
             // "null", although the holder is empty.
             const CQxUTF16ToUTF8 copy(heapResult);
             Unarmed unarmed;
             return describeHolder(copy, copy.c_str());
         },
         {"set size 0 first 0 end 0"}},
        {"CQxToUTF8",
         [] {
             // The converter is constructed inside the run, so allocations made by its constructor
             // are swept along with those of set().
             CQxToUTF8 holder("GB18030");
             const void* result = holder.set(gb18030.c_str());
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder},
         true},
        {"CQxToUTF8 x11-compound-text",
         [] {
             CQxToUTF8 holder("x11-compound-text");
             const void* result = holder.set("\x37\x1A\xA5\xA5\xE5");
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder},
         true},
        {"CQxFromUTF8",
         [] {
             CQxFromUTF8 holder("UTF-16BE");
             const void* result = holder.set(kLongAscii.c_str());
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder},
         true},
        {"CQxUTF8ToNative",
         [] {
             CQxUTF8ToNative holder(kLongAscii.c_str());
             Unarmed unarmed;
             return describeHolder(holder, holder.c_str());
         },
         {"set size 0 first 0 end 0"},
         true},
        {"CQxNativeToUTF8",
         [] {
             CQxNativeToUTF8 holder(kLongAscii.c_str());
             Unarmed unarmed;
             return describeHolder(holder, holder.c_str());
         },
         {"set size 0 first 0 end 0"},
         true},
        {"CQxUTF8ToUpper",
         [] {
             CQxUTF8ToUpper holder;
             const void* result = holder.set(kLongAscii.c_str());
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder}},
        {"CQxUTF8ToLower",
         [] {
             CQxUTF8ToLower holder;
             const void* result = holder.set(kLongUpper.c_str());
             Unarmed unarmed;
             return describeHolder(holder, result);
         },
         {kEmptyHolder}},
        {"CQxUnicodeEscape",
         [] {
             CQxUnicodeEscape escape;
             CQxUnicodeUnescape unescape;
             unsigned long consumed = 0;
             // Both directions go into one description. The path documents no failure and may not
             // throw, so each run must give the same text as the unarmed one, including the
             // consumed count.
             const char* escaped = escape.set(0x1F600);
             const char* unescaped = unescape.set("\\U0001F600", consumed);
             Unarmed unarmed;
             return std::string(escaped) + " " + unescaped + " " + std::to_string(consumed);
         },
         {}},
    };
}

std::string describeStatus(int result, int code)
{
    // For example, result 0 with code -1 gives "0 status -1", the text that textScenarios() uses
    // as its documented failure.
    return std::to_string(result) + " status " + std::to_string(code);
}

std::vector<Scenario> textScenarios()
{
    const std::string failed = describeStatus(0, -1);
    return {
        {"QxUTF8StrCompare",
         [] {
             // The status starts at 7, so a call that returns without writing it shows up as
             // "status 7" and matches neither the documented failure nor a status of 0.
             int code = 7;
             const int result = QxUTF8StrCompare("a", "B", &code);
             Unarmed unarmed;
             return describeStatus(result, code);
         },
         {failed}},
        {"QxUTF8StrICompare",
         [] {
             int code = 7;
             int second = 7;
             // The literal is split because a hex escape takes all hex digits that follow: "\x9F"
             // directly before "e" would be read as the single escape \x9Fe.
             const int result = QxUTF8StrICompare("Stra\xC3\x9F"
                                                  "e",
                                                  "STRASSE", &code);
             const int accents = QxUTF8StrICompare("e", "\xC3\x89", &second);
             Unarmed unarmed;
             // The one documented failure has both comparisons failing. A run in which one
             // comparison gives its right answer and the other fails matches neither text and is
             // reported as wrong.
             return describeStatus(result, code) + " " + describeStatus(accents, second);
         },
         {failed + " " + failed}},
        {"QxUTF8StrNICompare",
         [] {
             int code = 7;
             const int result = QxUTF8StrNICompare(kLongAscii.c_str(), kLongUpper.c_str(), 4000, &code);
             Unarmed unarmed;
             return describeStatus(result, code);
         },
         {failed}},
        {"QxUTF8NormalizedCompare",
         [] {
             int code = 7;
             const int result = QxUTF8NormalizedCompare("\xEF\xAC\x81"
                                                        "x",
                                                        "FIX", &code, true, false);
             Unarmed unarmed;
             return describeStatus(result, code);
         },
         {failed}},
        {"iterator, count, trim, classification",
         [] {
             // The text is a local array made anew in each run, so nothing done to it by trimming
             // can reach the retry. It holds 9 code points in 11 bytes: two spaces on each side
             // and five letters, two of which take two bytes each.
             char text[] = "  Gr\xC3\xBC\xC3\x9F"
                           "e  ";
             CQxUTF8CharIterator it(text);
             int codePoints = 0;
             while (it.hasNext()) {
                 it.next();
                 ++codePoints;
             }
             int countStatus = 0;
             const size_t count = QxUTF8GetCharCount(text, &countStatus);
             // Trimming comes after the iterator and the count, so both of those see the text with
             // its outer spaces.
             const char* trimmed = QxUTF8Trim(text, QX_TRIM_LEADING | QX_TRIM_TRAILING, nullptr, 0);
             const bool alpha = QxIsAllAlpha("Gr\xC3\xBC\xC3\x9F"
                                             "e");
             Unarmed unarmed;
             return std::to_string(codePoints) + " " + std::to_string(count) + " " + trimmed + " " +
                    std::to_string(alpha);
         },
         {}},
    };
}

// Every answer of one-shot matches whose right answers are `right` ("1" or
// "5" each) when memory runs out: any match may fail (5) or get no record (0).
std::vector<std::string> oneShotFailures(const std::string& right)
{
    // The list starts with one empty string, and each letter of `right` replaces every string by
    // three longer ones. For "155" that makes 27 strings, of which 12 are distinct because '5' is
    // both a right answer and a failure. Without "155" itself, 11 remain.
    std::vector<std::string> answers{""};
    for (char answer : right) {
        std::vector<std::string> longer;
        for (const std::string& start : answers) {
            for (char possible : {answer, '5', '0'}) {
                longer.push_back(start + possible);
            }
        }
        answers.swap(longer);
    }
    // std::unique drops only equal neighbours, so the list has to be sorted first.
    std::sort(answers.begin(), answers.end());
    answers.erase(std::unique(answers.begin(), answers.end()), answers.end());
    answers.erase(std::remove(answers.begin(), answers.end(), right), answers.end());
    return answers;
}

std::vector<Scenario> patternScenarios()
{
    // The patterns run from "^p0$" to "^p500$". They differ from "^held([0-9])$" and "^evicting$",
    // so filling the cache with them does not bring in either pattern that the path uses.
    static const std::vector<std::string> fillers = [] {
        std::vector<std::string> patterns;
        for (int i = 0; i < 501; ++i) {
            patterns.push_back("^p" + std::to_string(i) + "$");
        }
        return patterns;
    }();
    // Six characters repeated 40 times, a wildcard of 240 characters.
    static const std::string wildcard = repeat("*.log?", 40);
    return {
        {"CQxRegExp",
         [] {
             CQxRegExp re("a(b+)c");
             const bool valid = re.IsValid();
             const int found = re.RegFind("xxabbbc");
             const int length = re.GetFindLen();
             // The caller owns this array and has to release it with delete[]. A block left behind
             // would make sweep() report the run as a leak, even with a right answer.
             char* group = re.GetReplaceString("\\1");
             Unarmed unarmed;
             const std::string text = std::to_string(valid) + " " + std::to_string(found) + " " +
                                      std::to_string(length) + " " + (group != nullptr ? group : "null");
             delete[] group;
             return text;
         },
         // A match that runs out of memory is a failed match (-1, no length, no group).
         {"1 -1 -1 null"},
         true},
        {"CQxRegExp JIT",
         [] {
             CQxRegExp re("^[a-z]+[0-9]{2,}$");
             // The answers are kept in a plain array while faults are armed and become text only
             // under Unarmed. An allocation made here by the test itself would be counted and
             // failed like one of the library's.
             int matches[5];
             int i = 0;
             for (const char* subject : {"abc123", "abc", "qx42", "x1", "hello2024"}) {
                 matches[i++] = re.Match(subject);
             }
             const bool valid = re.IsValid();
             Unarmed unarmed;
             std::string text = std::to_string(valid) + " ";
             for (int match : matches) {
                 // One digit per subject. "abc123", "qx42" and "hello2024" end in at least two
                 // digits and match, "abc" and "x1" do not, so the right digits are 15151. An
                 // answer other than 1 or 5 becomes "?", which no documented text contains.
                 text += match == 1 ? "1" : match == 5 ? "5" : "?";
             }
             return text;
         },
         // Matches that run out of memory are failed matches (5).
         {"1 55555", "1 55151", "1 15555", "1 15155", "1 15151"},
         true},
        {"CQxRegExp copy and eviction",
         [] {
             // The cache is full (prepare): the new pattern evicts an entry,
             // which the copy's record outlives.
             CQxRegExp held("^held([0-9])$");
             // The order matters: the copy is taken first, then the one-shot match brings a new
             // pattern into the full cache, and only then is the copy used. The right text is "1 0
             // 5 1": the match succeeds, "held7" is found at 0 with length 5, and `held` is still
             // valid.
             CQxRegExp copy(held);
             const int evicting = Match("^evicting$", "evicting");
             const int found = copy.RegFind("held7");
             const int length = copy.GetFindLen();
             const bool valid = held.IsValid();
             Unarmed unarmed;
             return std::to_string(evicting) + " " + std::to_string(found) + " " + std::to_string(length) + " " +
                    std::to_string(valid);
         },
         // Matches that run out of memory are failed matches (5, -1); a
         // one-shot match that gets no record gives 0.
         {"5 0 5 1", "1 -1 -1 1", "5 -1 -1 1", "0 0 5 1", "0 -1 -1 1"},
         true,
         [] {
             // Runs on each fresh thread before the faults are armed, and the answers are
             // discarded. The retry after a failure does not run it again, so it meets the cache
             // as the failed run left it.
             for (const std::string& pattern : fillers) {
                 Match(pattern.c_str(), "p1");
             }
         }},
        {"Match",
         [] {
             // A match, a non-match and a pattern that does not compile give "155" when nothing
             // fails. Each digit may go wrong independently, which is why the failures come from
             // oneShotFailures().
             const int found = Match("a+", "caat");
             const int missing = Match("^a", "ba");
             const int invalid = Match("a(", "a");
             Unarmed unarmed;
             return std::to_string(found) + std::to_string(missing) + std::to_string(invalid);
         },
         // A match that runs out of memory is a failed match (5); one that
         // gets no record gives 0. Nothing is thrown.
         oneShotFailures("155"), false},
        {"IsPatternValid",
         [] {
             // The right answer is "10". With "00" as the one documented failure, a run that calls
             // the unclosed group valid is reported as wrong.
             const bool valid = IsPatternValid("a(b)");
             const bool invalid = IsPatternValid("a(");
             Unarmed unarmed;
             return std::to_string(valid) + std::to_string(invalid);
         },
         // No record: false, as for a pattern that does not compile.
         {"00"},
         false},
        {"CQxWildcard2RegExp",
         [] {
             const CQxWildcard2RegExp translated(wildcard.c_str(), CQxWildcard2RegExp::QX_WILD_BOTH);
             Unarmed unarmed;
             return translated.str();
         },
         {},
         true},
    };
}

template <class Result>
std::string describeFormatted(const Result& result)
{
    // Unarmed can stand inside this function because callers pass a temporary that is fully built
    // before the call. Formatting happens while armed and only the description is exempt.
    Unarmed unarmed;
    // The length comes first, so an empty result reads "0:", the text that the locale format paths
    // list as their failure, and a result "ab" reads "2:ab".
    return std::to_string(result.size()) + ":" + result.c_str();
}

std::string formatFive()
{
    // Formats 0, 1000.5, 2001, 3001.5 and 4002. The descriptions are joined with single spaces and
    // everyMix() splits them at white space, so the locale chosen here must not put spaces inside
    // a number.
    std::string texts[5];
    for (int i = 0; i < 5; ++i) {
        texts[i] = describeFormatted(CQxFormatNumber(1000.5 * i, "en_IN"));
    }
    Unarmed unarmed;
    return texts[0] + " " + texts[1] + " " + texts[2] + " " + texts[3] + " " + texts[4];
}

// Each mix of the space-separated parts of `expected` and empty results ("0:"),
// but for `expected` itself.
std::vector<std::string> everyMix(const std::string& expected)
{
    std::vector<std::string> parts;
    std::istringstream words(expected);
    for (std::string word; words >> word;) {
        parts.push_back(word);
    }
    std::vector<std::string> mixes;
    // Bit i of the mask replaces part i by "0:". The count starts at 1 because mask 0 would give
    // `expected` back. For "3:abc 2:de" the mixes are "0: 2:de", "3:abc 0:" and "0: 0:"; five
    // parts give 31.
    for (unsigned mask = 1; mask < (1u << parts.size()); ++mask) {
        std::string mix;
        for (size_t i = 0; i < parts.size(); ++i) {
            mix += (i == 0 ? "" : " ") + ((mask >> i) & 1 ? std::string("0:") : parts[i]);
        }
        mixes.push_back(mix);
    }
    return mixes;
}

std::vector<Scenario> localeformatScenarios()
{
    const std::vector<std::string> empty = {"0:"};
    // The entry for repeated formatting calls formatFive() while this table is built, with no
    // faults armed, to learn the right texts from which its failures are mixed.
    return {
        {"CQxFormatNumber de_DE", [] { return describeFormatted(CQxFormatNumber(1234567, "de_DE")); }, empty, true},
        {"CQxFormatNumber ar_EG", [] { return describeFormatted(CQxFormatNumber(987654L, "ar_EG")); }, empty, true},
        {"CQxFormatNumber double", [] { return describeFormatted(CQxFormatNumber(-1234.5, "fr_FR")); }, empty, true},
        // ICU compiles a formatter on one of its first uses: five in a row,
        // each of them right or empty.
        {"CQxFormatNumber repeated", formatFive, everyMix(formatFive()), true},
        {"CQxFormatNumber bogus locale",
         [] { return describeFormatted(CQxFormatNumber(1234567, kBogusLocale.c_str())); }, empty, true},
        {"CQxFormatDate",
         [] {
             // Value-initialization zeroes the fields not set below. With tm_year counted from
             // 1900 and tm_mon from 0, the date is 5 January 2024, 15:00.
             tm fields = tm();
             fields.tm_year = 124;
             fields.tm_mday = 5;
             fields.tm_hour = 15;
             return describeFormatted(CQxFormatDate(&fields, "de_DE", false));
         },
         empty, true},
        {"CQxFormatTime", [] { return describeFormatted(CQxFormatTime(1704485045L, "ja_JP", true)); }, empty, true},
        {"CQxFormatDateTime", [] { return describeFormatted(CQxFormatDateTime(1704485045L, "en_US", false)); }, empty,
         true},
        {"CQxFormatInterval", [] { return describeFormatted(CQxFormatInterval(1704485045L, 1704488645L, "en_US")); },
         empty, true},
    };
}

// Standard output goes to a file made beforehand while a path prints.
class CapturedStdout {
public:
    CapturedStdout()
    {
        // Created by the first object and reused by later ones. sweep() runs each path unarmed
        // first, so the allocations of tmpfile() are not among those counted or failed.
        static FILE* const file = tmpfile();
        m_file = file;
        // Text still in the buffer belongs to the real standard output and has to leave before the
        // descriptor is switched, or it would end up in the captured text.
        fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        // The file still holds the previous run's text, so it is emptied and its offset set back
        // to 0. After dup2 both descriptors share that offset; without the seek, new output would
        // start where the old text ended and leave a gap of zero bytes before it.
        if (ftruncate(fileno(m_file), 0) != 0 || lseek(fileno(m_file), 0, SEEK_SET) != 0 ||
            dup2(fileno(m_file), STDOUT_FILENO) < 0) {
            fprintf(stderr, "standard output cannot be captured\n");
            _exit(2);
        }
    }
    // Puts standard output back when an exception leaves the path before take() was called. After
    // take() it finds nothing left to do.
    ~CapturedStdout() { restore(); }
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

    std::string take()
    {
        // Restoring first also flushes stdout into the file, so text still buffered is not missed.
        // The reads below use pread with an offset of their own, because the shared one stands at
        // the end of what was written. Building the string allocates, so callers hold an Unarmed.
        restore();
        std::string text;
        char block[512];
        ssize_t got = 0;
        off_t at = 0;
        while ((got = pread(fileno(m_file), block, sizeof block, at)) > 0) {
            text.append(block, static_cast<size_t>(got));
            at += got;
        }
        return text;
    }

private:
    void restore()
    {
        // -1 marks the descriptor as already put back, which lets take() and the destructor both
        // call this.
        if (m_saved >= 0) {
            // Must come before dup2, while descriptor 1 still refers to the file, or the captured
            // text would go to the real standard output.
            fflush(stdout);
            dup2(m_saved, STDOUT_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }

    FILE* m_file;
    int m_saved = -1;
};

std::vector<Scenario> outputScenarios()
{
    // Four arguments and a closing null pointer; the calls below also pass the count 4.
    static const char* const args[] = {"text", "-42", "h\xC3\xA9llo", nullptr};
    return {
        {"safe_snprintf_impl",
         [] {
             char buffer[32];
             const int length = safe_snprintf_impl(buffer, sizeof buffer, "%s|%+06d|%-8s|%s", 4, args);
             Unarmed unarmed;
             return std::to_string(length) + ":" + buffer;
         },
         {}},
        {"safesnprintf growable",
         [] {
             std::string out;
             safesnprintf(nullptr, out, "%s|%+06d|%-8s|%s", 4, args);
             return out;
         },
         {},
         true},
        {"CQxFormatter",
         [] {
             CQxFormatter formatter;
             formatter.addArg("h\xC3\xA9llo");
             formatter.addArg("7");
             // The second word is where a missing character iterator shows. Its 5 characters take
             // 6 bytes, so a field of 8 gets three spaces when characters are counted and two when
             // bytes are, and the two-space text is listed as the documented failure.
             formatter.fprint(nullptr, 1, "[%-8s|%3d]");
             return formatter.output();
         },
         // Without its character iterator the formatter counts bytes.
         {"[h\xC3\xA9llo  |  7]"},
         true},
        {"CQxCommandLineHelpPrinter",
         [] {
             int64_t lines = -1;
             CapturedStdout capture;
             try {
                 CQxCommandLineHelpPrinter printer(-8, 1, "  ", " ");
                 lines = printer.formatOption("--opt", "the quick brown fox jumps over the lazy dog", 17, false);
             } catch (const std::bad_alloc&) {
                 Unarmed unarmed;
                 // A std::bad_alloc after part of the text was printed gets a description of its
                 // own, which no entry lists, so the run counts as wrong. With nothing printed the
                 // exception goes on to sweep() and is accepted, since this path may throw.
                 const std::string printed = capture.take();
                 if (!printed.empty()) {
                     return "std::bad_alloc after printing " + printed;
                 }
                 throw;
             }
             Unarmed unarmed;
             return std::to_string(lines) + ":" + capture.take();
         },
         // Without memory to wrap it, the description is left out and the
         // result is 0, as without a line-break iterator.
         {"0:  --opt    \n"},
         true},
    };
}

const std::string kFixture = QX_OS_FIXTURE;
// The part of the fixture path before its last slash. kFixture has to stay defined above it,
// because objects in one source file are initialized in order of definition.
const std::string kFixtureDirectory = kFixture.substr(0, kFixture.rfind('/'));

// Records the entries it is shown in storage reserved beforehand.
class Collect : public CQxDirectoryVisitor {
public:
    bool Visit(const char* name, bool isDirectory) override
    {
        // Called by the traversal while faults are armed, so entries go into fixed arrays and not
        // into strings. Names are cut to 63 characters including the slash of a directory, and
        // entries past the sixteenth are not recorded.
        if (m_count < sizeof m_entries / sizeof m_entries[0]) {
            snprintf(m_entries[m_count], sizeof m_entries[0], "%s%s", name, isDirectory ? "/" : "");
            ++m_count;
        }
        return true;
    }
    std::string sorted() const
    {
        // Directories list their entries in no fixed order, so the names are sorted to make the
        // descriptions of two runs comparable. This allocates and has to be called under Unarmed.
        std::vector<std::string> names(m_entries, m_entries + m_count);
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names) {
            text += name + " ";
        }
        return text;
    }

private:
    char m_entries[16][64] = {};
    size_t m_count = 0;
};

std::vector<Scenario> osScenarios()
{
    static const std::string longValue(5000, 'v');
    // Set while the table is built, before any run starts its thread, so that reading the
    // 5000-byte value is all the path has to do.
    setenv("QX_FAULT_LONG_VALUE", longValue.c_str(), 1);
    // A tree of one file and one directory that the build made beside this
    // program: every child walks the same one, and none leaves a copy behind.
    static const std::string directory = QX_FAULT_TREE;
    return {
        {"CQxGetEnv",
         [] {
             CQxGetEnv value;
             const char* got = value.set("QX_FAULT_LONG_VALUE");
             Unarmed unarmed;
             return std::string(got == nullptr ? "null" : "set") + " " + std::to_string(value.size());
         },
         {"null 0"}},
        {"CQxExecutablePath",
         [] {
             // Only whether a path was found is recorded. No failure is listed and nothing may be
             // thrown, so the answer must be the same whichever allocation fails.
             const bool found = CQxExecutablePath().size() > 0;
             Unarmed unarmed;
             return std::to_string(found);
         },
         {}},
        {"QxGetAddrInfo",
         [] {
             qxaddrinfo hints;
             memset(&hints, 0, sizeof hints);
             hints.ai_flags = AI_NUMERICHOST | AI_CANONNAME;
             hints.ai_family = AF_INET;
             qxaddrinfo sentinel;
             // The result pointer starts at a local record, so a failed call that writes to it can
             // be told from one that leaves it alone. Only "untouched" together with EAI_MEMORY is
             // accepted.
             qxaddrinfo* records = &sentinel;
             const int status = QxGetAddrInfo("127.0.0.1", "80", &hints, &records);
             Unarmed unarmed;
             if (status != 0) {
                 return std::to_string(status) + (records == &sentinel ? " untouched" : " written");
             }
             std::string text = "0";
             for (const qxaddrinfo* record = records; record != nullptr; record = record->ai_next) {
                 text += std::string(" ") + (record->ai_canonname != nullptr ? record->ai_canonname : "-");
             }
             // The records belong to the caller after a status of 0 and have to be freed here, or
             // their blocks would be reported as a leak.
             QxFreeAddrInfo(records);
             return text;
         },
         {std::to_string(EAI_MEMORY) + " untouched"}},
        {"QxTraverseDirectory",
         [] {
             Collect collect;
             // The documented failure is ENOMEM followed by an empty list. Each recorded name adds
             // text, so a traversal that shows an entry and then fails is reported as wrong.
             const int status = QxTraverseDirectory(directory.c_str(), collect);
             Unarmed unarmed;
             return std::to_string(status) + " " + collect.sorted();
         },
         {std::to_string(ENOMEM) + " "}},
        {"QxLoadLibrary",
         [] {
             void* handle = QxLoadLibrary(kFixture.c_str());
             void* found = QxGetModuleHandle(kFixture.c_str());
             void* missing = QxLoadLibrary("qx_fault_no_such_library");
             Unarmed unarmed;
             // The two handles are compared even when null. "null same" means that neither call
             // gave one, "null other" that only the lookup did, and "loaded other" that loading
             // worked but the lookup gave something else. A handle for the library that should not
             // exist adds text that no entry lists.
             return std::string(handle != nullptr ? "loaded" : "null") + (found == handle ? " same" : " other") +
                    (missing != nullptr ? " missing loaded" : "");
         },
         {"null same", "null other", "loaded other"}},
        {"QxIfstreamOpen",
         [] {
             std::ifstream in;
             QxIfstreamOpen(in, "/proc/self/exe", std::ios_base::binary);
             Unarmed unarmed;
             // An open stream without the fail bit gives "10"; the documented failure "01" is a
             // stream that is not open and has the bit set.
             return std::to_string(in.is_open()) + std::to_string(in.fail());
         },
         {"01"},
         true},
    };
}

std::vector<Scenario> dynalibScenarios()
{
    return {
        {"CpaDynaLib",
         [] {
             const char* names[] = {"qxFixtureAnswer", "qxFixtureName", nullptr};
             // The pointers start null, so the digits show which ones were filled in. With "000"
             // as the only listed failure, loading is all or nothing: one symbol set without the
             // other is reported as wrong.
             void (*pointers[2])() = {};
             bool all = false;
             CpaDynaLib loader("qxos_fixture", names, pointers, &all, kFixtureDirectory.c_str());
             Unarmed unarmed;
             return std::to_string(all) + std::to_string(pointers[0] != nullptr) +
                    std::to_string(pointers[1] != nullptr);
         },
         {"000"},
         true},
        {"CpaDynaLib::Expand", [] { return CpaDynaLib::Expand("$HOME/lib:$QX_FAULT_UNSET/x:$$", true); }, {}, true},
    };
}

// ---- The sweep -------------------------------------------------------------

std::map<std::string, std::vector<Scenario>> allScenarios()
{
    // All tables are built whichever path is asked for, which also makes every static input before
    // any fault is armed. INDEX is the position in a table, so inserting an entry shifts the
    // numbers of those after it. The map sorts subsystems by name, and that is the order `list`
    // prints.
    return {
        {"frame", frameScenarios()},     {"conversion", conversionScenarios()},     {"text", textScenarios()},
        {"pattern", patternScenarios()}, {"localeformat", localeformatScenarios()}, {"output", outputScenarios()},
        {"os", osScenarios()},           {"dynalib", dynalibScenarios()},
    };
}

// One line: newlines inside a description are shown as "\n".
void printLine(const char* label, const std::string& text)
{
    std::string line = label;
    for (char c : text) {
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    line += '\n';
    fputs(line.c_str(), stdout);
}

void printStack(const char* label, const std::string& stack)
{
    size_t start = 0;
    // Takes a last line with or without its newline: "a\nb" and "a\nb\n" both print two lines. An
    // empty stack prints nothing.
    while (start < stack.size()) {
        size_t end = stack.find('\n', start);
        if (end == std::string::npos) {
            end = stack.size();
        }
        printLine(label, stack.substr(start, end - start));
        start = end + 1;
    }
}

// The K of the current run, for onCrash(), which takes no argument but the signal. It is set
// before the run's thread starts.
volatile long gCurrentK = 0;

// Uses write() and not stdio, because onCrash() may have interrupted code that holds the lock of
// stdout or was changing its buffer.
void writeText(const char* text)
{
    if (write(STDOUT_FILENO, text, strlen(text)) < 0) {
        _exit(4);
    }
}

// A crash on the armed thread: reports where the first allocation failed and
// where the thread crashed (frames as mangled names), then ends the process.
// Only calls that are safe in a signal handler; standard output is line
// buffered, so nothing of it is pending.
void onCrash(int signal)
{
    // Comes first so that nothing the handler does can meet an armed fault.
    qxtest::disarmFaults();
    void* frames[48];
    const int depth = backtrace(frames, 48);
    char head[64];
    char digits[24];
    long k = gCurrentK;
    int n = 0;
    // Writes the digits backwards, since printf is not safe in a signal handler: 137 is stored as
    // 7, 3, 1 and reversed by the loop below. The do loop gives 0 one digit. At most 20 digits are
    // kept, so the finished line takes at most 31 of the 64 bytes.
    do {
        digits[n++] = static_cast<char>('0' + k % 10);
        k /= 10;
    } while (k > 0 && n < 20);
    size_t at = 0;
    for (const char* text = "crash "; *text != '\0'; ++text) {
        head[at++] = *text;
    }
    while (n > 0) {
        head[at++] = digits[--n];
    }
    head[at++] = ' ';
    // The signal number has two digits, so SIGABRT, 6 on Linux, is written as 06 and SIGSEGV as
    // 11.
    head[at++] = static_cast<char>('0' + signal / 10 % 10);
    head[at++] = static_cast<char>('0' + signal % 10);
    head[at++] = '\n';
    head[at] = '\0';
    writeText(head);
    qxtest::writeStack(STDOUT_FILENO, "  failed in ", nullptr, 0);
    qxtest::writeStack(STDOUT_FILENO, "  crashed in ", frames, depth);
    writeText("end\n");
    // Ends the process without running destructors or exit handlers, which could crash again on
    // the broken state. Status 3 differs from the 0, 1 and 2 that main returns and from the 4 of
    // writeText().
    _exit(3);
}

// What one run gave, kept in storage of its own so that nothing the run
// allocated outlives its thread.
struct RunRecord {
    // keep() cuts a text to fit, here to 4095 characters, and sweep() compares the result with the
    // uncut expected text. Descriptions therefore have to stay shorter than that, which is one
    // reason to summarize long results.
    char first[4096];
    char retry[4096];
    char stack[16384];
    qxtest::FaultCounts counts;

    static void keep(char* into, size_t size, const std::string& text) { snprintf(into, size, "%s", text.c_str()); }
};

// Static storage, so the buffers are not heap blocks and cannot affect the count of live blocks
// taken around a run.
RunRecord gRecord;

int sweep(const Scenario& scenario, qxtest::FaultMode mode, long first, long stride)
{
    // Twice unarmed first: ICU fills its process-wide caches on first use.
    std::string expected;
    // This run gives the reference text. It uses a fresh thread and runs `prepare` first, like the
    // later ones, so that state kept per thread starts out the same.
    onFreshThread([&] {
        if (scenario.prepare) {
            scenario.prepare();
        }
        expected = scenario.run();
    });
    long allocations = 0;
    std::string again;
    onFreshThread([&] {
        if (scenario.prepare) {
            scenario.prepare();
        }
        // Allocations are numbered from 1, so arming with 0 fails none and only counts them. That
        // count is the upper end of the sweep.
        qxtest::armFaults(0, qxtest::FaultMode::Once);
        again = scenario.run();
        allocations = qxtest::disarmFaults().allocations;
    });
    // A path whose text changes between two undisturbed runs cannot be judged by comparison, so
    // the sweep stops here with status 1.
    if (again != expected) {
        printLine("unstable ", expected + " | " + again);
        return 1;
    }
    printf("allocations %ld\n", allocations);
    fflush(stdout);
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = onCrash;
        // The default action comes back once the handler is entered, so a second crash with the
        // same signal inside it ends the process instead of calling it again.
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
    RunRecord& record = gRecord;
    // With 10 allocations, FIRST 2 and STRIDE 4, K takes the values 2, 6 and 10. Processes started
    // with FIRST 1 to STRIDE together cover each K once.
    for (long k = first; k <= allocations; k += stride) {
        gCurrentK = k;
        // Taken before the thread starts and compared after its work is over, so what the thread
        // itself allocates and frees cancels out. The strings inside the lambda are gone by then
        // too.
        const long live = qxtest::liveBlocks();
        onFreshThread([&] {
            if (scenario.prepare) {
                scenario.prepare();
            }
            qxtest::armFaults(k, mode);
            std::string result;
            try {
                result = scenario.run();
            } catch (const std::bad_alloc&) {
                // Faults are still armed here, and in `from` mode a further allocation would fail.
                // These 14 characters fit into the in-place storage of std::string in libstdc++
                // and libc++, so the assignment allocates nothing.
                result = "std::bad_alloc";
            }
            record.counts = qxtest::disarmFaults();
            RunRecord::keep(record.first, sizeof record.first, result);
            RunRecord::keep(record.stack, sizeof record.stack, qxtest::firstFaultStack());
            // Runs on the same thread, now unarmed and without `prepare`, to show that the failure
            // left no lasting damage, such as a half-built object in a cache.
            RunRecord::keep(record.retry, sizeof record.retry, scenario.run());
        });
        const long left = qxtest::liveBlocks() - live;
        // The run made fewer than K allocations, for example because a process-wide cache was
        // filled in the meantime. Nothing failed, so neither the result nor the block count is
        // judged.
        if (record.counts.injected == 0) {
            printf("run %ld none\n", k);
            continue;
        }
        const std::string result = record.first;
        const bool documented = std::find(scenario.failures.begin(), scenario.failures.end(), result) !=
                                    scenario.failures.end() ||
                                (result == "std::bad_alloc" && scenario.mayThrow);
        // A right or documented answer is not enough: the retry has to give the full expected text
        // as well.
        const bool answered = (result == expected || documented) && record.retry == expected;
        if (answered && left == 0) {
            printf("run %ld %s\n", k, result == expected ? "right" : "documented");
            continue;
        }
        // A wrong answer takes precedence over a leak, but the block count is printed for both.
        // Any difference other than zero counts, including fewer blocks than before.
        printf("run %ld %s\n", k, answered ? "leak" : "wrong");
        printLine("  result ", result);
        printLine("  expected ", expected);
        printLine("  retry ", record.retry);
        printf("  left %ld\n", left);
        printStack("  failed in ", record.stack);
        printf("end\n");
        fflush(stdout);
    }
    printf("done\n");
    fflush(stdout);  // a sanitizer's report at exit ends the process without flushing
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Whole lines reach the pipe at once: a crash report never interleaves.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Built before the arguments are looked at, so `list` and `run` see the same tables and the
    // same indexes.
    const std::map<std::string, std::vector<Scenario>> scenarios = allScenarios();
    if (argc == 2 && strcmp(argv[1], "list") == 0) {
        for (const auto& [subsystem, list] : scenarios) {
            for (size_t i = 0; i < list.size(); ++i) {
                printf("%s %zu %s\n", subsystem.c_str(), i, list[i].name);
            }
        }
        return 0;
    }
    if (argc != 7 || strcmp(argv[1], "run") != 0) {
        fprintf(stderr, "usage: qx_fault_sweep list | run SUBSYSTEM INDEX once|from FIRST STRIDE\n");
        return 2;
    }
    const auto found = scenarios.find(argv[2]);
    // Text that is not a number gives 0 and so selects the first path. An index past the end of
    // the table is refused below.
    const size_t index = strtoul(argv[3], nullptr, 10);
    if (found == scenarios.end() || index >= found->second.size()) {
        fprintf(stderr, "no such path\n");
        return 2;
    }
    // Any word other than "once" selects the mode that fails every allocation from the K-th on.
    const qxtest::FaultMode mode = strcmp(argv[4], "once") == 0 ? qxtest::FaultMode::Once : qxtest::FaultMode::FromThen;
    const long first = atol(argv[5]);
    const long stride = atol(argv[6]);
    // A FIRST or STRIDE of zero or less, or one that is not a number, becomes 1. K has to start at
    // 1 to fail anything, and a stride of 0 would keep the loop in sweep() from ending.
    return sweep(found->second[index], mode, first > 0 ? first : 1, stride > 0 ? stride : 1);
}
