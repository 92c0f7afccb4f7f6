/** \file
 * qxi18n library frame: start-up values, the administrative locale, the
 * version banner, the thread primitives behind the per-thread caches, ICU
 * locale resolution and the thread-exit clean-up functions. The plain
 * functions are usable from C as well. */
#ifndef QXI18N_FRAME_H
#define QXI18N_FRAME_H

#include <qxi18n/export.h>

#ifdef __cplusplus
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <unicode/locid.h>
#include <unicode/ucasemap.h>
#endif

QX_EXTERN_C_BEGIN

/** The default encoding derived from the character-type locale at load time
 * (for example "UTF-8"; "ASCII" when the locale names none). Never null; the
 * pointer stays valid while the library is loaded. */
QX_EXPORT const char* QxGetDefaultEncoding(void);

/** The administrative locale: QX_ADMIN_LOCALE at load time (language lower-cased,
 * cut to language_REGION), "en_US" when unset or shorter than two characters.
 * Never null. The pointer stays valid while the library is loaded, even after
 * the value is replaced; it then shows the superseded value. */
QX_EXPORT const char* QxGetAdminLocale(void);

/** Replaces the administrative locale with a copy of `name`, as passed. A null
 * or empty name, or one equal to the current value ignoring case, changes
 * nothing. Changes neither the C locale nor ICU's default locale. */
QX_EXPORT void QxSetAdminLocale(const char* name);

/** "Quendrel version <product version> [qxi18n.so in common]": a constant string,
 * the same address on every call. */
QX_EXPORT const char* getProductVersion(void);

/** \name Thread-exit clean-up
 * Run by POSIX with the exiting thread's slot value of one per-thread cache;
 * each does nothing for a null value and releases the cached objects, the map,
 * its entries and their key copies. */
/** @{ */
/** Releases a thread's converters (GetConverter). */
QX_EXPORT void FreeThreadLocalConverterData(void* value);
/** Releases a thread's case map (GetCaseMap). */
QX_EXPORT void FreeThreadLocalCaseMapData(void* value);
/** Releases a thread's number formatters (GetNumberFormatter). */
QX_EXPORT void FreeThreadLocalNumFormatMapData(void* value);
/** Releases a thread's ICU locales (GetICULocale). */
QX_EXPORT void FreeThreadLocalLocaleMapData(void* value);
/** Releases a thread's date formatters (GetDateFormatter). */
QX_EXPORT void FreeThreadLocalDateFormatMapData(void* value);
/** Releases a thread's collator (the comparison functions of text.h). */
QX_EXPORT void TlsCollatorCleanUpFunc(void* value);
/** Releases a thread's references to compiled patterns (CQxRegExp, Match). */
QX_EXPORT void TlsQXMatcherCleanUpFunc(void* value);
/** @} */

QX_EXTERN_C_END

#ifdef __cplusplus

/** The process's current character-type locale name: setlocale(LC_CTYPE, NULL),
 * else $LANG, else "C". */
QX_EXPORT const char* GetLocaleString();

/** A copy of the ICU locale for `name`, canonicalised once per thread and name
 * (byte-exact). A null or empty name gives ICU's default locale. The caller
 * owns the copy. When memory runs out it is bogus and nothing is cached. */
QX_EXPORT U_ICU_NAMESPACE::Locale GetICULocale(const char* name);

/** The calling thread's UTF-8 case map (ICU's default locale decides the
 * language rules), or null when ICU cannot open one. Owned by the thread's
 * cache; use it only on the calling thread. */
QX_EXPORT UCaseMap* GetCaseMap();

/** A POSIX thread-local storage key. The clean-up function runs at thread exit
 * for every thread that holds a non-null value. */
