/* os.h from C: environment, files, addresses and the loader helpers. */
#include <qxi18n/os.h>

int main(void)
{
    char host[256];
    unsigned int size = 0;
    struct stat record;
    struct qxaddrinfo* list = 0;
    const int resolved = QxGetAddrInfo("127.0.0.1", 0, 0, &list);
    QxFreeAddrInfo(list);
    const bool ok = QxGetHostName(host, (int)sizeof host) == 0 &&
                    QxGetEnv("QX_HEADER_SNIPPET_NEVER_SET", 0, &size) == 0 && size == 0 && QxStat(".", &record) == 0 &&
                    resolved == 0;
    return ok ? 0 : 1;
}
