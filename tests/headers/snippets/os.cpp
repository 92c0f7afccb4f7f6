// os.h alone: the environment reader, the executable path and the directory
// visitor.
#include <qxi18n/os.h>

class Counter : public CQxDirectoryVisitor {
public:
    int entries = 0;
    bool Visit(const char*, bool) override
    {
        ++entries;
        return true;
    }
};

int main()
{
    const CQxGetEnv unset("QX_HEADER_SNIPPET_NEVER_SET");
    const CQxExecutablePath self;
    Counter counter;
    const bool ok = unset.c_str() == nullptr && self.size() > 0 && QxTraverseDirectory(".", counter) == 0 &&
                    counter.entries >= 2;
    return ok ? 0 : 1;
}
