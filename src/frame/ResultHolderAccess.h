// How the library's classes fill a result holder. Every route ends in one of
// three shapes: a buffer reserved for a known length, a one-pass conversion
// bounded by the input, or a conversion that learns its length in the inline
// array and repeats into a heap buffer of exactly that size.
//
// Each route starts from an empty holder (set clears it first). On every route
// a heap buffer that cannot be allocated leaves the holder empty (terminated,
// length 0) and the caller's set returns null.
#pragma once

#include <qxi18n/resultholder.h>

#include <unicode/utypes.h>

#include <climits>
#include <cstddef>
#include <cstring>

namespace qx {

// The longest results the inline array keeps: one that needs a zero element
// after it in the array, and a UTF-8 result, which may fill the array because
// the heap-in-use flag after it terminates it.
constexpr size_t kInlineTerminated = QX_RESULT_HOLDER_CAPACITY - 1;
constexpr size_t kInlineUtf8 = QX_RESULT_HOLDER_CAPACITY;

// The length an ICU conversion into a caller's buffer reports, as the routes
// below take it: the full length, also when the result did not fit (the
// overflow error) or exactly filled the buffer (the not-terminated warning),
// and -1 for any other error. Other warnings are success.
inline int lengthOrFailure(int32_t length, UErrorCode status)
{
    return U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR ? -1 : length;
}

struct ResultHolderAccess {
    // The opening of every set() over a NUL-terminated input: empties the
    // holder and measures the input. False, the holder staying empty, for a
    // null input and for one of INT_MAX bytes or more, a length ICU's 32-bit
    // lengths cannot carry; set() then returns null.
    template <class T, int N>
    static bool open(CQxResultHolder<T, N>& holder, const char* input, size_t& bytes)
    {
        clear(holder);
        if (input == nullptr) {
            return false;
        }
        bytes = strlen(input);
        return bytes < static_cast<size_t>(INT_MAX);
    }

    // What the holder's clear() does. The heap buffer is known by its pointer,
    // which is null exactly when the flag is false: the flag sits 4096
    // elements behind the array's first element (a multiple of 4096 bytes),
    // so reading it right after the constructor's store to that element waits
    // on the store (the two addresses look alike to the processor's store
    // forwarding).
    template <class T, int N>
    static void clear(CQxResultHolder<T, N>& holder)
    {
        if (holder.m_heap != nullptr) {
            freeDynamicBuffer(holder.m_heap);
        }
        holder.m_onHeap = false;
        holder.m_heap = nullptr;
        holder.m_inline[0] = 0;
        holder.m_length = 0;
    }

    // The buffer for a result of `length` elements and its terminator: the
    // inline array when length <= inlineLimit, else a new heap buffer of
    // length + 1 elements. Records the length. Null when allocation fails.
    template <class T, int N>
    static T* reserve(CQxResultHolder<T, N>& holder, size_t length, size_t inlineLimit)
    {
        if (length <= inlineLimit) {
            holder.m_length = static_cast<int>(length);
            return holder.m_inline;
        }
        if (length >= static_cast<size_t>(INT_MAX)) {
            return nullptr;
        }
        T* heap = static_cast<T*>(allocDynamicBuffer(length + 1, sizeof(T)));
        if (heap == nullptr) {
            return nullptr;
        }
        heap[0] = 0;
        holder.m_heap = heap;
        holder.m_onHeap = true;
        holder.m_length = static_cast<int>(length);
        return heap;
    }

    // Records the length of a result written into the buffer reserve() gave.
    template <class T, int N>
    static void setLength(CQxResultHolder<T, N>& holder, int length)
    {
        holder.m_length = length;
    }

    // Gives up on the current result: the holder is empty and null is returned.
    template <class T, int N>
    static T* fail(CQxResultHolder<T, N>& holder)
    {
        clear(holder);
        return nullptr;
    }

    // One-pass conversion of a result known to have at most `bound` elements.
    // `convert(T* dest, int capacity)` writes the result, terminated when it
    // fits, and returns its full length even when it does not (as ICU's
    // conversion functions do), or a negative value on failure. A short result
    // from a large bound is moved into the inline array, so the heap holds
    // exactly the results longer than inlineLimit.
    template <class T, int N, class Convert>
    static T* convertBounded(CQxResultHolder<T, N>& holder, size_t bound, size_t inlineLimit, Convert&& convert)
    {
        if (bound < static_cast<size_t>(N)) {
            return finish(holder, holder.m_inline, convert(holder.m_inline, N));
        }
        T* heap = reserve(holder, bound, 0);
        if (heap == nullptr) {
            // No memory for a buffer sized from the input: a result that fits
            // inline needs none, and a longer one gets a buffer of its own size.
            return convertTwice(holder, inlineLimit, convert);
        }
        const int length = convert(heap, static_cast<int>(bound) + 1);
        if (length >= 0 && static_cast<size_t>(length) <= inlineLimit) {
            memcpy(holder.m_inline, heap, (static_cast<size_t>(length) + 1) * sizeof(T));
            freeDynamicBuffer(heap);
            holder.m_heap = nullptr;
            holder.m_onHeap = false;
            holder.m_length = length;
            return holder.m_inline;
        }
        return finish(holder, heap, length);
    }

    // Two-pass conversion: into the inline array, and when the full length
    // (which `convert` returns even when the result did not fit) exceeds
    // inlineLimit, once more into a heap buffer of exactly length + 1.
    template <class T, int N, class Convert>
    static T* convertTwice(CQxResultHolder<T, N>& holder, size_t inlineLimit, Convert&& convert)
    {
        const int length = convert(holder.m_inline, N);
        if (length < 0 || static_cast<size_t>(length) <= inlineLimit) {
            return finish(holder, holder.m_inline, length);
        }
        holder.m_inline[0] = 0;
        T* result = reserve(holder, static_cast<size_t>(length), inlineLimit);
        if (result == nullptr) {
            return nullptr;
        }
        return finish(holder, result, convert(result, length + 1));
    }

private:
    template <class T, int N>
    static T* finish(CQxResultHolder<T, N>& holder, T* result, int length)
    {
        if (length < 0) {
            return fail(holder);
        }
        holder.m_length = length;
        return result;
    }
};

}  // namespace qx
