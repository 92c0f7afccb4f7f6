// The format engine: one pass over the format string; each directive takes the
// next argument text. It parses only what it prints and, in the bounded
// instance, allocates nothing and makes no ICU call without an iterator.
#include "output/NumberRenderer.h"
#include "output/TextRenderer.h"
#include "output/Utf8Check.h"

#include <qxi18n/os.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kNull[] = "<null>";
constexpr char kNotANumber[] = "<NAN>";
constexpr char kNotUtf8[] = "<Not a UTF-8 string>";

template <class Sink, size_t N>
void writeLiteral(Sink& sink, const char (&text)[N])
{
    qx::sinkWrite(sink, text, N - 1);
}

// A decimal width or precision; values beyond INT_MAX are held at INT_MAX.
int readCount(const char*& at)
{
    long long value = 0;
    while (*at >= '0' && *at <= '9') {
        if (value <= INT_MAX) {
            value = value * 10 + (*at - '0');
        }
        ++at;
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

}  // namespace

template <class Sink>
void safesnprintf(icu::BreakIterator* iterator, Sink& sink, const char* format, int count, const char* const* args)
{
    qx::sinkReset(sink);
    int index = 0;
    const char* at = format;
    for (;;) {
        const char* percent = strchr(at, '%');
        if (percent == nullptr) {
            qx::sinkWrite(sink, at, strlen(at));
            return;
        }
        qx::sinkWrite(sink, at, static_cast<size_t>(percent - at));
        at = percent + 1;
        if (*at == '%') {
            qx::sinkPut(sink, '%');
            ++at;
            continue;
        }
        int flags = 0;
        for (;; ++at) {
            const char byte = *at;
            if (byte == '-') {
                flags |= QX_FMT_LEFT;
            } else if (byte == '+') {
                flags |= QX_FMT_PLUS;
            } else if (byte == ' ') {
                flags |= QX_FMT_SPACE;
            } else if (byte == '#') {
                flags |= QX_FMT_ALT;
            } else if (byte == '0') {
                flags |= QX_FMT_ZERO;
            } else {
                break;
            }
        }
        if (*at == '\0') {
            return;
        }
        int width = -1;
        int precision = -1;
        bool readAsNumber = false;
        if (isDigit(*at)) {
            width = readCount(at);
            readAsNumber = true;
        }
        if (*at == '.') {
            ++at;
            precision = 0;
            if (isDigit(*at)) {
                precision = readCount(at);
                readAsNumber = true;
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
        const char letter = *at;
        if (letter == '\0') {
            return;
        }
        ++at;

        bool numeric = true;
        int parseBase = 10;
        int printBase = 10;
        switch (letter) {
        case 'd':
        case 'i':
            flags |= QX_FMT_SIGNED;
            break;
        case 'u':
        case 'z':
            break;
        case 'x':
            printBase = 16;
            readAsNumber = true;
            break;
        case 'X':
            flags |= QX_FMT_UPPER;
            printBase = 16;
            readAsNumber = true;
            break;
        case 'o':
            printBase = 8;
            readAsNumber = true;
            break;
        case 'b':
            printBase = 2;
            readAsNumber = true;
            break;
        case 'p':
            parseBase = 16;
            readAsNumber = true;
            break;
        default:
            numeric = false;
            break;
        }

        if (index >= count) {
            qx::sinkPut(sink, '%');
            qx::sinkPut(sink, letter);
            continue;
        }
        const char* arg = args[index++];

        if (numeric) {
            if (arg == nullptr) {
                writeLiteral(sink, kNull);
            } else if (readAsNumber || ((flags & QX_FMT_SIGNED) == 0 && arg[0] == '-')) {
                char* end = nullptr;
                const long long value = strtoll(arg, &end, parseBase);
                if (*end != '\0') {
                    writeLiteral(sink, kNotANumber);
                } else {
                    qx::renderNumber(sink, value, printBase, width, precision, flags);
                }
            } else {
                qx::sinkWrite(sink, arg, strlen(arg));
            }
            continue;
        }

        if (arg == nullptr) {
            arg = kNull;
        }
        const size_t length = strlen(arg);
        if (width == -1 && precision == -1) {
            qx::sinkWrite(sink, arg, length);
        } else if (length == 0 || qx::isWellFormedUtf8(arg, length)) {
            qx::renderText(iterator, sink, arg, width, precision, flags);
        } else {
            writeLiteral(sink, kNotUtf8);
            qx::sinkWrite(sink, arg, length);
        }
    }
}

template void safesnprintf<std::string>(icu::BreakIterator*, std::string&, const char*, int, const char* const*);
template void safesnprintf<FixedSizeBuffer>(icu::BreakIterator*, FixedSizeBuffer&, const char*, int,
                                            const char* const*);

int safe_snprintf_impl(char* buffer, size_t size, const char* format, int count, const char* const* args)
{
    if (format == nullptr) {
        return -1;
    }
    FixedSizeBuffer sink = {buffer, buffer == nullptr ? 0 : size, buffer, 0};
    safesnprintf(nullptr, sink, format, count, args);
    // The cursor stops at the array's last byte, so the terminator goes there:
    // just after the output when it fitted, at index capacity - 1 when it was
    // cut. Taken from the cursor rather than from `remaining`, a size beyond the
    // supported range cannot place the terminator outside the bytes written.
    if (sink.capacity != 0) {
        *sink.cursor = '\0';
    }
    return static_cast<int>(static_cast<uint32_t>(sink.capacity) - static_cast<uint32_t>(sink.remaining));
}

int safe_fprintf_impl(FILE* file, const char* format, int count, const char* const* args)
{
    if (format == nullptr) {
        return -1;
    }
    std::string text;
    safesnprintf(nullptr, text, format, count, args);
    QxPrintBufferToFile(file, text.c_str());
    return static_cast<int>(text.size());
}
