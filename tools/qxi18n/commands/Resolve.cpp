// qxi18n resolve: the address records of a host and service, one a line.
#include "Command.h"

#include <qxi18n/os.h>

#include <cstdio>
#include <cstring>
#include <netdb.h>

namespace {

int runResolve(int argc, char** argv);

const QxCommand kResolve = {"resolve", "HOST [SERVICE]",
                            "resolve a host (and service) into addresses: family, socket type, protocol, "
                            "address, port and canonical name",
                            runResolve};
const QxCommandRegistration registration(kResolve);

const char* familyName(int family)
{
    switch (family) {
    case AF_INET: return "inet";
    case AF_INET6: return "inet6";
    default: return "other";
    }
}

const char* socketTypeName(int type)
{
    switch (type) {
    case SOCK_STREAM: return "stream";
    case SOCK_DGRAM: return "dgram";
    case SOCK_RAW: return "raw";
    default: return "other";
    }
}

int runResolve(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        return qxUsageError(kResolve);
    }
    qxaddrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_flags = AI_CANONNAME;
    qxaddrinfo* records = nullptr;
    const int status = QxGetAddrInfo(argv[1], argc == 3 ? argv[2] : nullptr, &hints, &records);
    if (status != 0) {
        fprintf(stderr, "qxi18n resolve: %s: %s\n", argv[1], gai_strerror(status));
        return 1;
    }
    for (const qxaddrinfo* r = records; r != nullptr; r = r->ai_next) {
        char host[NI_MAXHOST] = "?";
        char service[NI_MAXSERV] = "?";
        QxGetNameInfo(r->ai_addr, static_cast<socklen_t>(r->ai_addrlen), host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV);
        printf("%s %s %d %s %s%s%s\n", familyName(r->ai_family), socketTypeName(r->ai_socktype), r->ai_protocol, host,
               service, r->ai_canonname != nullptr ? " " : "", r->ai_canonname != nullptr ? r->ai_canonname : "");
    }
    QxFreeAddrInfo(records);
    return 0;
}

}  // namespace
