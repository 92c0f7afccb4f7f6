/** \file
 * qxi18n library frame: start-up values, the administrative locale, the
 * version banner, ICU locale resolution and the thread-exit clean-up
 * functions, and the thread primitives behind the per-thread caches (internal
 * to the library). The plain functions are usable from C as well. */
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

/** The default encoding, derived from the character-type locale at load time:
 * the part after its dot, cut before an '@'. Never throws.
 * \return the encoding name, for example "UTF-8"; "ASCII" for the C and POSIX
 *         locales and a locale that names none. Never null, unchanged and valid
 *         while the library is loaded. */
QX_EXPORT const char* QxGetDefaultEncoding(void);

/** The administrative locale: QX_ADMIN_LOCALE at load time (language
 * lower-cased, cut to language_REGION), or the last value QxSetAdminLocale()
 * stored. Takes the library's lock for the read. Never throws.
 * \return the locale name, "en_US" when the variable was unset or shorter than
 *         two characters. Never null; the text stays valid while the library
 *         is loaded, also after the value is replaced (it then shows the
 *         superseded value). */
QX_EXPORT const char* QxGetAdminLocale(void);

/** Replaces the administrative locale with a copy of `name`, neither cut nor
 * lower-cased. Changes neither the C locale nor ICU's default locale; the help
 * printer's line breaking keeps the locale it first wrapped with. Never throws:
 * when memory for the copy runs out, the value stays as it was.
 * \param name the new locale name; null, "" or the current value in another
 *        case change nothing */
QX_EXPORT void QxSetAdminLocale(const char* name);

/** The version banner. Never throws.
 * \return "Quendrel version <product version> [qxi18n.so in common]", a
 *         constant string at the same address on every call */
QX_EXPORT const char* getProductVersion(void);

/** \name Thread-exit clean-up
 * POSIX runs each with the exiting thread's slot value of one per-thread cache;
 * a program never needs to call them. Each releases the cached objects, the
 * map, its entries and their key copies, and never throws. */
/** @{ */
/** Releases a thread's converters (GetConverter()).
 * Never throws.
 * \param value the thread's converter map; null does nothing */
QX_EXPORT void FreeThreadLocalConverterData(void* value);
/** Releases a thread's case map (GetCaseMap()).
 * Never throws.
 * \param value the thread's UCaseMap; null does nothing */
QX_EXPORT void FreeThreadLocalCaseMapData(void* value);
/** Releases a thread's number formatters (GetNumberFormatter()).
 * Never throws.
 * \param value the thread's formatter map; null does nothing */
QX_EXPORT void FreeThreadLocalNumFormatMapData(void* value);
/** Releases a thread's ICU locales (GetICULocale()).
 * Never throws.
 * \param value the thread's locale map; null does nothing */
QX_EXPORT void FreeThreadLocalLocaleMapData(void* value);
/** Releases a thread's date formatters and calendars (GetDateFormatter(),
 * CQxFormatDate).
 * Never throws.
 * \param value the thread's formatter map; null does nothing */
QX_EXPORT void FreeThreadLocalDateFormatMapData(void* value);
/** Releases a thread's collator (the comparison functions of text.h).
 * Never throws.
 * \param value the thread's collator; null does nothing */
QX_EXPORT void TlsCollatorCleanUpFunc(void* value);
/** Releases a thread's references to compiled patterns (CQxRegExp, Match());
 * a record another holder still uses survives.
 * Never throws.
 * \param value the thread's pattern map; null does nothing */
QX_EXPORT void TlsQXMatcherCleanUpFunc(void* value);
/** @} */

QX_EXTERN_C_END

#ifdef __cplusplus

/** The process's current character-type locale name, from which the library
 * derives the default encoding at load time. Never throws.
 * \return setlocale(LC_CTYPE, NULL), else $LANG, else "C"; never null. The
 *         text belongs to libc and may change with the next setlocale() or
 *         setenv(). */
QX_EXPORT const char* GetLocaleString();

/** The ICU locale for `name`, canonicalised once per thread and name (byte-exact:
 * "de_DE" and "de_de" are two entries).
 * \param name an ICU locale identifier; null or "" gives ICU's default locale
 *        (nothing is cached then)
 * \return a copy the caller owns. A name ICU cannot read gives its answer,
 *         possibly a bogus locale, which is cached like any other; when memory
 *         runs out inside ICU the copy is bogus and nothing is cached.
 * \throws std::bad_alloc when memory for the thread's cache map or entry runs
 *         out */
QX_EXPORT U_ICU_NAMESPACE::Locale GetICULocale(const char* name);

/** The calling thread's UTF-8 case map, opened on first use; ICU's default
 * locale at that first use decides its language rules. Never throws.
 * \return the case map, owned by the thread's cache: use it only on the calling
 *         thread and never close it. Null when ICU cannot open one (nothing is
 *         stored; the next call tries again). */
