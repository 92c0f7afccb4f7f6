#include "TextFilter.h"

#include "Command.h"

#include <unicode/uloc.h>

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
    return open && !handler.lineEnd(false) ? kTrouble : kSuccess;
}

bool useLocale(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    char canonical[ULOC_FULLNAME_CAPACITY];
    uloc_canonicalize(name, canonical, sizeof canonical, &status);
    if (U_FAILURE(status) || name[0] == '\0') {
        error("invalid locale '%s'", name);
        return false;
    }
    uloc_setDefault(canonical, &status);
    if (U_FAILURE(status)) {
        error("invalid locale '%s'", name);
        return false;
    }
    return true;
}

}  // namespace qx::tool
