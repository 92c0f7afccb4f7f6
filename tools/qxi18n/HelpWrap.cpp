#include "HelpWrap.h"

#include <qxi18n/frame.h>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace qx::tool {

namespace {

size_t characterColumns(UChar32 c)
{
    if (c < 0) {
        return 1;  // an ill-formed byte, shown as one replacement character
    }
    const int8_t type = u_charType(c);
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) {
        return 0;
    }
    const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// The columns of text[begin, end).
size_t columnsOf(const std::string& text, size_t begin, size_t end)
{
    size_t count = 0;
    for (int32_t i = static_cast<int32_t>(begin); i < static_cast<int32_t>(end);) {
        UChar32 c;
        U8_NEXT(text.data(), i, static_cast<int32_t>(end), c);
        count += characterColumns(c);
    }
    return count;
}

// The end of text[begin, limit) without its trailing spaces.
size_t trimmedEnd(const std::string& text, size_t begin, size_t limit)
{
    while (limit > begin && text[limit - 1] == ' ') {
        --limit;
    }
    return limit;
}

// The line breaks of the administrative locale, made once: help is printed
// once per process, from its main thread.
UBreakIterator* lineBreaks()
{
    static UBreakIterator* iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* made = ubrk_open(UBRK_LINE, QxGetAdminLocale(), nullptr, 0, &status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    return iterator;
}

// A break after a hyphen or a slash would split an option (--from-code), a
// hyphenated word or a path (//TRANSLIT); the library's printer would even
// move the hyphen to the next line.
bool acceptedBreak(const std::string& text, size_t at)
{
    return at > 0 && text[at - 1] != '-' && text[at - 1] != '/';
}

// The furthest place after `begin` where the line may end, cutting a word
// that fills the width by itself.
size_t hardCut(const std::string& text, size_t begin, size_t width)
{
    size_t used = 0;
    int32_t i = static_cast<int32_t>(begin);
    const int32_t length = static_cast<int32_t>(text.size());
    while (i < length) {
        int32_t next = i;
        UChar32 c;
        U8_NEXT(text.data(), next, length, c);
        used += characterColumns(c);
        if (used > width && i > static_cast<int32_t>(begin)) {
            break;
        }
        i = next;
    }
    return static_cast<size_t>(i);
}

}  // namespace

size_t columns(const std::string& text)
{
    return columnsOf(text, 0, text.size());
}

std::vector<std::string> wrapText(const std::string& text, size_t width)
{
    std::vector<std::string> lines;
    UBreakIterator* breaks = lineBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (breaks != nullptr) {
        ubrk_setUText(breaks, utext, &status);
    }
    const bool useBreaks = breaks != nullptr && U_SUCCESS(status);
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = 0;
        if (columnsOf(text, begin, text.size()) <= width) {
            end = text.size();
        } else if (useBreaks) {
            for (int32_t at = ubrk_following(breaks, static_cast<int32_t>(begin)); at != UBRK_DONE;
                 at = ubrk_next(breaks)) {
                const size_t place = static_cast<size_t>(at);
                if (columnsOf(text, begin, trimmedEnd(text, begin, place)) > width) {
                    break;
                }
                if (acceptedBreak(text, place)) {
                    end = place;
                }
            }
        }
        if (end == 0) {
            end = hardCut(text, begin, width);
        }
        lines.push_back(text.substr(begin, trimmedEnd(text, begin, end) - begin));
        begin = end;
        while (begin < text.size() && text[begin] == ' ') {
            ++begin;
        }
    }
    utext_close(utext);
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}

}  // namespace qx::tool
