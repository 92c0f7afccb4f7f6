/** \file
 * qxi18n safe formatted output: a printf-style engine whose arguments are
 * texts, the field renderers under it, the formatter object and the
 * command-line help printer. */
#ifndef QXI18N_OUTPUT_H
#define QXI18N_OUTPUT_H

#include <qxi18n/export.h>

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus

#include <string>

#include <unicode/brkiter.h>

/** Flag bits of a format directive, shared by the engine, the renderers and the
 * formatter object. */
#define QX_FMT_ZERO 0x01   /**< pad numbers with zeros instead of spaces */
#define QX_FMT_PLUS 0x02   /**< "+" before a non-negative signed number */
#define QX_FMT_SPACE 0x04  /**< " " before a non-negative signed number */
#define QX_FMT_SIGNED 0x08 /**< the number is signed */
#define QX_FMT_LEFT 0x10   /**< left-justify: spaces on the right; wins over QX_FMT_ZERO */
#define QX_FMT_ALT 0x20    /**< radix prefix: "0x", "0X", "0b" or "0" */
#define QX_FMT_UPPER 0x40  /**< upper-case digits and prefix letter */

/** The bounded sink: writes into a caller's array of `capacity` bytes and never
 * past its last byte, which stays reserved for the terminating NUL. `remaining`
 * is capacity minus the bytes offered so far (negative once output was cut);
 * the array holds the first min(offered, capacity - 1) bytes. The sink writes
 * no NUL itself. Capacities above 2147483647 are not supported. */
struct QX_EXPORT FixedSizeBuffer {
    char* start;     /**< the caller's array */
    size_t capacity; /**< its size in bytes, the terminating NUL's byte included */
    char* cursor;    /**< where the next byte goes */
    int remaining;   /**< capacity minus the bytes offered so far; negative once cut */
};

/** The format engine, instanced for std::string (growable: emptied, then
 * appended to) and FixedSizeBuffer (bounded: cursor and remaining reset). Each
 * directive takes the next of the `count` texts of `args` (entries may be
 * null). A non-null `iterator` (a character break iterator) makes widths and
 * precisions of text fields count characters, else they count bytes; it is
 * moved during the call. `format` must not be null. */
template <class Sink>
QX_EXPORT void safesnprintf(U_ICU_NAMESPACE::BreakIterator* iterator, Sink& sink, const char* format,
                            int count, const char* const* args);

/** Formats into `buffer` of `size` bytes (a null buffer counts as size 0),
 * always NUL-terminated when size > 0, cut at a byte position. Result: the
 * length of the complete output (>= size when it was cut); -1 for a null
 * format, with the buffer untouched. Allocates nothing, needs no ICU. */
QX_EXPORT int safe_snprintf_impl(char* buffer, size_t size, const char* format, int count,
                                 const char* const* args);

/** Formats and writes the text with fputs to `file` (nothing is written when it
 * is null). Result: the text's length in bytes; -1 for a null format. */
QX_EXPORT int safe_fprintf_impl(FILE* file, const char* format, int count, const char* const* args);

/** Appends `value` in `base` (2 to 16) with width, precision (-1: absent) and
 * QX_FMT_* flags; without QX_FMT_SIGNED the 64 bits are read as unsigned.
 * Result: false (nothing written) for a base outside 2 to 16. Instanced for
 * std::string and FixedSizeBuffer. */
template <class Sink>
QX_EXPORT bool safePrintNumber(Sink& sink, long long value, int base, int width, int precision, int flags);

/** Appends `text` padded with spaces to `width` (on the left, or on the right
 * with QX_FMT_LEFT) and cut to `precision` characters (-1: absent); characters
 * are the iterator's boundaries, or bytes when it is null. Result: the width of
 * the whole text; 0 for a null text, which writes nothing. Instanced for
 * std::string. */
template <class Sink>
QX_EXPORT int safePrintString(U_ICU_NAMESPACE::BreakIterator* iterator, Sink& sink, const char* text, int width,
                              int precision, int flags);

/** Writes the decimal text of `value` and a NUL into `out`, which must hold 21
 * bytes. No sign, no leading zeros. */
QX_EXPORT void number2string(unsigned long long value, char* out);

class QX_STRING_ABI CQxCommandLineHelpPrinter;

/** The object form of the engine: text widths count user-perceived characters
 * (an en_US character break iterator; bytes when ICU could not create it). It
 * owns its output and an argument store filled with addArg. One object serves
 * one thread at a time; objects cannot be copied. */
class QX_STRING_ABI CQxFormatter {
public:
    QX_EXPORT CQxFormatter();
    QX_EXPORT ~CQxFormatter();

