// dynalib.h alone: a loader with its default search path.
#include <qxi18n/dynalib.h>

int main()
{
    CpaDynaLib loader;
    return loader.GetSearchPath()[0] == '$' && CpaDynaLib::Expand("$$", true) == "$" ? 0 : 1;
}
