// text.h alone: the inline iterator and the counting function.
#include <qxi18n/text.h>

int main()
{
    CQxUTF8CharIterator it("a\xC3\xA9\xFF");
    int count = 0;
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    const bool back = it.previous() == -1;
    int status = 0;
    return count == 3 && back && QxUTF8GetCharCount("a\xC3\xA9", &status) == 2 && status == 0 ? 0 : 1;
}
