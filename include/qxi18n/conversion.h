/* qxi18n text conversion: result holders that convert between UTF-8, UTF-16
 * and UTF-32, and the allocation pair behind their heap buffers. */
#ifndef QXI18N_CONVERSION_H
#define QXI18N_CONVERSION_H

#include <qxi18n/export.h>

#include <string.h>

/* malloc(count * size), or null when memory is exhausted or the product
 * overflows. Release with freeDynamicBuffer. */
QX_EXPORT void* allocDynamicBuffer(unsigned long count, unsigned long size);
QX_EXPORT void freeDynamicBuffer(void* buffer);

struct QxResultHolderAccess;

/* The result-holder pattern shared by every conversion class and by the
 * environment readers: the result lives in an inline array of N elements and
 * moves to a heap buffer from allocDynamicBuffer when it does not fit.
 *
 * c_str() is the current result (the heap buffer when in use, else the inline
 * array), always followed by a zero element: an empty or failed holder reads as
 * an empty string, never as null. size() is the result's length in elements,
 * without the terminator. A UTF-8 result of exactly N bytes stays inline; the
 * heap-in-use flag that follows the array is then its terminating zero byte.
 *
 * Copies own their own buffer; a copy whose buffer cannot be allocated is empty. */
template <typename T, int N = 4096>
class CQxResultHolder {
public:
    const T* c_str() const { return m_onHeap ? m_heap : m_inline; }
    int size() const { return m_length; }

protected:
    CQxResultHolder() : m_onHeap(false), m_heap(0), m_length(0) { m_inline[0] = 0; }
    ~CQxResultHolder()
    {
        if (m_onHeap) {
            freeDynamicBuffer(m_heap);
        }
    }

    CQxResultHolder(const CQxResultHolder& other) : m_onHeap(false), m_heap(0), m_length(0)
    {
        m_inline[0] = 0;
        copyFrom(other);
    }
    CQxResultHolder& operator=(const CQxResultHolder& other)
    {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }

    /* Releases the heap buffer and leaves the holder empty. */
    void clear()
    {
        if (m_onHeap) {
            freeDynamicBuffer(m_heap);
        }
        m_onHeap = false;
        m_heap = 0;
        m_inline[0] = 0;
        m_length = 0;
    }

private:
    friend struct QxResultHolderAccess;

    void copyFrom(const CQxResultHolder& other)
    {
        if (other.m_onHeap) {
            T* heap = static_cast<T*>(allocDynamicBuffer(static_cast<unsigned long>(other.m_length) + 1, sizeof(T)));
            if (heap == 0) {
                return;
            }
            memcpy(heap, other.m_heap, (static_cast<size_t>(other.m_length) + 1) * sizeof(T));
            m_heap = heap;
            m_onHeap = true;
        } else {
            size_t count = static_cast<size_t>(other.m_length) + 1;
            memcpy(m_inline, other.m_inline, (count < static_cast<size_t>(N) ? count : N) * sizeof(T));
        }
        m_length = other.m_length;
    }

protected:
    T m_inline[N];
    bool m_onHeap;
    T* m_heap;
    int m_length;
};

/* UTF-8 to UTF-16. Each ill-formed UTF-8 sequence becomes U+FFFD. Results of
 * 4096 units or more live in a heap buffer. */
class CQxUTF8ToUTF16 : public CQxResultHolder<unsigned short> {
public:
    CQxUTF8ToUTF16() {}
    explicit CQxUTF8ToUTF16(const char* utf8) { set(utf8, -1); }
    CQxUTF8ToUTF16(const char* utf8, int unused) { set(utf8, unused); }

    /* Converts the NUL-terminated `utf8` (the int is ignored). Returns the
     * result, or null for a null input or an unallocatable heap buffer; the
     * object is then empty. */
    QX_EXPORT unsigned short* set(const char* utf8, int unused);
};

/* UTF-8 to UTF-32 code points; ill-formed sequences become U+FFFD. Results of
 * 4096 code points or more live in a heap buffer. */
class CQxUTF8ToChar32 : public CQxResultHolder<int> {
public:
    CQxUTF8ToChar32() {}
    explicit CQxUTF8ToChar32(const char* utf8) { set(utf8); }

    /* Returns the code points, or null (empty object) for a null input or an
     * unallocatable heap buffer. */
    QX_EXPORT int* set(const char* utf8);
};

/* UTF-16 (zero-terminated) to UTF-8; an unpaired surrogate becomes U+FFFD.
 * Results of more than 4096 bytes live in a heap buffer. */
class CQxUTF16ToUTF8 : public CQxResultHolder<char> {
public:
    CQxUTF16ToUTF8() {}
    explicit CQxUTF16ToUTF8(const unsigned short* utf16) { set(utf16, -1); }
    CQxUTF16ToUTF8(const unsigned short* utf16, int unused) { set(utf16, unused); }

    /* Converts up to the first zero unit (the int is ignored). Returns the
     * UTF-8 text, or null (empty object) for a null input or an unallocatable
     * heap buffer. */
    QX_EXPORT const char* set(const unsigned short* utf16, int unused);
};

/* UTF-32 to UTF-8; surrogates, negative values and values above U+10FFFF become
 * U+FFFD. Results of more than 4096 bytes live in a heap buffer. */
class CQxChar32ToUTF8 : public CQxResultHolder<char> {
public:
    CQxChar32ToUTF8() {}
    CQxChar32ToUTF8(const int* utf32, unsigned long count) { set(utf32, count); }

    /* Converts `count` code points (taken as a 32-bit int; 0 or a negative value
     * means up to the first zero). Returns the UTF-8 text, or null (empty
     * object) for a null input or an unallocatable heap buffer. */
    QX_EXPORT const char* set(const int* utf32, unsigned long count);
};

#endif
