// Where the input of convert may be cut into pieces that each convert on
// their own, with converters reset at their start, exactly as the whole
// input converts as one stream: only where the source decoder's state is
// known to be clean from the bytes just before, whatever came earlier
// (valid or not). Places are offsets from the start of the input, or of a
// stretch that starts at such a place.
#pragma once

#include <unicode/ucnv.h>

#include <cstddef>

namespace qx::tool {

enum class SourceCuts {
    // Never cut: state between characters (ISO-2022, UTF-7, the byte-order
    // mark forms), or multibyte encodings whose boundaries cannot be told
    // from the bytes nearby (a trail byte of Shift_JIS or GB18030 may look
    // like a character of its own).
    None,
    // One byte a character, valid or not: anywhere (ISO-8859-1, US-ASCII,
    // table-driven single-byte encodings).
    Anywhere,
    // UTF-8: after a byte below 0x80, which is a whole character and never
    // part of another, or after a well-formed sequence of two to four bytes:
    // its lead byte is never a continuation, so the decoder starts a new
    // character there whatever came before, and the sequence completes it.
    // A stray continuation byte alone says nothing of the bytes before it.
    Utf8,
    // UTF-16: at an even place after a code unit that is not a lead
    // surrogate, which a trail in the next piece could complete.
    Utf16LittleEndian,
    Utf16BigEndian,
    // UTF-32: at a multiple of 4.
    Utf32,
};

// How the input of a source encoding of this type may be cut.
SourceCuts sourceCuts(UConverterType type);

// Whether a piece may start writing a target of this type with a reset
// converter: no state between characters. (A converter that holds input
// back at a piece's end, such as a table's many-to-one mapping, shows as
// pending input, which the pieces check.)
bool parallelTarget(UConverterType type);

// The first place in [at, limit] where a piece may end, or limit when there
// is none before it (limit itself is such a place, or the end of the input).
size_t cutAtOrAfter(SourceCuts cuts, const char* data, size_t at, size_t limit);
// The last place in (0, at] where a piece may end, or 0 when there is none.
size_t cutAtOrBefore(SourceCuts cuts, const char* data, size_t at);

}  // namespace qx::tool
