// The text measure and the text renderer behind safePrintString.
//
// With a character break iterator, a text is measured over a UTF-8 UText on the
// text itself: the iterator's boundaries are then byte offsets of the text, so
// the cut position of a precision needs no conversion from UTF-16 offsets, and
// the iterator never refers to a copy that could die before the field is
// rendered. Well-formed UTF-8 gives the same boundaries as a UTF-16 copy.
#pragma once

#include "output/Sink.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <climits>
#include <cstring>

namespace qx {

// Characters of `text` (null or empty: 0) as the iterator delimits them, or its
// bytes without an iterator. When `cutAt` >= 0, *cutOffset receives the byte
// offset of the cutAt-th boundary (the whole length when there are fewer).
int measureText(icu::BreakIterator* iterator, const char* text, size_t length, int cutAt, size_t* cutOffset);

// StringWidth: the width of a text in characters, or bytes without an iterator.
int StringWidth(icu::BreakIterator* iterator, const char* text);

// Renders the `length` bytes of `text` in a field of `width` characters cut
// to `precision` ones; returns the characters of the whole text.
template <class Sink>
inline int renderText(icu::BreakIterator* iterator, Sink& sink, const char* text, size_t length, int width,
                      int precision, int flags)
{
    size_t cut = length;
    const int whole = measureText(iterator, text, length, precision, &cut);
    const int shown = precision < 0 || precision >= whole ? whole : precision;
    const bool left = (flags & QX_FMT_LEFT) != 0;
    const long long pad = static_cast<long long>(width) - shown;
    if (!left && pad > 0) {
        sinkFill(sink, ' ', static_cast<size_t>(pad));
    }
    sinkWrite(sink, text, shown == whole ? length : cut);
    if (left && pad > 0) {
        sinkFill(sink, ' ', static_cast<size_t>(pad));
    }
    return whole;
}

template <class Sink>
inline int renderText(icu::BreakIterator* iterator, Sink& sink, const char* text, int width, int precision, int flags)
{
    if (text == nullptr) {
        return 0;
    }
    return renderText(iterator, sink, text, strlen(text), width, precision, flags);
}

}  // namespace qx
