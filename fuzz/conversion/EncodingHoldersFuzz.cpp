// The named-encoding, native-encoding and case-mapping holders against ICU
// called directly: every conversion is compared with the one a freshly opened
// converter gives (so state left in the thread's cached converter shows), and
// case mapping with a case map opened for the locale in force. One input is a
// sequence of conversions on one thread, in encodings from a list, from the
// input (garbage) or over-long names, on texts that may be repeated past the
// holders' inline capacity. Four worker threads run under the default locales
// tr, lt, el and en (each thread's case map follows the default locale at its
// first use); they are replaced now and then, so the caches' thread-exit
// clean-up runs under LeakSanitizer.
#include "support/FuzzCheck.h"
#include "support/Worker.h"

#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>

#include <unicode/locid.h>
#include <unicode/ucasemap.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the encoding and case-mapping holders by computing each expected result independently
// through ICU and comparing the two. The entry point picks one of four long-lived workers, and
// runSequence draws an operation, an encoding and a text from the input on that worker's thread.
// The reference functions return an Expected, which checkHolder compares with the holder's
// pointer, size, bytes and terminator. Workers outlive a single input, so a thread's caches carry
// over from one input to the next. The index into kLocales must be the index into workers, because
// the expected case mapping is computed for that locale.
const char* const kLocales[] = {"tr", "lt", "el", "en"};

// Mixes aliases of one encoding, stateful encodings such as ISO-2022-JP and SCSU, and names with
// options after a comma. A name that the installed ICU does not know may stay in the list: the
// reference fails to open it too, so a failure is then the expected result.
const char* const kEncodings[] = {"UTF-8",
                                  "utf8",
                                  "latin1",
                                  "ISO-8859-1",
                                  "ISO-8859-7",
                                  "US-ASCII",
                                  "windows-1252",
                                  "UTF-16BE",
                                  "UTF-16LE",
                                  "UTF-16",
                                  "UTF-32",
                                  "UTF-7",
                                  "CESU-8",
                                  "SCSU",
                                  "BOCU-1",
                                  "Shift_JIS",
                                  "EUC-JP",
                                  "GB18030",
                                  "Big5",
                                  "EUC-KR",
                                  "ISO-2022-JP",
                                  "ISO-2022-KR",
                                  "ISO-2022-CN",
                                  "HZ",
                                  "x11-compound-text",
                                  "IMAP-mailbox-name",
                                  "ibm-1047",
                                  "ibm-1047,swaplfnl",
                                  "LMBCS-1",
                                  "ISCII,version=0",
                                  "UTF-16BE,version=1",
                                  "ebcdic-xml-us",
                                  "KOI8-R",
                                  "TIS-620"};

// A case map for one locale, opened once and closed at exit.
UCaseMap* caseMapFor(const char* locale)
{
    // ICU hands out a C handle that must go back through ucasemap_close; the default deleter would
    // call delete on it.
    struct Close {
        void operator()(UCaseMap* map) const { ucasemap_close(map); }
    };
    // Static, not thread_local, so a map outlives the worker that first asked for it. Growth of
    // the vector moves only the unique_ptrs, so raw pointers returned earlier stay valid.
    static std::vector<std::pair<std::string, std::unique_ptr<UCaseMap, Close>>> maps;
    for (const auto& entry : maps) {
        if (entry.first == locale) {
            return entry.second.get();
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    maps.emplace_back(locale, std::unique_ptr<UCaseMap, Close>(ucasemap_open(locale, 0, &status)));
    return maps.back().second.get();
}

// Separates a failed conversion from an empty result: an empty text in a usable encoding gives ok
// true with no bytes, while an encoding that cannot be opened gives ok false.
struct Expected {
    bool ok;
    std::string bytes;
};

// ucnv_toUChars on a newly opened converter, not UnicodeString's codepage
// constructor: ICU 72's constructor never returns on a text whose output
// outgrows its estimate just as the input ends (BOCU-1, SCSU).
Expected referenceToUtf8(const std::string& text, const char* encoding)
{
    const std::string input(text.c_str());
    int32_t capacity = static_cast<int32_t>(input.size()) * 4 + 64;
    // Two attempts are enough, because on overflow ucnv_toUChars still returns the full length
    // needed. A 10-byte input starts with room for 10 * 4 + 64 = 104 units; if it needed 130, the
    // second pass would have exactly 130 plus the terminator.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        // A null name would make ucnv_open choose ICU's default converter, so null and empty names
        // are turned into a failure here.
        UConverter* converter = encoding != nullptr && encoding[0] != '\0' ? ucnv_open(encoding, &status) : nullptr;
        if (converter == nullptr || U_FAILURE(status)) {
            ucnv_close(converter);
            return {false, std::string()};
        }
        std::vector<UChar> units(static_cast<size_t>(capacity) + 1);
        const int32_t length = ucnv_toUChars(converter, units.data(), capacity + 1, input.data(),
                                             static_cast<int32_t>(input.size()), &status);
        // Closed before the status is looked at, so that the retry and both returns below leave no
        // converter open.
        ucnv_close(converter);
        // Has to precede the U_FAILURE test, since U_BUFFER_OVERFLOW_ERROR counts as a failure as
        // well.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            capacity = length;
            continue;
        }
        if (U_FAILURE(status)) {
            return {false, std::string()};
        }
        std::string out;
        icu::UnicodeString(units.data(), length).toUTF8String(out);
        return {true, out};
    }
    return {false, std::string()};
}

