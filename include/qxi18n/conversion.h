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
 * 4096 units or more live in a heap buffer. */
class CQxUTF8ToUTF16 : public CQxResultHolder<unsigned short> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxUTF8ToUTF16() {}
    /** Converts `utf8` at once; read the result from the object. */
    QX_INLINE_EXPORT explicit CQxUTF8ToUTF16(const char* utf8) { set(utf8, -1); }
    /** Converts `utf8` at once (the int is ignored). */
    QX_INLINE_EXPORT CQxUTF8ToUTF16(const char* utf8, int unused) { set(utf8, unused); }

    /** Converts the NUL-terminated `utf8` (the int is ignored). Returns the
     * result, or null for a null input or an unallocatable heap buffer; the
     * object is then empty. */
    QX_EXPORT unsigned short* set(const char* utf8, int unused);
};

/** UTF-8 to UTF-32 code points; ill-formed sequences become U+FFFD. Results of
 * 4096 code points or more live in a heap buffer. */
class CQxUTF8ToChar32 : public CQxResultHolder<int> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxUTF8ToChar32() {}
    /** Converts `utf8` at once; read the result from the object. */
    QX_INLINE_EXPORT explicit CQxUTF8ToChar32(const char* utf8) { set(utf8); }

    /** Returns the code points, or null (empty object) for a null input or an
     * unallocatable heap buffer. */
    QX_EXPORT int* set(const char* utf8);
};

/** UTF-16 (zero-terminated) to UTF-8; an unpaired surrogate becomes U+FFFD.
 * Results of more than 4096 bytes live in a heap buffer. */
class CQxUTF16ToUTF8 : public CQxResultHolder<char> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxUTF16ToUTF8() {}
    /** Converts `utf16` at once; read the result from the object. */
    QX_INLINE_EXPORT explicit CQxUTF16ToUTF8(const unsigned short* utf16) { set(utf16, -1); }
    /** Converts `utf16` at once (the int is ignored). */
    QX_INLINE_EXPORT CQxUTF16ToUTF8(const unsigned short* utf16, int unused) { set(utf16, unused); }

    /** Converts up to the first zero unit (the int is ignored). Returns the
     * UTF-8 text, or null (empty object) for a null input or an unallocatable
     * heap buffer. */
    QX_EXPORT const char* set(const unsigned short* utf16, int unused);
};

/** UTF-32 to UTF-8; surrogates, negative values and values above U+10FFFF become
 * U+FFFD. Results of more than 4096 bytes live in a heap buffer. */
class CQxChar32ToUTF8 : public CQxResultHolder<char> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxChar32ToUTF8() {}
    /** Converts `count` code points of `utf32` at once, as set does. */
    QX_INLINE_EXPORT CQxChar32ToUTF8(const int* utf32, unsigned long count) { set(utf32, count); }

    /** Converts `count` code points (taken as a 32-bit int; 0 or -1 means up to
     * the first zero). Returns the UTF-8 text, or null (empty object) for a null
     * input, a count below -1 as an int or an unallocatable heap buffer. */
    QX_EXPORT const char* set(const int* utf32, unsigned long count);
};

/** The calling thread's ICU converter for the encoding `name` (byte-exact: "UTF-8"
 * and "utf8" are two entries), opened once per thread and name with ICU's
 * default callbacks. Null for a null or empty name or one ICU cannot open; such
 * a name is not cached and is tried again. Owned by the thread's cache: use it
 * on the calling thread only and never close it. */
QX_EXPORT UConverter* GetConverter(const char* name);

/** Text in a named encoding to UTF-8. Bytes illegal in the encoding become the
 * converter's substitution character. The input ends at its first zero byte, so
 * encodings whose text holds zero bytes (UTF-16, UTF-32) cannot be read. Results
 * of more than 4096 bytes live in a heap buffer. The converter is the
 * constructing thread's: use the object on that thread only. */
class CQxToUTF8 : public CQxResultHolder<char> {
public:
    /** An empty holder for text in `encoding` (null or unknown: every set fails). */
    QX_INLINE_EXPORT explicit CQxToUTF8(const char* encoding) : m_converter(GetConverter(encoding)) {}
    /** Converts `text` from `encoding` at once; read the result from the object. */
    QX_INLINE_EXPORT CQxToUTF8(const char* text, const char* encoding) : m_converter(GetConverter(encoding)) { set(text); }

