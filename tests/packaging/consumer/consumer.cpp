// A program that uses the installed library: prints the version banner and the
// UTF-16 length of a four-character text.
#include <qxi18n/qxi18n.h>

#include <cstdio>

int main()
{
    CQxUTF8ToUTF16 text("f\xC3\xBCr\xE2\x82\xAC");
    printf("%s %d\n", getProductVersion(), text.size());
    return 0;
}
