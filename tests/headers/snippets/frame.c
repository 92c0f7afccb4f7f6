/* frame.h from C: the plain functions. */
#include <qxi18n/frame.h>

int main(void)
{
    QxSetAdminLocale("de_DE");
    return QxGetDefaultEncoding()[0] != '\0' && QxGetAdminLocale()[0] == 'd' && getProductVersion()[0] == 'Q' ? 0 : 1;
}
