// qxi18n resolve: the address records of a host and service, one a line.
#include "Command.h"

#include <qxi18n/os.h>

#include <netdb.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qx::tool {
namespace {

// Unlisted families become "other", so the first column of a record is never empty.
const char* familyName(int family)
{
    switch (family) {
    case AF_INET:
        return "inet";
    case AF_INET6:
        return "inet6";
    default:
        return "other";
    }
}

const char* socketTypeName(int type)
{
    switch (type) {
    case SOCK_STREAM:
        return "stream";
    case SOCK_DGRAM:
        return "dgram";
    case SOCK_RAW:
        return "raw";
    default:
        return "other";
    }
}

int runResolve(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    qxaddrinfo hints;
    // The socket type and protocol stay zero, which for getaddrinfo() means no restriction, so one
    // address can appear once for each socket type.
    memset(&hints, 0, sizeof hints);
    hints.ai_flags = AI_CANONNAME;
    hints.ai_family = AF_UNSPEC;
    int option = 0;
    while ((option = options.next()) >= 0) {
        // Each option overwrites the family, so the last of -4 and -6 wins.
        switch (option) {
        case '4':
            hints.ai_family = AF_INET;
            break;
        case '6':
            hints.ai_family = AF_INET6;
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    const std::vector<char*>& operands = options.operands();
    if (operands.empty() || operands.size() > 2) {
        return options.usage(operands.empty() ? "missing HOST" : "too many operands");
    }
    const char* serviceName = operands.size() == 2 ? operands[1] : nullptr;
    // getaddrinfo() takes a port number beyond 65535 modulo 65536.
    if (serviceName != nullptr && serviceName[0] != '\0' && strspn(serviceName, "0123456789") == strlen(serviceName) &&
        strtoull(serviceName, nullptr, 10) > 65535) {
        // Reached only by non-empty, all-digit services: 65536 would otherwise become port 0. A
        // number too long for strtoull() comes back as its maximum and is refused too, while a
        // name such as "http" goes on to the lookup.
        error("%s: port number out of range", serviceName);
        return kTrouble;
    }
    qxaddrinfo* records = nullptr;
    const int result = QxGetAddrInfo(operands[0], serviceName, &hints, &records);
    if (result != 0) {
        // A service that is not known is named, not the host.
        error("%s: %s", result == EAI_SERVICE ? serviceName : operands[0], gai_strerror(result));
        // A host without a matching name or address is a negative answer; other failures, an
        // unknown service among them, count as trouble.
        return result == EAI_NONAME || result == EAI_NODATA || result == EAI_ADDRFAMILY ? kNegative : kTrouble;
    }
    for (const qxaddrinfo* r = records; r != nullptr; r = r->ai_next) {
        // The result of QxGetNameInfo() is not checked, so both buffers start as printable text.
        char host[NI_MAXHOST] = "?";
        char service[NI_MAXSERV] = "?";
        // The numeric flags ask for the address and port as numbers, without looking up names for
        // them.
        QxGetNameInfo(r->ai_addr, static_cast<socklen_t>(r->ai_addrlen), host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV);
        // The canonical name brings its own leading space, so a record without one ends right
        // after the service.
        printf("%s %s %d %s %s%s%s\n", familyName(r->ai_family), socketTypeName(r->ai_socktype), r->ai_protocol, host,
               service, r->ai_canonname != nullptr ? " " : "", r->ai_canonname != nullptr ? r->ai_canonname : "");
    }
    // Frees the list only after the loop, which reads the addresses and canonical names from its
    // records.
    QxFreeAddrInfo(records);
    return kSuccess;
}

const CommandRegistration registration(kResolveHelp, runResolve);

}  // namespace
}  // namespace qx::tool