    /** Replaces the output with `format` formatted with `count` texts of `args`. */
    QX_EXPORT void format(const char* format, int count, const char* const* args);

    /** mode <= 0: the output becomes a copy of `format`; mode > 0: it is `format`
     * formatted with the stored arguments. The output is then written to `file`
     * with fputs unless `file` is null, and kept. `format` must not be null. */
    QX_EXPORT void fprint(FILE* file, int mode, const char* format);
    QX_EXPORT void printf(const char* format);              /**< fprint(stdout, 0, format) */
    QX_EXPORT void sprintf(const char* format);             /**< fprint(null, 0, format) */
    QX_EXPORT void fprintf(FILE* file, const char* format); /**< fprint(file, 0, format) */

    /** Appends one number field (see safePrintNumber); false for a bad base. */
    QX_EXPORT bool printNumber(long value, int base, int width, int precision, int flags);
    /** Appends one text field (see safePrintString); the text's width in characters. */
    QX_EXPORT int printString(const char* text, int width, int precision, int flags);

    /** Appends one argument text (null is stored as the empty text). */
    QX_INLINE_EXPORT void addArg(const char* text)
    {
        if (text != nullptr) {
            m_args.append(text);
        }
        m_args.push_back('\0');
        ++m_argCount;
    }
    /** Empties the argument store. */
    QX_INLINE_EXPORT void clearArgs()
    {
        m_args.clear();
        m_argCount = 0;
    }

    /** The output of the last format or print call. */
    QX_INLINE_EXPORT const std::string& output() const { return m_output; }
    /** The output as a NUL-terminated string. */
    QX_INLINE_EXPORT const char* c_str() const { return m_output.c_str(); }
    /** The output's length in bytes. */
    QX_INLINE_EXPORT size_t size() const { return m_output.size(); }

    CQxFormatter(const CQxFormatter&) = delete;
    CQxFormatter& operator=(const CQxFormatter&) = delete;

private:
    friend class CQxCommandLineHelpPrinter;

    size_t m_argCount;
    std::string m_args; /**< each text followed by one NUL */
    std::string m_output;
    U_ICU_NAMESPACE::BreakIterator* m_iterator; /**< owned; may be null */
};

/** Prints option lists to standard output: the option in a column of
 * |optionColumn| characters (right-justified when positive, left-justified when
 * negative), the separator, then the description, wrapped at line-break
 * opportunities of the administrative locale with continuation lines under the
 * description. Widths count characters. One object serves one thread at a
 * time; any number of printers may wrap at once. */
class QX_STRING_ABI CQxCommandLineHelpPrinter {
public:
    /** Option column 0, no line feeds, empty prefix and separator. */
    QX_EXPORT CQxCommandLineHelpPrinter();
    /** A printer with the settings of set(). */
    QX_EXPORT CQxCommandLineHelpPrinter(int optionColumn, size_t lineFeeds, const char* prefix,
                                        const char* separator);
    QX_EXPORT ~CQxCommandLineHelpPrinter();

    /** Stores the option column (its magnitude the width, positive to right-
     * justify, negative to left-justify, 0 for none), the line feeds after each
     * entry, the prefix of every entry line and the separator between option and
     * description. A null prefix or separator reads as empty. */
    QX_EXPORT void set(int optionColumn, size_t lineFeeds, const char* prefix, const char* separator);

    /** formatOption without wrapping. */
    QX_EXPORT int64_t printOption(const char* option, const char* description, bool quote);

    /** Builds and prints one entry (an overlong option stands on a line of its
     * own, and the description, unquoted, follows on the next). Result: the
     * number of lines of the entry; a description dropped because no line-break
     * iterator is available counts 0. */
    QX_EXPORT int64_t formatOption(const char* option, const char* description, size_t width, bool quote);

    /** Appends `description` wrapped to `width` (UTF-16 units per line, at most 60
     * lines) without printing. Result: the number of lines appended; 0 when it
     * had to be wrapped and no line-break iterator is available (nothing appended). */
    QX_EXPORT int64_t formatDescription(const char* description, size_t width);

    /** Appends `lineFeeds` "\n", prints the entry built so far and empties it. */
    QX_EXPORT void flushBuffer(size_t lineFeeds);

    CQxCommandLineHelpPrinter(const CQxCommandLineHelpPrinter&) = delete;
    CQxCommandLineHelpPrinter& operator=(const CQxCommandLineHelpPrinter&) = delete;

private:
    CQxFormatter m_formatter;
    int m_optionColumn;
    std::string m_prefix;
    std::string m_separator;
    size_t m_lineFeeds;
};

#endif /* __cplusplus */

#endif
