// Prints what the conversion holders give under the process's environment, as
// hexadecimal bytes, for tests that run it with a controlled locale.
#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>

#include <unicode/uloc.h>

#include <cstdio>

namespace {

void printHex(const char* name, const char* bytes, int length)
{
    printf("%s:", name);
    for (int i = 0; i < length; ++i) {
        printf(" %02X", static_cast<unsigned char>(bytes[i]));
    }
    printf("\n");
}

}  // namespace

int main()
{
    printf("icu: %s\n", uloc_getDefault());
    printf("encoding: %s\n", QxGetDefaultEncoding());
    const CQxUTF8ToUpper upperI("i");
    printHex("upper i", upperI.c_str(), upperI.size());
    const CQxUTF8ToLower lowerI("I");
    printHex("lower I", lowerI.c_str(), lowerI.size());
    const CQxUTF8ToNative native("A\xC3\xA9\xE2\x82\xAC");
    printHex("native", native.c_str(), native.size());
    const CQxNativeToUTF8 fromNative("A\xE9");
    printHex("from native", fromNative.c_str(), fromNative.size());
    return 0;
}
