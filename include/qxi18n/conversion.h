/** \file
 * qxi18n text conversion: result holders that convert between UTF-8, UTF-16,
 * UTF-32 and the encodings ICU knows by name, change case and write and read
 * Unicode escapes; the per-thread converter cache. */
#ifndef QXI18N_CONVERSION_H
#define QXI18N_CONVERSION_H

#include <qxi18n/export.h>
#include <qxi18n/resultholder.h>

#include <unicode/ucnv.h>

/** UTF-8 to UTF-16. Each ill-formed UTF-8 sequence becomes U+FFFD. Results of
 * 4096 units or more live in a heap buffer. No member throws. */
class CQxUTF8ToUTF16 : public CQxResultHolder<unsigned short> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxUTF8ToUTF16() {}
    /** Converts at once, as set() does; read the result from the object.
     * Never throws.
     * \param utf8 NUL-terminated UTF-8; null leaves the holder empty */
    QX_INLINE_EXPORT explicit CQxUTF8ToUTF16(const char* utf8) { set(utf8, -1); }
    /** Converts at once, as set() does. Never throws.
     * \param utf8 NUL-terminated UTF-8; null leaves the holder empty
     * \param unused ignored */
    QX_INLINE_EXPORT CQxUTF8ToUTF16(const char* utf8, int unused) { set(utf8, unused); }

    /** Replaces the result with the UTF-16 form of `utf8`. Never throws.
     * \param utf8 NUL-terminated UTF-8, or null
     * \param unused ignored: the input always ends at its NUL
     * \return the result, zero-terminated (size() code units); null, the holder
     *         empty, for a null input, an input of 2^31 - 1 bytes or more, or a
     *         heap buffer that cannot be allocated */
    QX_EXPORT unsigned short* set(const char* utf8, int unused);
};

/** UTF-8 to UTF-32 code points; each ill-formed sequence becomes U+FFFD.
 * Results of 4096 code points or more live in a heap buffer. No member throws. */
class CQxUTF8ToChar32 : public CQxResultHolder<int> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxUTF8ToChar32() {}
    /** Converts at once, as set() does; read the result from the object.
     * Never throws.
     * \param utf8 NUL-terminated UTF-8; null leaves the holder empty */
    QX_INLINE_EXPORT explicit CQxUTF8ToChar32(const char* utf8) { set(utf8); }

    /** Replaces the result with the code points of `utf8`. Never throws.
     * \param utf8 NUL-terminated UTF-8, or null
     * \return the code points, zero-terminated (size() of them); null, the holder
     *         empty, for a null input, an input of 2^31 - 1 bytes or more, or a
     *         heap buffer that cannot be allocated */
    QX_EXPORT int* set(const char* utf8);
};

/** UTF-16 (zero-terminated) to UTF-8; an unpaired surrogate becomes U+FFFD.
 * Results of more than 4096 bytes live in a heap buffer. No member throws. */
class CQxUTF16ToUTF8 : public CQxResultHolder<char> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxUTF16ToUTF8() {}
    /** Converts at once, as set() does; read the result from the object.
     * Never throws.
     * \param utf16 UTF-16 ending at a zero unit; null leaves the holder empty */
    QX_INLINE_EXPORT explicit CQxUTF16ToUTF8(const unsigned short* utf16) { set(utf16, -1); }
    /** Converts at once, as set() does. Never throws.
     * \param utf16 UTF-16 ending at a zero unit; null leaves the holder empty
     * \param unused ignored */
    QX_INLINE_EXPORT CQxUTF16ToUTF8(const unsigned short* utf16, int unused) { set(utf16, unused); }

    /** Replaces the result with the UTF-8 form of `utf16`. Never throws.
     * \param utf16 UTF-16 code units up to the first zero unit, or null
     * \param unused ignored: the input always ends at its zero unit
     * \return the UTF-8 text, NUL-terminated (size() bytes; a result of exactly
     *         4096 bytes stays inline); null, the holder empty, for a null
     *         input, an input of 2^31 - 1 units or more, or a heap buffer that
     *         cannot be allocated */
    QX_EXPORT const char* set(const unsigned short* utf16, int unused);
};

/** UTF-32 to UTF-8; surrogates, negative values and values above U+10FFFF become
 * U+FFFD. Results of more than 4096 bytes live in a heap buffer. No member
 * throws. */
class CQxChar32ToUTF8 : public CQxResultHolder<char> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxChar32ToUTF8() {}
    /** Converts at once, as set() does; read the result from the object.
     * Never throws.
     * \param utf32 code points; null leaves the holder empty
     * \param count the number of code points, as for set() */
    QX_INLINE_EXPORT CQxChar32ToUTF8(const int* utf32, unsigned long count) { set(utf32, count); }

    /** Replaces the result with the UTF-8 form of the code points. Never throws.
     * \param utf32 code points, or null
     * \param count how many, taken as a 32-bit int: 0 or -1 means up to the
     *        first zero code point
     * \return the UTF-8 text, NUL-terminated (size() bytes); null, the holder
     *         empty, for a null input, a count below -1 as an int, or a heap
     *         buffer that cannot be allocated */
    QX_EXPORT const char* set(const int* utf32, unsigned long count);
};

