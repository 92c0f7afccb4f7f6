// output.h alone: the bounded entry point and the formatter object.
#include <qxi18n/output.h>

int main()
{
    char buffer[8];
    const char* args[] = {"x"};
    const int written = safe_snprintf_impl(buffer, sizeof buffer, "%s!", 1, args);
    CQxFormatter formatter;
    formatter.addArg("y");
    formatter.fprint(nullptr, 1, "%3s");
    return written == 2 && buffer[1] == '!' && formatter.output() == "  y" ? 0 : 1;
}
