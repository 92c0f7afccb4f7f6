// conversion.h alone: holders, copies, and the converter a caller may use.
#include <qxi18n/conversion.h>

int main()
{
    const CQxUTF8ToUTF16 utf16("abc");
    CQxUTF8ToUTF16 copy(utf16);
    copy = utf16;
    const CQxUTF8ToUpper upper("stra\xC3\x9F"
                               "e");
    UConverter* converter = GetConverter("ISO-8859-1");
    UErrorCode status = U_ZERO_ERROR;
    const bool ok = copy.size() == 3 && copy.c_str()[2] == 'c' && upper.size() == 7 && converter != nullptr &&
                    ucnv_getName(converter, &status)[0] == 'I';
    return ok ? 0 : 1;
}
