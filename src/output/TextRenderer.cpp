/*
 * Measures text for padding and precision cuts, counting characters with a break iterator and
 * bytes without one. StringWidth needs only the count, while renderText also uses the cut offset.
 * The iterator is repositioned by each measurement, so concurrent callers must not share one.
 */
#include "output/TextRenderer.h"

namespace qx {

namespace {

int clampToInt(size_t value)
{
    return value > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

}  // namespace

int measureText(icu::BreakIterator* iterator, const char* text, size_t length, int cutAt, size_t* cutOffset)
{
    if (length == 0) {
        *cutOffset = 0;
        return 0;
    }
    // Here the cut is a byte count and may fall inside a multi-byte character.
    if (iterator == nullptr) {
        if (cutAt >= 0) {
            *cutOffset = static_cast<size_t>(cutAt) < length ? static_cast<size_t>(cutAt) : length;
        }
        return clampToInt(length);
    }
    UErrorCode status = U_ZERO_ERROR;
    UText utf8 = UTEXT_INITIALIZER;
    utext_openUTF8(&utf8, text, static_cast<int64_t>(length), &status);
    iterator->setText(&utf8, status);
    // The iterator keeps its own shallow clone, so this handle can be closed, but the bytes of
    // text must outlive the iteration.
    utext_close(&utf8);
    if (U_FAILURE(status)) {
        // Without a text to iterate, the text is measured like the null iterator does.
        return measureText(nullptr, text, length, cutAt, cutOffset);
    }
    int count = 0;
    *cutOffset = cutAt == 0 ? 0 : length;
    iterator->first();
    for (int32_t boundary = iterator->next(); boundary != icu::BreakIterator::DONE; boundary = iterator->next()) {
        ++count;
        // Boundary 0 is not counted: for a two-byte character followed by "a", cutAt 1 gives
        // offset 2.
        if (count == cutAt) {
            *cutOffset = static_cast<size_t>(boundary);
        }
    }
    return count;
}

int StringWidth(icu::BreakIterator* iterator, const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    size_t unused = 0;
    // A cutAt of -1 matches no count, so only the width matters.
    return measureText(iterator, text, strlen(text), -1, &unused);
}

}  // namespace qx

template <class Sink>
int safePrintString(icu::BreakIterator* iterator, Sink& sink, const char* text, int width, int precision, int flags)
{
    return qx::renderText(iterator, sink, text, width, precision, flags);
}

template int safePrintString<std::string>(icu::BreakIterator*, std::string&, const char*, int, int, int);