// Goes by way of UTF-16: fromUTF8 turns malformed bytes into U+FFFD, and extract then encodes the
// units. As in referenceToUtf8, an overflow reports the length needed and the second attempt uses
// it.
Expected referenceFromUtf8(const std::string& text, const char* encoding)
{
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // Every attempt on a newly opened converter: a converter that keeps state
    // across a reset would otherwise answer for the previous attempt.
    int32_t capacity = unicode.length() * 16 + 64;
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = encoding != nullptr && encoding[0] != '\0' ? ucnv_open(encoding, &status) : nullptr;
        if (converter == nullptr || U_FAILURE(status)) {
            ucnv_close(converter);
            return {false, std::string()};
        }
        std::string out(static_cast<size_t>(capacity) + 1, '\0');
        const int32_t length = unicode.extract(&out[0], capacity + 1, converter, status);
        ucnv_close(converter);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            capacity = length;
            continue;
        }
        if (U_FAILURE(status)) {
            return {false, std::string()};
        }
        // Drops the spare bytes and the terminator. The length has to come from ICU and not from a
        // search for NUL, because the output may contain zero bytes: "A" in UTF-16BE is 00 41.
        out.resize(static_cast<size_t>(length));
        return {true, out};
    }
    return {false, std::string()};
}

// Maps twice: the first call has no buffer and only measures, the second writes. For "i" in upper
// case under tr, the first returns 2 (U+0130 is C4 B0 in UTF-8), the buffer gets 3 bytes and is
// cut back to 2.
Expected referenceCase(const std::string& text, const char* locale, bool upper)
{
    UCaseMap* map = caseMapFor(locale);
    auto mapText = upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = mapText(map, nullptr, 0, text.c_str(), static_cast<int32_t>(text.size()), &status);
    // Overflow is the normal outcome of measuring a non-empty result, so only other errors mean
    // failure.
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
        return {false, std::string()};
    }
    std::string out(static_cast<size_t>(length) + 1, '\0');
    // ICU functions return at once when they are entered with a failure status, so the overflow
    // left by measuring must be cleared.
    status = U_ZERO_ERROR;
    mapText(map, &out[0], length + 1, text.c_str(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        return {false, std::string()};
    }
    out.resize(static_cast<size_t>(length));
    return {true, out};
}

