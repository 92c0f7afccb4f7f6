// pattern.h alone: the class, the wildcard translation and one-shot matching.
#include <qxi18n/pattern.h>

int main()
{
    CQxRegExp expression("b+");
    const CQxWildcard2RegExp wildcard("*.log", CQxWildcard2RegExp::QX_WILD_BOTH);
    const bool ok = expression.RegFind("abbc") == 1 && expression.GetFindLen() == 2 && wildcard.str() == "^.*\\.log$" &&
                    Match("a+", "caat") == 1 && !IsPatternValid("a(");
    return ok ? 0 : 1;
}
