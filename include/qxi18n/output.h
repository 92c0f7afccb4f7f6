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

/** \name Format flags
 * Flag bits of a format directive, shared by the engine, the renderers and the
 * formatter object. */
/** @{ */
#define QX_FMT_ZERO 0x01   /**< pad numbers with zeros instead of spaces */
#define QX_FMT_PLUS 0x02   /**< "+" before a non-negative signed number */
#define QX_FMT_SPACE 0x04  /**< " " before a non-negative signed number */
#define QX_FMT_SIGNED 0x08 /**< the number is signed */
#define QX_FMT_LEFT 0x10   /**< left-justify: spaces on the right; wins over QX_FMT_ZERO */
#define QX_FMT_ALT 0x20    /**< radix prefix: "0x", "0X", "0b" or "0" */
#define QX_FMT_UPPER 0x40  /**< upper-case digits and prefix letter */
/** @} */

/** \cond INTERNAL */
/** \internal The bounded sink of the format engine: writes into a caller's array
 * of `capacity` bytes and never past its last byte, which stays reserved for the
 * terminating NUL. `remaining` is capacity minus the bytes offered so far
 * (negative once output was cut; it stops at INT_MIN rather than wrap, and a
 * capacity above INT_MAX counts as INT_MAX); the array holds the first
 * min(offered, capacity - 1) bytes. The sink writes no NUL itself. Callers use
 * safe_snprintf_impl(), which sets one up. */
struct QX_EXPORT FixedSizeBuffer {
    char* start;     /**< the caller's array */
    size_t capacity; /**< its size in bytes, the terminating NUL's byte included */
    char* cursor;    /**< where the next byte goes */
    int remaining;   /**< capacity minus the bytes offered so far; negative once cut */
};
/** \endcond */

/** The format engine, instanced for std::string (growable: emptied, then
 * appended to) and FixedSizeBuffer (bounded: cursor and remaining reset). Each
 * directive takes the next of the `count` texts of `args`; a directive past
 * them shows as "%" and its letter, a null argument as "<null>".
 * \tparam Sink std::string or FixedSizeBuffer
 * \param iterator a character break iterator, moved during the call, that makes
 *        widths and precisions of text fields count characters; null: bytes
 * \param sink where the output goes
 * \param format the format, not null
 * \param count the number of texts in `args`
 * \param args the argument texts; entries may be null
 * \throws std::bad_alloc from the std::string instance when the string cannot
 *         grow; the FixedSizeBuffer instance never throws */
template <class Sink>
QX_EXPORT void safesnprintf(U_ICU_NAMESPACE::BreakIterator* iterator, Sink& sink, const char* format, int count,
                            const char* const* args);

/** Formats into a caller's buffer, with snprintf's rules for the buffer and the
 * result; widths count bytes. Allocates nothing, needs no ICU and never throws.
 * \param buffer the buffer, or null to measure only
 * \param size its size in bytes (a null buffer counts as size 0); the output is
 *        always NUL-terminated when size > 0 and cut at a byte position
 * \param format the format
 * \param count the number of texts in `args`
 * \param args the argument texts; entries may be null
 * \return the length of the complete output (>= size when it was cut); -1 for
 *         a null format, with the buffer untouched; -1 with errno EOVERFLOW
 *         when the complete output is longer than INT_MAX bytes, the buffer
 *         then holding what fitted, terminated */
QX_EXPORT int safe_snprintf_impl(char* buffer, size_t size, const char* format, int count, const char* const* args);

/** Formats, with widths in bytes, and writes the text to a stream with fputs.
 * \param file the stream; null writes nothing
 * \param format the format
 * \param count the number of texts in `args`
 * \param args the argument texts; entries may be null
 * \return the text's length in bytes, whether or not it was written; -1 for a
 *         null format (stream errors are not reported); -1 with errno
 *         EOVERFLOW, nothing written, for a text longer than INT_MAX bytes
 * \throws std::bad_alloc when memory for the text runs out */
QX_EXPORT int safe_fprintf_impl(FILE* file, const char* format, int count, const char* const* args);

/** Appends one number field. Instanced for std::string and FixedSizeBuffer.
 * \tparam Sink std::string or FixedSizeBuffer
 * \param sink where the field goes
 * \param value the number; without QX_FMT_SIGNED its 64 bits are read as
 *        unsigned
 * \param base 2 to 16
 * \param width the field width (-1: absent)
 * \param precision the least number of digits (-1: absent)
 * \param flags QX_FMT_* bits
 * \return true; false, nothing written, for a base outside 2 to 16
 * \throws std::bad_alloc from the std::string instance when the string cannot
 *         grow; the FixedSizeBuffer instance never throws */
