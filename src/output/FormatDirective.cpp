#include "output/FormatDirective.h"

#include <qxi18n/output.h>

#include <climits>

namespace qx {

namespace {

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// A decimal width or precision; values beyond INT_MAX are held at INT_MAX.
int readCount(const char*& at)
{
    long long value = 0;
    while (isDigit(*at)) {
        if (value <= INT_MAX) {
            value = value * 10 + (*at - '0');
        }
        ++at;
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int flagOf(char byte)
{
    switch (byte) {
    case '-':
        return QX_FMT_LEFT;
    case '+':
        return QX_FMT_PLUS;
    case ' ':
        return QX_FMT_SPACE;
    case '#':
        return QX_FMT_ALT;
    case '0':
        return QX_FMT_ZERO;
    default:
        return 0;
    }
}

// What the conversion letter adds to the directive.
void applyLetter(FormatDirective& directive)
{
    directive.numeric = true;
    switch (directive.letter) {
    case 'd':
    case 'i':
        directive.flags |= QX_FMT_SIGNED;
        break;
    case 'u':
    // 'z' is a conversion letter of its own, the one callers use for sizes and
    // the same as 'u'; it is not C's length modifier, so in "%zu" the 'u' is a
    // literal byte after the directive.
    case 'z':
        break;
    case 'x':
        directive.printBase = 16;
        directive.readAsNumber = true;
        break;
    case 'X':
        directive.flags |= QX_FMT_UPPER;
        directive.printBase = 16;
        directive.readAsNumber = true;
        break;
    case 'o':
        directive.printBase = 8;
        directive.readAsNumber = true;
        break;
    case 'b':
        directive.printBase = 2;
        directive.readAsNumber = true;
        break;
    // 'p' takes an address as the hexadecimal text a caller prints it in ("0x"
    // allowed) and writes its value in decimal, the output callers of this
    // engine have always had from it: print base 10, not 16.
    case 'p':
        directive.parseBase = 16;
        directive.readAsNumber = true;
        break;
    default:
        directive.numeric = false;
        break;
    }
}

}  // namespace

DirectiveKind parseDirective(const char*& at, FormatDirective& directive)
{
    // "%%" is recognised only directly after the "%": after flags, a width or a
    // precision a "%" is an ordinary conversion letter.
    if (*at == '%') {
        ++at;
        return DirectiveKind::Percent;
    }
    directive = FormatDirective();
    while (const int flag = flagOf(*at)) {
        directive.flags |= flag;
        ++at;
    }
    if (*at == '\0') {
        return DirectiveKind::Unfinished;
    }
    // A "0" here was taken as a flag, so a width starts with 1 to 9.
    if (isDigit(*at)) {
        directive.width = readCount(at);
        directive.readAsNumber = true;
    }
    if (*at == '.') {
        ++at;
        directive.precision = 0;
        if (isDigit(*at)) {
            directive.precision = readCount(at);
            directive.readAsNumber = true;
        }
    }
    if (*at == 'L') {
        ++at;
    } else if (*at == 'l' || *at == 'h') {
        const char modifier = *at++;
        if (*at == modifier) {
            ++at;
        }
    }
    if (*at == '\0') {
        return DirectiveKind::Unfinished;
    }
    directive.letter = *at++;
    applyLetter(directive);
    return DirectiveKind::Conversion;
}

}  // namespace qx
