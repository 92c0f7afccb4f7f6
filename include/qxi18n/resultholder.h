/** \file
 * qxi18n result holder: the object model of every class that converts in its
 * constructor and keeps the result for the caller (the conversion classes and
 * the environment readers), and the allocation pair behind its heap buffers. */
#ifndef QXI18N_RESULTHOLDER_H
#define QXI18N_RESULTHOLDER_H

#include <qxi18n/export.h>

#include <stddef.h>
#include <string.h>

/** Elements of a result holder's inline array, in every holder class. */
#define QX_RESULT_HOLDER_CAPACITY 4096

/** The allocation behind every result holder's heap buffer. Never throws.
 * \param count number of elements
 * \param size bytes of one element
 * \return malloc(count * size), to be released with freeDynamicBuffer(); null
 *         when memory runs out or the product overflows */
QX_EXPORT void* allocDynamicBuffer(unsigned long count, unsigned long size);
/** Releases a buffer. Never throws.
 * \param buffer a buffer from allocDynamicBuffer(), or null (ignored) */
QX_EXPORT void freeDynamicBuffer(void* buffer);

namespace qx {
struct ResultHolderAccess;
}

/** The result-holder pattern shared by every conversion class and by the
 * environment readers: the result lives in an inline array of N elements and
 * moves to a heap buffer from allocDynamicBuffer when it does not fit.
 *
 * c_str() is the current result (the heap buffer when in use, else the inline
 * array), always followed by a zero element: an empty or failed holder reads as
 * an empty string, never as null. size() is the result's length in elements,
 * without the terminator. A UTF-8 result of exactly N bytes stays inline; the
 * heap-in-use flag that follows the array is then its terminating zero byte.
 *
 * Copies own their own buffer; a copy whose buffer cannot be allocated is empty.
 * The destructor is inline only; the library exports every other member of the
 * three instances its classes use (char, unsigned short and int). */
template <typename T, int N = QX_RESULT_HOLDER_CAPACITY>
class CQxResultHolder {
public:
    /** The result. Never throws.
     * \return the result, followed by a zero element; the empty text for an
     *         empty or failed holder, never null. Valid until the next set()
     *         or the holder's end. */
    QX_INLINE_EXPORT const T* c_str() const { return m_onHeap ? m_heap : m_inline; }
    /** The result's length. Never throws.
     * \return the result's length in elements, without the terminator; 0 for
     *         an empty or failed holder */
    QX_INLINE_EXPORT int size() const { return m_length; }

protected:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxResultHolder() : m_onHeap(false), m_heap(nullptr), m_length(0)
    {
        /* A UTF-8 result of exactly N bytes has no room for its terminator in
         * the array: the heap-in-use flag, false while the array holds the
         * result, is the zero byte that ends it. */
        static_assert(offsetof(CQxResultHolder, m_onHeap) == sizeof m_inline,
                      "the heap-in-use flag directly follows the inline array");
        m_inline[0] = 0;
    }
    /** Releases the heap buffer. Never throws. */
    ~CQxResultHolder()
    {
        if (m_onHeap) {
            freeDynamicBuffer(m_heap);
        }
    }

    /** A copy of the other holder's result in a buffer of its own; empty when
     * that buffer cannot be allocated. Never throws.
     * \param other the holder to copy */
    QX_INLINE_EXPORT CQxResultHolder(const CQxResultHolder& other) : m_onHeap(false), m_heap(nullptr), m_length(0)
    {
        m_inline[0] = 0;
        copyFrom(other);
    }
    /** Replaces the result with a copy of the other holder's; the holder is
     * empty when the copy's buffer cannot be allocated. Never throws.
     * \param other the holder to copy (itself: nothing changes)
     * \return *this */
    QX_INLINE_EXPORT CQxResultHolder& operator=(const CQxResultHolder& other)
    {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }

    /** Releases the heap buffer and leaves the holder empty. Never throws. */
    QX_INLINE_EXPORT void clear()
    {
        if (m_onHeap) {
            freeDynamicBuffer(m_heap);
        }
        m_onHeap = false;
        m_heap = nullptr;
        m_inline[0] = 0;
        m_length = 0;
    }

private:
    friend struct qx::ResultHolderAccess;

    QX_INLINE_EXPORT void copyFrom(const CQxResultHolder& other)
    {
        if (other.m_onHeap) {
            T* heap = static_cast<T*>(allocDynamicBuffer(static_cast<unsigned long>(other.m_length) + 1, sizeof(T)));
            if (heap == nullptr) {
                return;
            }
            memcpy(heap, other.m_heap, (static_cast<size_t>(other.m_length) + 1) * sizeof(T));
            m_heap = heap;
            m_onHeap = true;
        } else {
            const size_t count = static_cast<size_t>(other.m_length) + 1;
            const size_t capacity = static_cast<size_t>(N);
            memcpy(m_inline, other.m_inline, (count < capacity ? count : capacity) * sizeof(T));
        }
        m_length = other.m_length;
    }

protected:
    T m_inline[static_cast<size_t>(N)]; /**< the result while it fits, then unused */
    bool m_onHeap;                      /**< whether m_heap holds the result; directly follows m_inline */
    T* m_heap;                          /**< the heap buffer from allocDynamicBuffer, or null */
    int m_length;                       /**< the result's length in elements */
};

#ifdef QX_BUILDING_LIBRARY
/* The library emits the instances of its own classes in one place, so that
 * their members are exported. */
extern template class CQxResultHolder<char>;
extern template class CQxResultHolder<unsigned short>;
extern template class CQxResultHolder<int>;
#endif

#endif
