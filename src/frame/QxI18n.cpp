// The library's static initialiser and process-wide values. Objects defined in
// this one unit are constructed in the order below when the library is loaded
// and destroyed in the reverse order at unload: the administrative-locale lock
// first, the keys last (deleting a key does not run its clean-up function).
#include "frame/QxI18n.h"

#include <qxi18n/version.h>

#include <strings.h>
#include <atomic>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

namespace {

using CleanUp = void (*)(void*);

// Zero-initialised before any initialiser runs, so a registration may come
// before or after the keys are created.
std::atomic<CleanUp> upperCleanUps[static_cast<unsigned>(qx::UpperCacheKey::Count)];

template <qx::UpperCacheKey key>
void runUpperCleanUp(void* value)
{
    if (const CleanUp cleanUp = upperCleanUps[static_cast<unsigned>(key)].load(std::memory_order_acquire)) {
        cleanUp(value);
    }
}

}  // namespace

qx::ThreadExitRegistration::ThreadExitRegistration(UpperCacheKey key, void (*cleanUp)(void*)) noexcept
{
    upperCleanUps[static_cast<unsigned>(key)].store(cleanUp, std::memory_order_release);
}

CpaTls qx::gTlsConverterData(runUpperCleanUp<qx::UpperCacheKey::Converter>);
CpaTls qx::gTlsUCaseData(FreeThreadLocalCaseMapData);
CpaTls qx::gTlsNumFormatData(runUpperCleanUp<qx::UpperCacheKey::NumFormat>);
CpaTls qx::gTlsLocaleData(FreeThreadLocalLocaleMapData);
CpaTls qx::gTlsDateFormatData(runUpperCleanUp<qx::UpperCacheKey::DateFormat>);
CpaTls qx::gbTlsCollator(TlsCollatorCleanUpFunc);
CpaTls qx::gbTlsQXMatcher(runUpperCleanUp<qx::UpperCacheKey::Matcher>);

namespace {

// Sets the process's C locale from the environment, then derives the default
// encoding from the character-type locale.
std::string initialiseLocale()
{
    if (setlocale(LC_ALL, "") == nullptr) {
        setlocale(LC_CTYPE, "");
    }
    return qx::encodingFromLocaleString(GetLocaleString());
}

// The administrative locale. Every value it has held stays allocated until
// unload, so a pointer from QxGetAdminLocale never dangles; a value set again
// reuses its earlier copy, which bounds the store by the distinct names set.
class AdminLocale {
public:
    explicit AdminLocale(std::string initial) : m_values{std::move(initial)}, m_current(m_values.front().c_str()) {}

    const char* get() const { return m_current; }

    void set(const char* name)
    {
        for (const std::string& value : m_values) {
            if (value == name) {
                m_current = value.c_str();
                return;
            }
        }
        m_values.emplace_back(name);
        m_current = m_values.back().c_str();
    }

private:
    std::deque<std::string> m_values;  // deque: elements never move
    const char* m_current;
};

const std::string defaultEncodingStatic = initialiseLocale();
AdminLocale defaultAdminLocaleStatic(qx::QxGetDefaultAdminLocaleInternal());
CpaLock adminLocaleLock;

const char kProductVersion[] = "Quendrel version " QXI18N_VERSION_STRING " [qxi18n.so in common]";

}  // namespace

std::string qx::encodingFromLocaleString(const char* locale)
{
    std::string name;
    if (locale != nullptr && *locale != '\0') {
        if (strcasecmp(locale, "C") == 0 || strcasecmp(locale, "POSIX") == 0) {
            name = "ASCII";
        } else if (const char* dot = strchr(locale, '.')) {
            const char* start = dot + 1;
            const char* at = strchr(start, '@');
            name.assign(start, at != nullptr ? static_cast<size_t>(at - start) : strlen(start));
        }
    }
    if (name.empty()) {
        name = "ASCII";
    }
    return name;
}

std::string qx::adminLocaleFromValue(const char* value)
{
    std::string name = value != nullptr ? value : "";
    if (name.size() < 2) {
        return "en_US";
    }
    if (name.size() >= 5 && name[2] == '_') {
        name.resize(5);
    }
    for (size_t i = 0; i < 2; ++i) {
        name[i] = static_cast<char>(tolower(static_cast<unsigned char>(name[i])));
    }
    return name;
}

// The variable is read with getenv, not through the environment reader of the
// operating-system layer, which sits above the frame: the value and every
// result are the same, and the frame stays the library's bottom layer.
std::string qx::QxGetDefaultAdminLocaleInternal()
{
    return qx::adminLocaleFromValue(getenv("QX_ADMIN_LOCALE"));
}

const char* GetLocaleString()
{
    if (const char* ctype = setlocale(LC_CTYPE, nullptr)) {
        return ctype;
    }
    if (const char* lang = getenv("LANG")) {
        return lang;
    }
    return "C";
}

extern "C" {

const char* QxGetDefaultEncoding(void)
{
    return defaultEncodingStatic.c_str();
}

const char* QxGetAdminLocale(void)
{
    std::lock_guard<CpaLock> guard(adminLocaleLock);
    return defaultAdminLocaleStatic.get();
}

void QxSetAdminLocale(const char* name)
{
    std::lock_guard<CpaLock> guard(adminLocaleLock);
    if (name != nullptr && *name != '\0' && strcasecmp(name, defaultAdminLocaleStatic.get()) != 0) {
        try {
            defaultAdminLocaleStatic.set(name);
        } catch (const std::bad_alloc&) {
            // No memory for the copy: the value stays as it was.
        }
    }
}

const char* getProductVersion(void)
{
    return kProductVersion;
}

}  // extern "C"