// A holder's result against the oracle: the returned pointer, its bytes, its
// length and its terminator; a failure is null, size 0 and an empty text.
// A constructed holder has no returned pointer to check: pass `holder.c_str()`
// with `constructed` true.
template <class Holder>
void checkHolder(const char* what, const Holder& holder, const char* returned, const Expected& expected,
                 const std::string& context, bool constructed = false)
{
    if (!expected.ok) {
        qxfuzz::expectTrue(what,
                           (constructed || returned == nullptr) && holder.size() == 0 && holder.c_str()[0] == '\0',
                           context + " (expected failure)");
        return;
    }
    // Compares addresses, not just contents: set must return the holder's own text. For a
    // constructed holder the caller passes c_str() itself, so this only shows that it is not null.
    qxfuzz::expectTrue(what, returned != nullptr && returned == holder.c_str(), context + " (returned pointer)");
    qxfuzz::expectEqual(what, holder.size(), static_cast<int>(expected.bytes.size()), context + " (size)");
    // Built from size() so that zero bytes inside the result are compared too; a plain C string
    // would end at the first one.
    qxfuzz::expectBytes(what, std::string(holder.c_str(), static_cast<size_t>(holder.size())), expected.bytes, context);
    qxfuzz::expectEqual(what, static_cast<int>(holder.c_str()[holder.size()]), 0, context + " (terminator)");
}

std::string describe(const char* encoding)
{
    if (encoding == nullptr) {
        return "encoding null";
    }
    const std::string name(encoding);
    // Names drawn below can reach 3003 bytes, so past 80 only the first 80 are shown, in hex, with
    // the full length.
    return "encoding " + (name.size() > 80
                              ? qxfuzz::hex(name.substr(0, 80)) + "... (" + std::to_string(name.size()) + " bytes)"
                              : qxfuzz::hex(name) + " (" + name + ")");
}

