// resultholder.h alone: a holder class of the caller's own, copied, and the
// allocation pair.
#include <qxi18n/resultholder.h>

class Holder : public CQxResultHolder<char> {
public:
    Holder() {}
};

int main()
{
    void* buffer = allocDynamicBuffer(4, 2);
    const bool allocated = buffer != nullptr;
    freeDynamicBuffer(buffer);
    const Holder holder;
    Holder copy(holder);
    copy = holder;
    return allocated && copy.size() == 0 && copy.c_str()[0] == '\0' ? 0 : 1;
}
