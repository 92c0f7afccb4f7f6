// Allocation failure inside the address records and the directory traversal.
// The test program interposes the library's allocDynamicBuffer and lets a
// chosen number of allocations succeed before the rest fail.
#include "DirectoryTree.h"

#include <qxi18n/conversion.h>
#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <netdb.h>

namespace {
int gAllocationsLeft = -1;  // negative: no limit
}

void* allocDynamicBuffer(unsigned long count, unsigned long size)
{
    if (gAllocationsLeft == 0) {
        return nullptr;
    }
    if (gAllocationsLeft > 0) {
        --gAllocationsLeft;
    }
    return malloc(count * size);
}

namespace {

struct AllocationLimit {
    explicit AllocationLimit(int allowed) { gAllocationsLeft = allowed; }
    ~AllocationLimit() { gAllocationsLeft = -1; }
};

// Every failing allocation, from the first record to the last canonical name,
// gives EAI_MEMORY with nothing leaked and *result untouched; enough room
// gives the full list.
TEST(AllocationFailure, AddressRecordsAreReleasedAndEaiMemoryReturned)
{
    qxaddrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_flags = AI_NUMERICHOST | AI_CANONNAME;
    hints.ai_family = AF_INET;
    int failures = 0;
    for (int allowed = 0; allowed < 64; ++allowed) {
        qxaddrinfo sentinel;
        qxaddrinfo* records = &sentinel;
        int status;
        {
            AllocationLimit limit(allowed);
            status = QxGetAddrInfo("127.0.0.1", "80", &hints, &records);
        }
        if (status == 0) {
            ASSERT_NE(records, &sentinel);
            ASSERT_NE(records, nullptr);
            EXPECT_STREQ(records->ai_canonname, "127.0.0.1");
            QxFreeAddrInfo(records);
            break;
        }
        EXPECT_EQ(status, EAI_MEMORY) << allowed;
        EXPECT_EQ(records, &sentinel) << allowed;
        ++failures;
    }
    EXPECT_GE(failures, 2) << "the first record and the canonical name copy both fail";
}

TEST(AllocationFailure, TraversalClassifiesEntriesWithoutAPathBuffer)
{
    DirectoryTree tree;
    tree.populate();
    AllocationLimit limit(0);
    for (const std::string& spelling : {tree.path(), tree.path() + "/"}) {
        const Listing listing = list(spelling.c_str());
        EXPECT_EQ(listing.status, 0);
        EXPECT_EQ(listing.entries, DirectoryTree::expected()) << spelling;
    }
}

TEST(AllocationFailure, LoadingHelperGivesNull)
{
    AllocationLimit limit(0);
    EXPECT_EQ(QxLoadLibrary("qxos_anything"), nullptr);
    EXPECT_EQ(QxGetModuleHandle("qxos_anything"), nullptr);
}

}  // namespace