template <class Sink>
QX_EXPORT bool safePrintNumber(Sink& sink, long long value, int base, int width, int precision, int flags);

/** Appends one text field: `text` padded with spaces to `width` (on the left,
 * or on the right with QX_FMT_LEFT) and cut to `precision` characters.
 * Instanced for std::string.
 * \tparam Sink std::string
 * \param iterator a character break iterator, moved during the call, whose
 *        boundaries are the characters; null: bytes
 * \param sink where the field goes
 * \param text UTF-8, or null (writes nothing)
 * \param width the field width in characters (-1: absent)
 * \param precision the most characters shown (-1: absent)
 * \param flags QX_FMT_LEFT, or 0 (other bits are ignored)
 * \return the width of the whole text in characters; 0 for a null text
 * \throws std::bad_alloc when the string cannot grow */
template <class Sink>
QX_EXPORT int safePrintString(U_ICU_NAMESPACE::BreakIterator* iterator, Sink& sink, const char* text, int width,
                              int precision, int flags);

/** Writes the decimal text of a number: no sign, no leading zeros. Never
 * throws.
 * \param value the number
 * \param out receives the digits and a NUL; must hold 21 bytes */
QX_EXPORT void number2string(unsigned long long value, char* out);

class QX_STRING_ABI CQxCommandLineHelpPrinter;

/** The object form of the engine: text widths count user-perceived characters
 * (an en_US character break iterator; bytes when ICU could not create it). It
 * owns its output and an argument store filled with addArg(). One object serves
 * one thread at a time; objects cannot be copied. Members that change the
 * output or the store throw std::bad_alloc when a string cannot grow. */
class QX_STRING_ABI CQxFormatter {
public:
    /** An empty output and argument store, with the character iterator. Never
     * throws. */
    QX_EXPORT CQxFormatter();
    /** Releases the iterator. Never throws. */
    QX_EXPORT ~CQxFormatter();

    /** Replaces the output with a formatted text; the argument store is not used.
     * \param format the format, not null
     * \param count the number of texts in `args`
     * \param args the argument texts; entries may be null
     * \throws std::bad_alloc when the output cannot grow */
    QX_EXPORT void format(const char* format, int count, const char* const* args);

    /** Replaces the output and writes it to `file` with fputs (stream errors are
     * not reported); the output is kept.
     * \param file the stream; null writes nothing
     * \param mode <= 0: the output is a copy of `format`, unformatted; > 0: it is
     *        `format` formatted with the stored arguments
     * \param format the format, not null
     * \throws std::bad_alloc when memory for the output runs out */
    QX_EXPORT void fprint(FILE* file, int mode, const char* format);
    /** fprint(stdout, 0, format): prints `format` unformatted.
     * \param format the text, not null
     * \throws std::bad_alloc as fprint() does */
    QX_EXPORT void printf(const char* format);
    /** fprint(null, 0, format): the output becomes a copy of `format`.
     * \param format the text, not null
     * \throws std::bad_alloc as fprint() does */
    QX_EXPORT void sprintf(const char* format);
    /** fprint(file, 0, format): writes `format` unformatted.
     * \param file the stream; null writes nothing
     * \param format the text, not null
     * \throws std::bad_alloc as fprint() does */
    QX_EXPORT void fprintf(FILE* file, const char* format);

    /** Appends one number field to the output, as safePrintNumber() renders it.
     * \param value the number
     * \param base 2 to 16
     * \param width the field width (-1: absent)
     * \param precision the least number of digits (-1: absent)
     * \param flags QX_FMT_* bits
     * \return true; false, nothing appended, for a base outside 2 to 16
     * \throws std::bad_alloc when the output cannot grow */
    QX_EXPORT bool printNumber(long value, int base, int width, int precision, int flags);
    /** Appends one text field to the output, as safePrintString() renders it
     * with the object's iterator.
     * \param text UTF-8, or null (appends nothing)
     * \param width the field width in characters (-1: absent)
     * \param precision the most characters shown (-1: absent)
     * \param flags QX_FMT_LEFT, or 0
     * \return the width of the whole text in characters; 0 for a null text
     * \throws std::bad_alloc when the output cannot grow */
    QX_EXPORT int printString(const char* text, int width, int precision, int flags);

