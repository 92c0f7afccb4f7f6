// A plug-in for load_plugin: a shared library whose entry points have plain
// (extern "C") names, so that a host can look them up by name.
#include <string>

extern "C" const char* greeter_name()
{
    return "greeter plug-in 1.0";
}

extern "C" const char* greeter_greet(const char* name)
{
    thread_local std::string text;
    text = std::string("Hello from the plug-in, ") + name + "!";
    return text.c_str();
}