    /** Returns the UTF-8 text, or null (empty object) for a null text, an object
     * without a converter, an ICU error or an unallocatable heap buffer. */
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
    /** An empty holder for results in `encoding` (null or unknown: every set fails). */
    QX_INLINE_EXPORT explicit CQxFromUTF8(const char* encoding) : m_converter(GetConverter(encoding)) {}
    /** Converts `utf8` to `encoding` at once; read the result from the object. */
    QX_INLINE_EXPORT CQxFromUTF8(const char* utf8, const char* encoding) : m_converter(GetConverter(encoding)) { set(utf8); }

    /** Returns the text in the object's encoding followed by one zero byte, or
     * null (empty object) for a null text, an object without a converter, an
     * ICU error or an unallocatable heap buffer. */
    QX_EXPORT const char* set(const char* utf8);

protected:
    UConverter* m_converter;  ///< borrowed from the thread's cache; may be null
};

/** Text in the process's default encoding (QxGetDefaultEncoding) to UTF-8. */
class CQxNativeToUTF8 : public CQxToUTF8 {
public:
    /** An empty holder. */
    QX_EXPORT CQxNativeToUTF8();
    /** Converts `text` at once; read the result from the object. */
    QX_EXPORT explicit CQxNativeToUTF8(const char* text);
};

/** UTF-8 to the process's default encoding (QxGetDefaultEncoding); characters
 * it lacks become its substitution bytes. */
class CQxUTF8ToNative : public CQxFromUTF8 {
public:
    /** An empty holder. */
    QX_EXPORT CQxUTF8ToNative();
    /** Converts `utf8` at once; read the result from the object. */
    QX_EXPORT explicit CQxUTF8ToNative(const char* utf8);
};

/** UTF-8 in upper case: full case mapping (the sharp s becomes SS) with the
 * language rules of ICU's default locale (Turkish dotted capital I) as it was
 * at the thread's first case mapping, through the calling thread's case map. Results of 4096 bytes or more live in a heap
 * buffer. */
class CQxUTF8ToUpper : public CQxResultHolder<char> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxUTF8ToUpper() {}
    /** Maps `utf8` at once; read the result from the object. */
    QX_INLINE_EXPORT explicit CQxUTF8ToUpper(const char* utf8) { set(utf8); }

    /** Returns the upper-case text, or null (empty object) for a null text, no
     * case map, an ICU error or an unallocatable heap buffer. */
    QX_EXPORT const char* set(const char* utf8);
};

/** UTF-8 in lower case: full case mapping (a final capital sigma becomes the
 * final small sigma) with the language rules of ICU's default locale at the
 * thread's first case mapping, through the calling thread's case map. Results
 * of 4096 bytes or more live in a heap buffer. */
class CQxUTF8ToLower : public CQxResultHolder<char> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxUTF8ToLower() {}
    /** Maps `utf8` at once; read the result from the object. */
    QX_INLINE_EXPORT explicit CQxUTF8ToLower(const char* utf8) { set(utf8); }

    /** Returns the lower-case text, or null (empty object) for a null text, no
     * case map, an ICU error or an unallocatable heap buffer. */
    QX_EXPORT const char* set(const char* utf8);
};

/** The escape of one code point: backslash, u and four upper-case hexadecimal
 * digits for values up to 0xFFFF (taken as unsigned 32-bit), else backslash, U
 * and eight. size() is the escape's length, 6 or 10. Never uses the heap. */
class CQxUnicodeEscape : public CQxResultHolder<char> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxUnicodeEscape() {}

    /** Returns the escape; never fails. Any value is written, surrogates and
     * negative values included (-1 gives `\UFFFFFFFF`). */
    QX_EXPORT const char* set(int codePoint);
};

/** One escape (`\uXXXX` or `\UXXXXXXXX`, hexadecimal digits in either case) read
 * from the start of a text, as UTF-8. size() is the UTF-8 length. Never uses
 * the heap. */
class CQxUnicodeUnescape : public CQxResultHolder<char> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxUnicodeUnescape() {}

    /** Returns the escaped character in UTF-8; `consumed` receives the escape's
     * byte count (6 or 10). A text that does not begin with a complete escape,
     * or a null text, gives the empty text and consumed 0; nothing past the
     * text's NUL is read. An escape of a value not above zero (as a signed
     * 32-bit number) gives the empty text; a surrogate or a value above
     * U+10FFFF gives U+FFFD. Never null. */
    QX_EXPORT const char* set(const char* text, unsigned long& consumed);

    /** The value of at most `maximum` hexadecimal digits at `digits`, as a 32-bit
     * int (eight digits from 8 on are negative); `count` receives the number of
     * digits read, which stops at the first other character. */
    QX_EXPORT int convertFromHexEscape(const char* digits, unsigned long maximum, unsigned long& count);
};

#endif
