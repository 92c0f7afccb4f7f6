// The named-encoding holders fixed to the default encoding derived at load time.
#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>

CQxNativeToUTF8::CQxNativeToUTF8() : CQxToUTF8(QxGetDefaultEncoding()) {}

CQxNativeToUTF8::CQxNativeToUTF8(const char* text) : CQxToUTF8(QxGetDefaultEncoding())
{
    set(text);
}

CQxUTF8ToNative::CQxUTF8ToNative() : CQxFromUTF8(QxGetDefaultEncoding()) {}

CQxUTF8ToNative::CQxUTF8ToNative(const char* utf8) : CQxFromUTF8(QxGetDefaultEncoding())
{
    set(utf8);
}
