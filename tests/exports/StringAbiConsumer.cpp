// A program that uses each class whose layout holds a std::string, through
// members whose own signatures mention none. Built for libstdc++'s C++11 string
// ABI it links and runs; built for the old one it must fail to link, since its
// std::string, and so each of these classes, has another size and layout.
#include <qxi18n/dynalib.h>
#include <qxi18n/output.h>
#include <qxi18n/pattern.h>

#include <cstring>

int main()
{
    const CQxWildcard2RegExp wildcard("*.txt", CQxWildcard2RegExp::QX_WILD_QUESTION);
    CQxFormatter formatter;
    const char* args[] = {"x"};
    formatter.format("[%s]", 1, args);
    const CQxCommandLineHelpPrinter printer;
    const CpaDynaLib loader;
    const bool ok = strcmp(wildcard.c_str(), "^.*\\.txt$") == 0 && strcmp(formatter.c_str(), "[x]") == 0 &&
                    loader.GetFunctionAddress("nothing") == nullptr;
    return ok ? 0 : 1;
}
