// CQxUTF8CharIterator and QxUTF8GetCharCount on arbitrary bytes. Oracles: ICU's
// U8_NEXT and U8_PREV run over the same bytes, and the maximal-subpart decoder
// of reference/Utf8Reference.h. The iterator walks forwards, backwards, and in a
// random walk driven by the input, with a copy taken half-way; after every
// step its result, both indexes, the moved counts and the pointers are checked.
#include "reference/Utf8Reference.h"
#include "support/FuzzCheck.h"

#include <qxi18n/text.h>

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

using qxfuzz::expectEqual;
using qxfuzz::expectTrue;

namespace {

struct Model {
    const std::vector<qxref::Utf8Unit>& units;
    size_t length;
    size_t unit = 0;     // units before the current index
    size_t current = 0;  // byte offsets
    size_t previous = 0;
};

void checkState(const CQxUTF8CharIterator& it, const Model& model, const char* text, const std::string& context)
{
    expectEqual("current index", it.GetCurrentIndex(), model.current, context);
    expectEqual("previous index", it.GetPreviousIndex(), model.previous, context);
    expectTrue("GetCurrent", it.GetCurrent() == text + model.current, context);
    expectTrue("GetPrevious", it.GetPrevious() == text + model.previous, context);
    expectEqual("hasNext", it.hasNext(), model.current < model.length, context);
    expectEqual("hasPrevious", it.hasPrevious(), model.current > 0, context);
    const size_t forward = model.previous < model.current ? model.current - model.previous : 0;
    const size_t backward = model.current < model.previous ? model.previous - model.current : 0;
    expectEqual("bytes moved forward", it.GetNumBytesMovedForward(), forward, context);
    expectEqual("bytes moved backward", it.GetNumBytesMovedBackward(), backward, context);
}

int32_t modelNext(Model& model)
{
    if (model.unit == model.units.size()) {
        return 0;
    }
    const qxref::Utf8Unit& u = model.units[model.unit++];
    model.previous = model.current;
    model.current = u.start + u.length;
    return u.codePoint;
}

int32_t modelPrevious(Model& model)
{
    if (model.unit == 0) {
        return 0;
    }
    const qxref::Utf8Unit& u = model.units[--model.unit];
    model.previous = model.current;
    model.current = u.start;
    return u.codePoint;
}

// ICU's macros over the whole string, in both directions, against the reference.
void checkIcuAgrees(const std::string& text, const std::vector<qxref::Utf8Unit>& units, const std::string& context)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
    const int32_t length = static_cast<int32_t>(text.size());
    size_t k = 0;
    for (int32_t i = 0; i < length; ++k) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        qxfuzz::expectTrue("reference forward unit count", k < units.size(), context);
        expectEqual("U8_NEXT start against reference", static_cast<size_t>(start), units[k].start, context);
        expectEqual("U8_NEXT code point against reference", c, units[k].codePoint, context);
        expectEqual("U8_NEXT length against reference", static_cast<size_t>(i - start), units[k].length, context);
    }
    expectEqual("forward unit count", k, units.size(), context);
    for (int32_t i = length; i > 0;) {
        UChar32 c;
        U8_PREV(bytes, 0, i, c);
        expectTrue("backward unit count", k > 0, context);
        --k;
        expectEqual("U8_PREV start against reference", static_cast<size_t>(i), units[k].start, context);
        expectEqual("U8_PREV code point against reference", c, units[k].codePoint, context);
    }
    expectEqual("backward unit count", k, static_cast<size_t>(0), context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t steps = input.ConsumeIntegralInRange<size_t>(0, 64);
    std::vector<uint8_t> walk = input.ConsumeBytes<uint8_t>(steps);
    const std::string raw = input.ConsumeRemainingBytesAsString();
    // The iterator reads up to the first NUL; an exact-size copy lets
    // AddressSanitizer see any read past the terminator.
    const std::string text(raw.c_str());
    std::vector<char> owned(text.begin(), text.end());
    owned.push_back('\0');
    const char* str = owned.data();
    const std::vector<qxref::Utf8Unit> units = qxref::decodeUnits(text);
    const std::string context = qxfuzz::hex(text);

    checkIcuAgrees(text, units, context);

    // Forwards to the end and one step beyond, then backwards to the start and beyond.
    {
        CQxUTF8CharIterator it(str);
        Model model{units, text.size()};
        checkState(it, model, str, context);
        for (size_t i = 0; i <= units.size(); ++i) {
            expectEqual("next()", it.next(), modelNext(model), context);
            checkState(it, model, str, context);
        }
        for (size_t i = 0; i <= units.size(); ++i) {
            expectEqual("previous()", it.previous(), modelPrevious(model), context);
            checkState(it, model, str, context);
        }
    }

    // Backwards from the end of a fresh walk to the end: the unit boundaries met
    // on the way back are the forward ones.
    {
        CQxUTF8CharIterator it(str);
        Model model{units, text.size()};
        while (it.hasNext()) {
            it.next();
            modelNext(model);
        }
        std::vector<int32_t> back;
        while (it.hasPrevious()) {
            back.push_back(it.previous());
            expectEqual("previous() from the end", back.back(), modelPrevious(model), context);
            checkState(it, model, str, context);
        }
        expectEqual("units walked backwards", back.size(), units.size(), context);
    }

    // A random walk; half-way, a copy continues the same walk in step.
    {
        CQxUTF8CharIterator it(str);
        Model model{units, text.size()};
        CQxUTF8CharIterator* copy = nullptr;
        CQxUTF8CharIterator copyStorage(nullptr);
        for (size_t i = 0; i < walk.size(); ++i) {
            if (i == walk.size() / 2) {
                copyStorage = it;
                copy = &copyStorage;
            }
            const bool forward = (walk[i] & 1) != 0;
            const int32_t expected = forward ? modelNext(model) : modelPrevious(model);
            expectEqual(forward ? "next() in a walk" : "previous() in a walk", forward ? it.next() : it.previous(),
                        expected, context);
            checkState(it, model, str, context);
            if (copy != nullptr) {
                expectEqual("copied iterator", forward ? copy->next() : copy->previous(), expected, context);
                checkState(*copy, model, str, context);
            }
        }
    }

    // A null string.
    {
        CQxUTF8CharIterator it(nullptr);
        expectTrue("null string", !it.hasNext() && !it.hasPrevious() && it.next() == 0 && it.previous() == 0 &&
                                      it.GetCurrent() == nullptr);
    }

    // The character count: each unit counts once, as in ICU's UTF-16 copy.
    int status = 7;
    const size_t count = QxUTF8GetCharCount(str, &status);
    expectEqual("character count status", status, 0, context);
    expectEqual("character count", count, units.size(), context);
    const icu::UnicodeString copy = icu::UnicodeString::fromUTF8(text);
    expectEqual("character count against ICU", count, static_cast<size_t>(copy.countChar32()), context);
    status = 7;
    expectEqual("null count", QxUTF8GetCharCount(nullptr, &status), static_cast<size_t>(0));
    expectEqual("null count status", status, 0);
    return 0;
}
