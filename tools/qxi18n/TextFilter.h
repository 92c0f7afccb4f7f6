// The text commands' input: each TEXT operand, or each line of standard input
// in pieces of bounded size, handed to the command piece by piece.
#pragma once

#include "Input.h"

#include <cstddef>
#include <vector>

namespace qx::tool {

class TextHandler {
public:
    virtual ~TextHandler() = default;
    // Bytes of a line, without its line end; data[size] is writable. `first`
    // when the piece starts the line. False stops the command (an error it has
    // reported, or a failed write).
    virtual bool piece(char* data, size_t size, bool first) = 0;
    // The end of a line; `newline` when it had a line end, which the handler
    // writes if it echoes lines.
    virtual bool lineEnd(bool newline) = 0;
};

// Feeds the operands (each a line with a line end) or, with none, standard
// input cut by `cut` into pieces of at most PieceReader::kLimit bytes.
// Returns the exit status: 0, or 2 after a handler's failure or a read error.
int filterText(const std::vector<char*>& texts, PieceReader::Cut cut, TextHandler& handler);

}  // namespace qx::tool
