/*
 * Drives a TextHandler: piece() takes the bytes of a line in one or more calls, then lineEnd()
 * closes it, and false from either ends the run with kTrouble.
 */
#include "TextFilter.h"

#include "Command.h"

#include <cstring>

namespace qx::tool {

int filterText(const std::vector<char*>& texts, PieceReader::Cut cut, TextHandler& handler)
{
    if (!texts.empty()) {
        for (char* text : texts) {
            if (!handler.piece(text, strlen(text), true) || !handler.lineEnd(true)) {
                return kTrouble;
            }
        }
        return kSuccess;
    }
    InputFile input;
    input.open("-");
    PieceReader reader(input, cut);
    bool open = false;  // a line has begun and not ended
    while (reader.next()) {
        const bool ends = reader.endsLine();
        if (!handler.piece(reader.data(), reader.size() - (ends ? 1 : 0), reader.startsLine())) {
            return kTrouble;
        }
        open = !ends;
        if (ends && !handler.lineEnd(true)) {
            return kTrouble;
        }
    }
    if (reader.readError() != 0) {
        reportReadError(input, reader.readError());
        return kTrouble;
    }
    // For "a\nb" the line b is still open here and is closed without a newline; after "a\n" or
    // empty input nothing is.
    return open && !handler.lineEnd(false) ? kTrouble : kSuccess;
}

}  // namespace qx::tool
