// Loads the plug-in library "greeter" (libgreeter.so) from the directory of
// this program and calls two of its functions:
//   load_plugin [NAME]
// CpaDynaLib tries the dynamic loader's own places first, then its search
// path, here the program's directory put in front of the default path.
#include <qxi18n/dynalib.h>
#include <qxi18n/os.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string directory = CQxExecutablePath().c_str();
    directory.erase(directory.find_last_of('/') + 1);

    const char* names[] = {"greeter_name", "greeter_greet", nullptr};
    void (*functions[2])() = {nullptr, nullptr};
    bool resolved = false;
    CpaDynaLib plugin("greeter", names, functions, &resolved, directory.c_str());
    if (!resolved) {
        std::fprintf(stderr, "load_plugin: no greeter plug-in with both functions along %s\n", plugin.GetSearchPath());
        return 1;
    }

    // The library stays loaded for the life of the process, so the pointers
    // stay valid after the loader is gone.
    auto pluginName = reinterpret_cast<const char* (*)()>(functions[0]);
    auto greet = reinterpret_cast<const char* (*)(const char*)>(functions[1]);
    std::printf("loaded %s\n%s\n", pluginName(), greet(argc > 1 ? argv[1] : "world"));
    return 0;
}
