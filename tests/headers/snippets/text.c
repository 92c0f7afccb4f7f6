/* text.h from C: counting, comparison, classification and trimming. */
#include <qxi18n/text.h>

int main(void)
{
    int status = 0;
    char text[] = "  x  ";
    const bool ok = QxUTF8GetCharCount("abc", &status) == 3 && QxIsAlpha('a') && QxUTF8StrCmp("a", "a") == 0 &&
                    QxUTF8Trim(text, QX_TRIM_LEADING | QX_TRIM_TRAILING, 0, 0)[0] == 'x';
    return ok ? 0 : 1;
}
