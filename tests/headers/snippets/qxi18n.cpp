// qxi18n.h: every header at once.
#include <qxi18n/qxi18n.h>

int main()
{
    const CQxUTF16ToUTF8 utf8(CQxUTF8ToUTF16("x").c_str());
    return Match("a", "a") == 1 && GetICULocale("fr").getLanguage()[0] == 'f' && utf8.size() == 1 ? 0 : 1;
}