QX_EXPORT UCaseMap* GetCaseMap();

/** \cond INTERNAL */
/** \internal A POSIX thread-local storage key, the slot of one per-thread cache.
 * The clean-up function runs at thread exit for every thread that holds a
 * non-null value. Internal to the library's caches. */
class CpaTls {
public:
    /** Creates the key; its creation is not checked (a failed key is 0).
     * Never throws.
     * \param cleanUp the clean-up function, or null for none */
    QX_INLINE_EXPORT explicit CpaTls(void (*cleanUp)(void*)) : m_key(0) { pthread_key_create(&m_key, cleanUp); }
    /** Deletes the key; clean-up functions no longer run for it. Never throws. */
    QX_INLINE_EXPORT ~CpaTls() { pthread_key_delete(m_key); }
    CpaTls(const CpaTls&) = delete;
    CpaTls& operator=(const CpaTls&) = delete;

    /** The calling thread's value. Never throws.
     * \return the value, null when the thread has none */
    QX_INLINE_EXPORT void* get() const { return pthread_getspecific(m_key); }
    /** Sets the calling thread's value. Never throws.
     * \param value the new value (null: none)
     * \return 0, or pthread_setspecific's error number (ENOMEM, EINVAL) */
    QX_INLINE_EXPORT int set(const void* value) const { return pthread_setspecific(m_key, value); }

private:
    pthread_key_t m_key;
};

/** \internal A recursive POSIX mutex; lock() and unlock() make it usable with
 * std::lock_guard. Internal to the library (the administrative locale, the
 * pattern records' user locks). */
class CpaLock {
public:
    /** A recursive mutex, unlocked. Never throws. */
    QX_INLINE_EXPORT CpaLock()
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&m_mutex, &attr);
        pthread_mutexattr_destroy(&attr);
    }
    /** Destroys the mutex, which must be unlocked. Never throws. */
    QX_INLINE_EXPORT ~CpaLock() { pthread_mutex_destroy(&m_mutex); }
    CpaLock(const CpaLock&) = delete;
    CpaLock& operator=(const CpaLock&) = delete;

    /** Locks; the owning thread may lock again and unlocks as often. Never
     * throws. */
    QX_INLINE_EXPORT void lock() { pthread_mutex_lock(&m_mutex); }
    /** Undoes one lock() of the calling thread. Never throws. */
    QX_INLINE_EXPORT void unlock() { pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

/** \internal Key of the per-thread caches: a borrowed pointer to a NUL-terminated
 * name and its hash h = h * 65599 + byte (mod 2^64); a null name hashes to 0.
 * Keys compare byte for byte (hashes first, then strcmp), so names that differ
 * in case are different keys. The library uses one instance, ByteExact true
 * and Terminator NUL. Internal to the library's caches. */
template <bool ByteExact, char Terminator>
class CharPtrWithHash {
    static_assert(ByteExact && Terminator == '\0', "only byte-exact, NUL-terminated names are keys");

public:
    /** A key, hashed now. Never throws.
     * \param name the name, borrowed (not copied); may be null */
    // NOLINTNEXTLINE(google-explicit-constructor): implicit by interface
    QX_INLINE_EXPORT CharPtrWithHash(const char* name) : m_name(name), m_hash(hashOf(name)) {}
    /** A key whose hash is already known. Never throws.
     * \param name the name, borrowed (not copied)
     * \param nameHash hashOf(name) */
    QX_INLINE_EXPORT CharPtrWithHash(const char* name, uint64_t nameHash) : m_name(name), m_hash(nameHash) {}

    /** The name. Never throws. \return the borrowed name */
    QX_INLINE_EXPORT const char* name() const { return m_name; }
    /** The hash. Never throws. \return the name's hash */
    QX_INLINE_EXPORT uint64_t hashValue() const { return m_hash; }

    /** The hash of a name. Never throws.
     * \param name a NUL-terminated name, or null
     * \return h = h * 65599 + byte over its bytes (mod 2^64); 0 for null and "" */
    QX_INLINE_EXPORT static uint64_t hashOf(const char* name)
    {
        uint64_t h = 0;
        if (name != nullptr) {
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
                h = (h << 16) + (h << 6) - h + *p;
            }
        }
        return h;
    }

    /** The hash function of an unordered map of keys. */
    struct hash {
        /** The key's hash. Never throws. \param key a key \return its stored hash */
        QX_INLINE_EXPORT size_t operator()(const CharPtrWithHash& key) const { return static_cast<size_t>(key.m_hash); }
    };

    /** The equality of an unordered map of keys. */
    struct equal {
        /** Whether two keys are equal. Never throws.
         * \param a a key with a non-null name
         * \param b another such key
         * \return true when the hashes and the names are equal */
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
/* Emitted, and exported, in one place of the library. */
extern template class CharPtrWithHash<true, '\0'>;
#endif
/** \endcond */

#endif /* __cplusplus */

#endif
