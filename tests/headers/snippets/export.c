// export.h alone: the visibility and linkage macros.
#include <qxi18n/export.h>

QX_EXTERN_C_BEGIN
QX_EXPORT int snippetAnswer(void);
QX_EXTERN_C_END

int snippetAnswer(void)
{
    return 0;
}

int main(void)
{
    return snippetAnswer();
}