// Must run on the worker whose default locale is `locale`. Once the input is used up, each draw
// gives its lowest value, so the remaining operations become op 0 with a null encoding and an
// empty text.
void runSequence(FuzzedDataProvider& input, const char* locale)
{
    // Earlier names are kept so that a later operation can return to one, possibly after
    // conversions in other encodings, and meet the converter cached for it.
    std::vector<std::string> names;
    const size_t operations = input.ConsumeIntegralInRange<size_t>(1, 6);
    for (size_t i = 0; i < operations; ++i) {
        const int op = input.ConsumeIntegralInRange<int>(0, 7);
        // The encoding: from the list, from the input, over-long, an earlier one, or none.
        std::string name;
        const char* encoding = nullptr;
        switch (input.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
        case 1:
            name = kEncodings[input.ConsumeIntegralInRange<size_t>(0, sizeof kEncodings / sizeof kEncodings[0] - 1)];
            break;
        case 2: {
            const std::string raw = input.ConsumeRandomLengthString(40);
            name = raw.c_str();
            break;
        }
        case 3:
            // Gives 63 to 3003 characters, longer than ICU accepts for a converter name.
            name = std::string(input.ConsumeIntegralInRange<size_t>(60, 3000), 'u') + "tf8";
            break;
        case 4:
            name = names.empty() ? "UTF-8" : names[input.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
            break;
        default:
            break;
        }
        names.push_back(name);
        // Points into the vector's last string, so nothing may be added to names until this
        // operation is over; the next round takes a new pointer.
        encoding = names.back().c_str();
        if (input.ConsumeIntegralInRange<int>(0, 9) == 0) {
            encoding = nullptr;
        }
        const std::string raw = input.ConsumeRandomLengthString(200);
        const size_t repeat = input.ConsumeIntegralInRange<int>(0, 3) == 0 ? input.ConsumeIntegralInRange<size_t>(1, 60)
                                                                           : 1;
        std::string text;
        for (size_t r = 0; r < repeat; ++r) {
            // Each copy is cut at its first NUL before it is appended. Holders read up to a NUL,
            // whereas referenceFromUtf8 and referenceCase use the string's size, so a NUL inside
            // would make them convert different texts.
            text += raw.c_str();
        }
        const std::string context = std::string("locale ") + locale + " op " + std::to_string(op) + " " +
                                    describe(encoding) + " text " +
                                    (text.size() > 200 ? qxfuzz::hex(raw.c_str()) + " x" + std::to_string(repeat)
                                                       : qxfuzz::hex(text));
        switch (op) {
        case 0: {
            CQxToUTF8 holder(encoding);
            // checkHolder takes the holder by reference, so it sees the state after set, in
            // whatever order the arguments are evaluated.
            checkHolder("CQxToUTF8", holder, holder.set(text.c_str()), referenceToUtf8(text, encoding), context);
            // The same object again: the previous result is released first.
            checkHolder("CQxToUTF8 reused", holder, holder.set(raw.c_str()), referenceToUtf8(raw.c_str(), encoding),
                        context);
            break;
        }
        case 1: {
            CQxFromUTF8 holder(text.c_str(), encoding);
            checkHolder("CQxFromUTF8", holder, holder.c_str(), referenceFromUtf8(text, encoding),
                        context + " (constructed)", true);
            checkHolder("CQxFromUTF8 reused", holder, holder.set(raw.c_str()), referenceFromUtf8(raw.c_str(), encoding),
                        context);
            break;
        }
        case 2: {
            // The drawn encoding plays no part in this case or the next, although the context
            // still names it; the reference uses QxGetDefaultEncoding().
            CQxNativeToUTF8 holder(text.c_str());
            CQxNativeToUTF8 empty;
            checkHolder("CQxNativeToUTF8", holder, holder.c_str(), referenceToUtf8(text, QxGetDefaultEncoding()),
                        context + " (constructed)", true);
            checkHolder("CQxNativeToUTF8 set", empty, empty.set(text.c_str()),
                        referenceToUtf8(text, QxGetDefaultEncoding()), context);
            break;
        }
        case 3: {
            CQxUTF8ToNative holder;
            checkHolder("CQxUTF8ToNative", holder, holder.set(text.c_str()),
                        referenceFromUtf8(text, QxGetDefaultEncoding()), context);
            break;
        }
        case 4:
        case 5: {
            const bool upper = op == 4;
            const Expected expected = referenceCase(text, locale, upper);
            if (upper) {
                CQxUTF8ToUpper holder;
                checkHolder("CQxUTF8ToUpper", holder, holder.set(text.c_str()), expected, context);
            } else {
                CQxUTF8ToLower holder;
                checkHolder("CQxUTF8ToLower", holder, holder.set(text.c_str()), expected, context);
            }
            break;
        }
        case 6: {
            UErrorCode status = U_ZERO_ERROR;
            // Whether a fresh converter opens decides what GetConverter must answer: non-null for
            // a usable name, null otherwise. The second call must give the same pointer, which
            // shows that the converter was cached.
            UConverter* fresh = encoding != nullptr && encoding[0] != '\0' ? ucnv_open(encoding, &status) : nullptr;
            const bool opens = fresh != nullptr && U_SUCCESS(status);
            ucnv_close(fresh);
            UConverter* cached = GetConverter(encoding);
            qxfuzz::expectEqual("GetConverter", cached != nullptr, opens, context);
            qxfuzz::expectTrue("GetConverter twice", GetConverter(encoding) == cached, context);
            break;
        }
        // Null texts must give null and size 0 whether or not the encoding can be opened.
        default: {
            CQxToUTF8 to(encoding);
            CQxFromUTF8 from(encoding);
            CQxUTF8ToUpper upper;
            qxfuzz::expectTrue("null texts",
                               to.set(nullptr) == nullptr && from.set(nullptr) == nullptr &&
                                   upper.set(nullptr) == nullptr && to.size() == 0 && from.size() == 0 &&
                                   upper.size() == 0,
                               context);
            break;
        }
        }
    }
}

std::unique_ptr<qxfuzz::Worker> workers[4];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The loop fills all four slots together, so testing the first is enough.
    if (!workers[0]) {
        for (int i = 0; i < 4; ++i) {
            const char* locale = kLocales[i];
            workers[i].reset(new qxfuzz::Worker(500, [locale] {
                UErrorCode status = U_ZERO_ERROR;
                icu::Locale::setDefault(icu::Locale(locale), status);
                // Must directly follow setDefault: the default locale belongs to the whole
                // process, and this first use is what ties the thread's case map to its own
                // locale.
                GetCaseMap();
            }));
        }
    }
    FuzzedDataProvider input(data, size);
    const size_t which = input.ConsumeIntegralInRange<size_t>(0, 3);
    // The lambda refers to locals of this function, so run must not return before the sequence has
    // finished.
    workers[which]->run([&] { runSequence(input, kLocales[which]); });
    return 0;
}