/** The calling thread's ICU converter for an encoding, opened once per thread
 * and name (byte-exact: "UTF-8" and "utf8" are two entries) with ICU's default
 * callbacks.
 * \param name an encoding name ICU knows
 * \return the converter, owned by the thread's cache: use it on the calling
 *         thread only and never close it. Null for a null or empty name or one
 *         ICU cannot open; such a name is not cached and is tried again.
 * \throws std::bad_alloc when memory for the thread's cache map or entry runs
 *         out */
QX_EXPORT UConverter* GetConverter(const char* name);

/** Text in a named encoding to UTF-8. Bytes illegal in the encoding become the
 * converter's substitution character. The input ends at its first zero byte, so
 * encodings whose text holds zero bytes (UTF-16, UTF-32) cannot be read. Results
 * of more than 4096 bytes live in a heap buffer. The converter is the
 * constructing thread's: use the object on that thread only. */
class CQxToUTF8 : public CQxResultHolder<char> {
public:
    /** An empty holder bound to the thread's converter for `encoding`.
     * \param encoding the encoding name; null or one ICU cannot open makes
     *        every set() fail
     * \throws std::bad_alloc as GetConverter() does */
    QX_INLINE_EXPORT explicit CQxToUTF8(const char* encoding) : m_converter(GetConverter(encoding)) {}
    /** Converts at once, as set() does; read the result from the object.
     * \param text the text in `encoding`, ending at its first zero byte
     * \param encoding the encoding name, as for CQxToUTF8(const char*)
     * \throws std::bad_alloc as GetConverter() does */
    QX_INLINE_EXPORT CQxToUTF8(const char* text, const char* encoding) : m_converter(GetConverter(encoding))
    {
        set(text);
    }

    /** Replaces the result with the UTF-8 form of `text`. Never throws.
     * \param text the text in the object's encoding, ending at its first zero
     *        byte; may be null
     * \return the UTF-8 text, NUL-terminated (size() bytes); null, the holder
     *         empty, for a null text, an object without a converter, a text of
     *         2^31 - 1 bytes or more, an ICU error or a buffer that cannot be
     *         allocated */
    QX_EXPORT const char* set(const char* text);

protected:
    UConverter* m_converter;  ///< borrowed from the thread's cache; may be null
};

/** UTF-8 to a named encoding. Ill-formed UTF-8 becomes U+FFFD and characters the
 * encoding lacks become its substitution bytes. The result may hold zero bytes
 * (UTF-16BE): read it through size(). Results of 4096 bytes or more live in a
 * heap buffer. The converter is the constructing thread's: use the object on
 * that thread only. */
class CQxFromUTF8 : public CQxResultHolder<char> {
public:
    /** An empty holder bound to the thread's converter for `encoding`.
     * \param encoding the encoding name; null or one ICU cannot open makes
     *        every set() fail
     * \throws std::bad_alloc as GetConverter() does */
    QX_INLINE_EXPORT explicit CQxFromUTF8(const char* encoding) : m_converter(GetConverter(encoding)) {}
    /** Converts at once, as set() does; read the result from the object.
     * \param utf8 NUL-terminated UTF-8
     * \param encoding the encoding name, as for CQxFromUTF8(const char*)
     * \throws std::bad_alloc as GetConverter() does */
    QX_INLINE_EXPORT CQxFromUTF8(const char* utf8, const char* encoding) : m_converter(GetConverter(encoding))
    {
        set(utf8);
    }

    /** Replaces the result with `utf8` in the object's encoding. Never throws.
     * \param utf8 NUL-terminated UTF-8, or null
     * \return the encoded text followed by one zero byte (size() bytes, which may
     *         include zero bytes); null, the holder empty, for a null text, an
     *         object without a converter, a text of 2^31 - 1 bytes or more, an
     *         ICU error or a buffer that cannot be allocated */
    QX_EXPORT const char* set(const char* utf8);

protected:
    UConverter* m_converter;  ///< borrowed from the thread's cache; may be null
};

/** Text in the process's default encoding (QxGetDefaultEncoding()) to UTF-8;
 * set() as in CQxToUTF8. */
class CQxNativeToUTF8 : public CQxToUTF8 {
public:
    /** An empty holder bound to the thread's converter for the default encoding.
     * \throws std::bad_alloc as GetConverter() does */
    QX_EXPORT CQxNativeToUTF8();
    /** Converts at once, as set() does; read the result from the object.
     * \param text the text in the default encoding, ending at its first zero
     *        byte; null leaves the holder empty
     * \throws std::bad_alloc as GetConverter() does */
    QX_EXPORT explicit CQxNativeToUTF8(const char* text);
};

