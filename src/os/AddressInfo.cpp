// Address resolution into the library's own records. The addresses are not
// copied: each record points into the system list, which the first record
// keeps until QxFreeAddrInfo.
#include "os/AddressInfo.h"

#include <qxi18n/resultholder.h>

#include <netdb.h>
#include <cstring>

namespace {

// Walks the chain iteratively, reading ai_next before the record holding it is released. ai_addr
// is left alone because it belongs to the system list. An entry without a canonical name hands
// null to freeDynamicBuffer.
void freeRecords(qxaddrinfo* record)
{
    while (record != nullptr) {
        qxaddrinfo* next = record->ai_next;
        freeDynamicBuffer(record->ai_canonname);
        freeDynamicBuffer(record);
        record = next;
    }
}

}  // namespace

int qx::copyAddrInfoStruct(addrinfo* list, qxaddrinfo** result)
{
    *result = nullptr;
    // Points at the slot awaiting the next record: first *result, then each record's ai_next, so
    // order is kept without a special case for the head.
    qxaddrinfo** link = result;
    for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        auto* record = static_cast<qxaddrinfo*>(allocDynamicBuffer(1, sizeof(qxaddrinfo)));
        if (record == nullptr) {
            freeRecords(*result);
            *result = nullptr;
            return EAI_MEMORY;
        }
        // Zeroing before linking keeps the chain null-terminated at every step, so freeRecords can
        // run on a half-built one.
        memset(record, 0, sizeof *record);
        *link = record;
        link = &record->ai_next;
        record->ai_flags = entry->ai_flags;
        record->ai_family = entry->ai_family;
        record->ai_socktype = entry->ai_socktype;
        record->ai_protocol = entry->ai_protocol;
        record->ai_addrlen = entry->ai_addrlen;
        record->ai_addr = entry->ai_addr;
        if (entry->ai_canonname != nullptr) {
            const size_t length = strlen(entry->ai_canonname);
            // One extra byte for the terminator: "host" takes 5.
            record->ai_canonname = static_cast<char*>(allocDynamicBuffer(length + 1, 1));
            if (record->ai_canonname == nullptr) {
                freeRecords(*result);
                *result = nullptr;
                return EAI_MEMORY;
            }
            memcpy(record->ai_canonname, entry->ai_canonname, length + 1);
        }
    }
    // Set only once every record is complete, so a failure above leaves the list to the caller. An
    // empty list has no record to hold it.
    if (*result != nullptr) {
        (*result)->nativeList = list;
    }
    return 0;
}

extern "C" {

int QxGetAddrInfo(const char* node, const char* service, const qxaddrinfo* hints, qxaddrinfo** result)
{
    addrinfo systemHints;
    memset(&systemHints, 0, sizeof systemHints);
    // Null hints leave everything zero: any family, socket type and protocol, no flags.
    if (hints != nullptr) {
        systemHints.ai_flags = hints->ai_flags;
        systemHints.ai_family = hints->ai_family;
        systemHints.ai_socktype = hints->ai_socktype;
        systemHints.ai_protocol = hints->ai_protocol;
    }
    addrinfo* list = nullptr;
    const int status = getaddrinfo(node, service, &systemHints, &list);
    // On failure *result is not written.
    if (status != 0) {
        return status;
    }
    qxaddrinfo* records = nullptr;
    if (qx::copyAddrInfoStruct(list, &records) != 0) {
        freeaddrinfo(list);
        return EAI_MEMORY;
    }
    *result = records;
    return 0;
}

void QxFreeAddrInfo(qxaddrinfo* list)
{
    if (list == nullptr) {
        return;
    }
    // Only the head record carries nativeList, so callers must pass the head; every ai_addr in the
    // chain dies here.
    if (list->nativeList != nullptr) {
        freeaddrinfo(list->nativeList);
    }
    freeRecords(list);
}

// Accepts a record's ai_addr and ai_addrlen unchanged, while its list is still unfreed.
int QxGetNameInfo(const sockaddr* address, socklen_t addressLength, char* host, socklen_t hostSize, char* service,
                  socklen_t serviceSize, int flags)
{
    return getnameinfo(address, addressLength, host, hostSize, service, serviceSize, flags);
}

}  // extern "C"
