// The step of QxGetAddrInfo that turns the system's result list into the
// library's records.
#pragma once

#include <qxi18n/os.h>

namespace qx {

// Builds one record per entry of `list`, in order, into *result (null first).
// The first record holds `list` in nativeList. Returns 0, or EAI_MEMORY when a
// record or a canonical-name copy cannot be allocated: what was built is then
// released, *result is null and `list` still belongs to the caller.
int copyAddrInfoStruct(addrinfo* list, qxaddrinfo** result);

}  // namespace qx