/** UTF-8 to the process's default encoding (QxGetDefaultEncoding()); characters
 * it lacks become its substitution bytes. set() as in CQxFromUTF8. */
class CQxUTF8ToNative : public CQxFromUTF8 {
public:
    /** An empty holder bound to the thread's converter for the default encoding.
     * \throws std::bad_alloc as GetConverter() does */
    QX_EXPORT CQxUTF8ToNative();
    /** Converts at once, as set() does; read the result from the object.
     * \param utf8 NUL-terminated UTF-8; null leaves the holder empty
     * \throws std::bad_alloc as GetConverter() does */
    QX_EXPORT explicit CQxUTF8ToNative(const char* utf8);
};

/** UTF-8 in upper case: full case mapping (the sharp s becomes SS) with the
 * language rules of ICU's default locale (Turkish dotted capital I) as it was
 * at the thread's first case mapping, through the calling thread's case map.
 * Results of 4096 bytes or more live in a heap buffer. No member throws. */
class CQxUTF8ToUpper : public CQxResultHolder<char> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxUTF8ToUpper() {}
    /** Maps at once, as set() does; read the result from the object. Never
     * throws.
     * \param utf8 NUL-terminated UTF-8; null leaves the holder empty */
    QX_INLINE_EXPORT explicit CQxUTF8ToUpper(const char* utf8) { set(utf8); }

    /** Replaces the result with the upper case of `utf8`. Never throws.
     * \param utf8 NUL-terminated UTF-8 (ill-formed bytes are copied unchanged),
     *        or null
     * \return the upper-case text, NUL-terminated (size() bytes); null, the
     *         holder empty, for a null text, a text of 2^31 - 1 bytes or more,
     *         no case map, an ICU error or a heap buffer that cannot be
     *         allocated */
    QX_EXPORT const char* set(const char* utf8);
};

/** UTF-8 in lower case: full case mapping (a final capital sigma becomes the
 * final small sigma) with the language rules of ICU's default locale as it was
 * at the thread's first case mapping, through the calling thread's case map.
 * Results of 4096 bytes or more live in a heap buffer. No member throws. */
class CQxUTF8ToLower : public CQxResultHolder<char> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxUTF8ToLower() {}
    /** Maps at once, as set() does; read the result from the object. Never
     * throws.
     * \param utf8 NUL-terminated UTF-8; null leaves the holder empty */
    QX_INLINE_EXPORT explicit CQxUTF8ToLower(const char* utf8) { set(utf8); }

    /** Replaces the result with the lower case of `utf8`. Never throws.
     * \param utf8 NUL-terminated UTF-8 (ill-formed bytes are copied unchanged),
     *        or null
     * \return the lower-case text, NUL-terminated (size() bytes); null, the
     *         holder empty, for a null text, a text of 2^31 - 1 bytes or more,
     *         no case map, an ICU error or a heap buffer that cannot be
     *         allocated */
    QX_EXPORT const char* set(const char* utf8);
};

/** The escape of one code point: backslash, u and four upper-case hexadecimal
 * digits for values up to 0xFFFF (taken as unsigned 32-bit), else backslash, U
 * and eight. size() is the escape's length, 6 or 10. Never uses the heap; no
 * member throws. */
class CQxUnicodeEscape : public CQxResultHolder<char> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxUnicodeEscape() {}

    /** Replaces the result with the escape of `codePoint`. Never fails and never
     * throws.
     * \param codePoint any value, surrogates and negative values included
     *        (-1 gives `\UFFFFFFFF`)
     * \return the escape, NUL-terminated: `\uXXXX` or `\UXXXXXXXX` */
    QX_EXPORT const char* set(int codePoint);
};

/** One escape (`\uXXXX` or `\UXXXXXXXX`, hexadecimal digits in either case) read
 * from the start of a text, as UTF-8. size() is the UTF-8 length. Never uses
 * the heap; no member throws. */
class CQxUnicodeUnescape : public CQxResultHolder<char> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxUnicodeUnescape() {}

    /** Replaces the result with the character of the escape at the start of
     * `text`; nothing past the text's NUL is read. Never throws.
     * \param text the text, or null (read as one without an escape)
     * \param consumed receives the escape's byte count, 6 or 10; 0 when the text
     *        does not begin with a complete escape
     * \return the character in UTF-8, NUL-terminated; never null. The empty
     *         text for no complete escape and for an escape of a value not above
     *         zero as a signed 32-bit number (consumed still 6 or 10); U+FFFD for
     *         a surrogate or a value above U+10FFFF */
    QX_EXPORT const char* set(const char* text, unsigned long& consumed);

    /** Reads hexadecimal digits (either case) up to the first other character.
     * Uses no member data. Never throws.
     * \param digits the digits, or null (none)
     * \param maximum the most digits to read
     * \param count receives the number of digits read
     * \return their value as a 32-bit int (eight digits from 8 on are
     *         negative); 0 when none was read */
    QX_EXPORT int convertFromHexEscape(const char* digits, unsigned long maximum, unsigned long& count);
};

#endif