class CpaTls {
public:
    /** Creates the key with `cleanUp` (may be null) as its clean-up function. */
    QX_INLINE_EXPORT explicit CpaTls(void (*cleanUp)(void*)) : m_key(0) { pthread_key_create(&m_key, cleanUp); }
    /** Deletes the key; clean-up functions no longer run for it. */
    QX_INLINE_EXPORT ~CpaTls() { pthread_key_delete(m_key); }
    CpaTls(const CpaTls&) = delete;
    CpaTls& operator=(const CpaTls&) = delete;

    /** The calling thread's value, null when it has none. */
    QX_INLINE_EXPORT void* get() const { return pthread_getspecific(m_key); }
    /** Sets the calling thread's value: 0, or pthread_setspecific's error number. */
    QX_INLINE_EXPORT int set(const void* value) const { return pthread_setspecific(m_key, value); }

private:
    pthread_key_t m_key;
};

/** A recursive POSIX mutex; lock() and unlock() make it usable with
 * std::lock_guard. */
class CpaLock {
public:
    QX_INLINE_EXPORT CpaLock()
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&m_mutex, &attr);
        pthread_mutexattr_destroy(&attr);
    }
    QX_INLINE_EXPORT ~CpaLock() { pthread_mutex_destroy(&m_mutex); }
    CpaLock(const CpaLock&) = delete;
    CpaLock& operator=(const CpaLock&) = delete;

    /** Locks; the owning thread may lock again and unlocks as often. */
    QX_INLINE_EXPORT void lock() { pthread_mutex_lock(&m_mutex); }
    /** Undoes one lock() of the calling thread. */
    QX_INLINE_EXPORT void unlock() { pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

/** Key of the per-thread caches: a borrowed pointer to a NUL-terminated name
 * and its hash h = h * 65599 + byte (mod 2^64); a null name hashes to 0.
 * Keys compare byte for byte (hashes first, then strcmp), so names that differ
 * in case are different keys. The one instance is `<true, '\0'>`: byte-exact
 * comparison of NUL-terminated names. */
template <bool ByteExact, char Terminator>
class CharPtrWithHash {
    static_assert(ByteExact && Terminator == '\0', "only byte-exact, NUL-terminated names are keys");

public:
    /** A key for `name` (borrowed), hashed now. */
    // NOLINTNEXTLINE(google-explicit-constructor): implicit by interface
    QX_INLINE_EXPORT CharPtrWithHash(const char* name) : m_name(name), m_hash(hashOf(name)) {}
    /** A key for `name` (borrowed) whose hash, hashOf(name), is already known. */
    QX_INLINE_EXPORT CharPtrWithHash(const char* name, uint64_t nameHash) : m_name(name), m_hash(nameHash) {}

    /** The borrowed name. */
    QX_INLINE_EXPORT const char* name() const { return m_name; }
    /** The name's hash. */
    QX_INLINE_EXPORT uint64_t hashValue() const { return m_hash; }

    /** The hash of `name`: h = h * 65599 + byte over its bytes, 0 for null. */
    QX_INLINE_EXPORT static uint64_t hashOf(const char* name)
    {
        uint64_t h = 0;
        if (name != nullptr) {
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
                 *p != 0; ++p) {
                h = (h << 16) + (h << 6) - h + *p;
            }
        }
        return h;
    }

    /** The hash function of an unordered map of keys. */
    struct hash {
        /** The key's stored hash. */
        QX_INLINE_EXPORT size_t operator()(const CharPtrWithHash& key) const { return static_cast<size_t>(key.m_hash); }
    };

    /** The equality of an unordered map of keys. */
    struct equal {
        /** True when the hashes and the names are equal. */
        QX_INLINE_EXPORT bool operator()(const CharPtrWithHash& a, const CharPtrWithHash& b) const
        {
            return a.m_hash == b.m_hash && strcmp(a.m_name, b.m_name) == 0;
        }
    };

private:
    const char* m_name;
    uint64_t m_hash;
};

#ifdef QX_BUILDING_LIBRARY
/** Emitted, and exported, in one place of the library. */
extern template class CharPtrWithHash<true, '\0'>;
#endif

#endif /* __cplusplus */

#endif
