/* version.h alone, from C: the fields, the string and the comparison in an #if. */
#include <qxi18n/version.h>

#include <stdio.h>
#include <string.h>

#if !QXI18N_VERSION_AT_LEAST(1, 0, 0, 0) || QXI18N_VERSION_AT_LEAST(QXI18N_VERSION_MAJOR + 1, 0, 0, 0)
#error "QXI18N_VERSION_AT_LEAST compares wrongly"
#endif

int main(void)
{
    char fields[64];
    snprintf(fields, sizeof fields, "%d.%d.%04d.%04d", QXI18N_VERSION_MAJOR, QXI18N_VERSION_MINOR, QXI18N_VERSION_PATCH,
             QXI18N_VERSION_BUILD);
    return strcmp(fields, QXI18N_VERSION_STRING) == 0 ? 0 : 1;
}
