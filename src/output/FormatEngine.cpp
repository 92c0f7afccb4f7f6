// The format engine: one pass over the format string; each directive takes the
// next argument text. The bounded instance allocates nothing and, without an
// iterator, makes no ICU call.
#include "output/FormatDirective.h"
#include "output/NumberRenderer.h"
#include "output/TextRenderer.h"
#include "output/Utf8Check.h"

#include <qxi18n/os.h>

#include <cerrno>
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

// The value of a number argument as strtoll reads it in `base`; false when
// text follows the number. A decimal text of at most 18 digits, the common
// case, is read here: it cannot overflow, and strtoll gives it the same value.
bool readNumber(const char* arg, int base, long long& value)
{
    if (base == 10) {
        const bool negative = arg[0] == '-';
        const char* digit = negative ? arg + 1 : arg;
        long long magnitude = 0;
        int count = 0;
        for (; count < 18 && digit[count] >= '0' && digit[count] <= '9'; ++count) {
            magnitude = magnitude * 10 + (digit[count] - '0');
        }
        if (count > 0 && digit[count] == '\0') {
            value = negative ? -magnitude : magnitude;
            return true;
        }
    }
    char* end = nullptr;
    value = strtoll(arg, &end, base);
    return *end == '\0';
}

// Writes what one conversion produces for its argument, which may be null.
template <class Sink>
void convert(icu::BreakIterator* iterator, Sink& sink, const qx::FormatDirective& directive, const char* arg)
{
    if (directive.numeric) {
        if (arg == nullptr) {
            writeLiteral(sink, kNull);
        } else if (directive.readAsNumber || ((directive.flags & QX_FMT_SIGNED) == 0 && arg[0] == '-')) {
            // An unsigned letter reads a negative text too, and prints it as the
            // 64-bit two's complement.
            long long value = 0;
            if (!readNumber(arg, directive.parseBase, value)) {
                writeLiteral(sink, kNotANumber);
            } else {
                qx::renderNumber(sink, value, directive.printBase, directive.width, directive.precision,
                                 directive.flags);
            }
        } else {
            // Arguments are texts the caller already converted: a plain "%d" or
            // "%u" passes the caller's digits on as they are, unexamined ("12x"
            // stays "12x"). Only a width, a precision or a letter that changes
            // the base needs the value itself.
            qx::sinkWrite(sink, arg, strlen(arg));
        }
        return;
    }
    if (arg == nullptr) {
        arg = kNull;
    }
    const size_t length = strlen(arg);
    if (directive.width == -1 && directive.precision == -1) {
        qx::sinkWrite(sink, arg, length);
    } else if (length == 0 || qx::isWellFormedUtf8(arg, length)) {
        qx::renderText(iterator, sink, arg, length, directive.width, directive.precision, directive.flags);
    } else {
        writeLiteral(sink, kNotUtf8);
        qx::sinkWrite(sink, arg, length);
    }
}

// The scan: literal bytes go to the sink as they are; each directive is parsed,
// then converted with the next argument.
template <class Sink>
void scan(icu::BreakIterator* iterator, Sink& sink, const char* format, int count, const char* const* args)
{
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
        qx::FormatDirective directive;
        switch (qx::parseDirective(at, directive)) {
        case qx::DirectiveKind::Unfinished:
            return;
        case qx::DirectiveKind::Percent:
            qx::sinkPut(sink, '%');
            continue;
        case qx::DirectiveKind::Conversion:
            break;
        }
        if (index >= count) {
            // Past the last argument a directive shows as "%" and its letter.
            qx::sinkPut(sink, '%');
            qx::sinkPut(sink, directive.letter);
            continue;
        }
        convert(iterator, sink, directive, args[index++]);
    }
}

void run(icu::BreakIterator* iterator, std::string& sink, const char* format, int count, const char* const* args)
{
    qx::sinkReset(sink);
    scan(iterator, sink, format, count, args);
}

// The bounded scan writes through a BoundedSink, whose state stays in
// registers, and gives the buffer its cursor and count once.
void run(icu::BreakIterator* iterator, FixedSizeBuffer& sink, const char* format, int count, const char* const* args)
{
    qx::sinkReset(sink);
    qx::BoundedSink bounded(sink);
    scan(iterator, bounded, format, count, args);
    bounded.giveBack(sink);
}

}  // namespace

template <class Sink>
void safesnprintf(icu::BreakIterator* iterator, Sink& sink, const char* format, int count, const char* const* args)
{
    run(iterator, sink, format, count, args);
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
    run(nullptr, sink, format, count, args);
    // The cursor stops at the array's last byte, so the terminator goes there:
    // just after the output when it fitted, at index capacity - 1 when it was
    // cut. Taken from the cursor rather than from `remaining`, a size beyond the
    // supported range cannot place the terminator outside the bytes written.
    if (sink.capacity != 0) {
        *sink.cursor = '\0';
    }
    // A length an int cannot hold is a failure, as for snprintf: a wrapped
    // count would tell the caller that the output fitted.
    const long long offered = qx::sinkOffered(sink);
    if (offered > INT_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<int>(offered);
}

int safe_fprintf_impl(FILE* file, const char* format, int count, const char* const* args)
{
    if (format == nullptr) {
        return -1;
    }
    // Measured first, without storing a byte: a text longer than an int can
    // count is neither built nor written, as fprintf refuses it.
    FixedSizeBuffer measure = {nullptr, 0, nullptr, 0};
    run(nullptr, measure, format, count, args);
    const long long length = qx::sinkOffered(measure);
    if (length > INT_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    if (file != nullptr) {
        std::string text;
        text.reserve(static_cast<size_t>(length));
        run(nullptr, text, format, count, args);
        QxPrintBufferToFile(file, text.c_str());
    }
    return static_cast<int>(length);
}
