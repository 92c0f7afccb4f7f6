// frame.h alone: a locale by value, the thread primitives, a start-up value.
#include <qxi18n/frame.h>

int main()
{
    const icu::Locale locale = GetICULocale("de_DE");
    CpaLock lock;
    lock.lock();
    lock.unlock();
    const CharPtrWithHash<true, '\0'> key("C");
    const bool ok = locale.getLanguage()[0] == 'd' && key.hashValue() == 67 && QxGetDefaultEncoding()[0] != '\0' &&
                    GetCaseMap() != nullptr;
    return ok ? 0 : 1;
}
