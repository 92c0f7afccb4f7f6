// A program that uses the installed library: prints the version banner, the
// UTF-16 length of a four-character text and the version of the headers.
#include <qxi18n/qxi18n.h>

#include <cstdio>

int main()
{
    CQxUTF8ToUTF16 text("f\xC3\xBCr\xE2\x82\xAC");
    printf("%s %d headers %s\n", getProductVersion(), text.size(), QXI18N_VERSION_STRING);
    return 0;
}