    /** Appends one argument text to the store, for fprint() with a positive mode.
     * \param text the text; null is stored as the empty text
     * \throws std::bad_alloc when the store cannot grow */
    QX_INLINE_EXPORT void addArg(const char* text)
    {
        if (text != nullptr) {
            m_args.append(text);
        }
        m_args.push_back('\0');
        ++m_argCount;
    }
    /** Empties the argument store. Never throws. */
    QX_INLINE_EXPORT void clearArgs()
    {
        m_args.clear();
        m_argCount = 0;
    }

    /** The output. Never throws.
     * \return the output of the last format or print call, with the fields
     *         appended since */
    QX_INLINE_EXPORT const std::string& output() const { return m_output; }
    /** The output as a C string. Never throws.
     * \return the output, NUL-terminated; valid until the next call that
     *         changes it */
    QX_INLINE_EXPORT const char* c_str() const { return m_output.c_str(); }
    /** The output's length. Never throws. \return the output's length in bytes */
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
 * description. The column and the continuation indent are held to 65535
 * characters, the widest terminal line. Widths count characters. One object
 * serves one thread at a time; any number of printers may wrap at once.
 * Members that build text throw std::bad_alloc when memory runs out; output
 * errors are not reported. */
class QX_STRING_ABI CQxCommandLineHelpPrinter {
public:
    /** Option column 0, no line feeds, empty prefix and separator. Never throws. */
    QX_EXPORT CQxCommandLineHelpPrinter();
    /** A printer with the settings of set().
     * \param optionColumn as for set()
     * \param lineFeeds as for set()
     * \param prefix as for set()
     * \param separator as for set()
     * \throws std::bad_alloc when the settings cannot be copied */
    QX_EXPORT CQxCommandLineHelpPrinter(int optionColumn, size_t lineFeeds, const char* prefix, const char* separator);
    /** Destroys the printer. Never throws. */
    QX_EXPORT ~CQxCommandLineHelpPrinter();

    /** Stores the settings of every following entry.
     * \param optionColumn its magnitude is the option column's width; positive
     *        right-justifies, negative left-justifies, 0 puts every option on a
     *        line of its own
     * \param lineFeeds the line feeds after each entry
     * \param prefix the start of every entry line; null reads as empty
     * \param separator what stands between option and description; null reads
     *        as empty
     * \throws std::bad_alloc when the texts cannot be copied */
    QX_EXPORT void set(int optionColumn, size_t lineFeeds, const char* prefix, const char* separator);

    /** formatOption() without wrapping: the description as it is.
     * \param option as for formatOption()
     * \param description as for formatOption()
     * \param quote as for formatOption()
     * \return the number of lines of the entry: 1, or 2 for an overlong option
     * \throws std::bad_alloc when memory for the entry runs out */
    QX_EXPORT int64_t printOption(const char* option, const char* description, bool quote);

    /** Builds and prints one entry: an overlong option (or one that fills its
     * column with no separator) stands on a line of its own, and the
     * description, unquoted, follows on the next.
     * \param option the option text, or null (the column and the separator stay
     *        blank)
     * \param description UTF-8, or null (none)
     * \param width the description's width in UTF-16 units per line;
     *        SIZE_MAX: no wrapping
     * \param quote put the description in double quotes
     * \return the number of lines of the entry; a description dropped because no
     *         line-break iterator is available counts 0
     * \throws std::bad_alloc when memory for the entry runs out */
    QX_EXPORT int64_t formatOption(const char* option, const char* description, size_t width, bool quote);

    /** Appends a description to the entry being built, without printing:
     * unchanged when it fits, else wrapped, continuation lines indented under
     * the description.
     * \param description UTF-8, or null (nothing)
     * \param width the width in UTF-16 units per line (at most 60 lines; the
     *        last one then runs to the end)
     * \return the number of lines appended (1 for null); 0 when it had to be
     *         wrapped and no line-break iterator is available (nothing appended)
     * \throws std::bad_alloc when memory for the lines runs out */
    QX_EXPORT int64_t formatDescription(const char* description, size_t width);

    /** Appends line feeds, prints the entry built so far to standard output and
     * empties it.
     * \param lineFeeds the number of line feeds to append
     * \throws std::bad_alloc when the line feeds cannot be appended */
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
