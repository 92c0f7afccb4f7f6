// Process-wide state of the library, created by the static initialiser in
// QxI18n.cpp: the thread-local keys of the per-thread caches and the helpers
// that derive the locale defaults.
#pragma once

#include <qxi18n/frame.h>

#include <string>

U_NAMESPACE_BEGIN
class Collator;
class Locale;
U_NAMESPACE_END

namespace qx {

// Keys of the per-thread caches, in creation order.
extern CpaTls gTlsConverterData;
extern CpaTls gTlsUCaseData;
extern CpaTls gTlsNumFormatData;
extern CpaTls gTlsLocaleData;
extern CpaTls gTlsDateFormatData;
extern CpaTls gbTlsCollator;
extern CpaTls gbTlsQXMatcher;

// The keys whose values a subsystem above the frame makes and releases. The
// frame creates these keys with the others, at load time and in their order;
// the clean-up of each calls the function its subsystem registers, so the
// frame refers to nothing of the subsystems above it.
enum class UpperCacheKey : unsigned { Converter, NumFormat, DateFormat, Matcher, Count };

// Registers `cleanUp` as what runs at thread exit for a value under `key`:
// one namespace-scope object beside the clean-up's definition. It is made
// while the library loads, before any call can store a value under the key
// (no static initialiser of the library uses a cache).
class ThreadExitRegistration {
public:
    ThreadExitRegistration(UpperCacheKey key, void (*cleanUp)(void*)) noexcept;
};

// The calling thread's collator for ICU's default locale (US English when that
// locale is C or en_US_POSIX, in any case), or null when ICU cannot create one.
// Callers read gbTlsCollator (or tThreadCollator) first and call this only
// when it is empty.
icu::Collator* GetCollator();

// The calling thread's collator while its slot holds it, else null, read as a
// plain thread-local load: GetCollator sets it together with the slot, and the
// slot's clean-up clears it before deleting the collator.
inline thread_local icu::Collator* tThreadCollator = nullptr;

// The administrative locale derived from QX_ADMIN_LOCALE.
std::string QxGetDefaultAdminLocaleInternal();

// The calling thread's ICU locale for `name`, as GetICULocale gives it.
// `resolved` is false when memory ran out while the locale was made or
// copied: it is then bogus without being ICU's answer for the name, and
// nothing was cached. Objects made from an unresolved locale must not be
// cached either.
icu::Locale threadLocale(const char* name, bool& resolved);

// Default encoding for a character-type locale string: "ASCII" for C, POSIX
// (any case), null, empty or a name without an encoding part; otherwise the
// text after the first '.', cut before a following '@'.
std::string encodingFromLocaleString(const char* locale);

// Administrative locale for a QX_ADMIN_LOCALE value (null reads as empty):
// "en_US" below two characters; cut to five when the third is '_'; the first
// two characters lower-cased.
std::string adminLocaleFromValue(const char* value);

}  // namespace qx
