// The --locale option of the commands that take one: a name ICU has data
// for, or the locale it falls back to, said; an unknown name is refused.
#pragma once

namespace qx::tool {

// Whether `name` names a locale ICU can serve. False, with a message, for an
// empty or malformed name or a language ICU has no data for; when ICU serves
// a more general locale than the one named (de_XX as de), says which, and
// returns true. C and POSIX are known: the library collates them as US
// English.
bool checkLocale(const char* name);

// checkLocale(), then makes `name` ICU's default locale, whose rules the
// library's case mapping and collator follow.
bool useLocale(const char* name);

}  // namespace qx::tool
