// Loads a library through CpaDynaLib, for tests that run it with a controlled
// library path. usage: qx_dynalib_probe NAME SEARCHPATH
// Prints what was loaded ("loaded: " the loaded name or "(none)") and the
// fixture's own name.
#include "LoaderState.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    InspectedDynaLib loader;
    loader.SetSearchPath(argv[2]);
    const bool loaded = loader.Load(argv[1]);
    printf("loaded: %s\n", loaded ? loader.loadedFrom().c_str() : "(none)");
    printf("fixture: %s\n", loader.fixture().c_str());
    return 0;
}
