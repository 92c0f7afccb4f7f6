// Allocation failure inside the address records and the directory traversal.
// The test program interposes the library's allocDynamicBuffer and lets a
// chosen number of allocations succeed before the rest fail.
#include "DirectoryTree.h"

#include <qxi18n/conversion.h>
#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <netdb.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

namespace {
int gAllocationsLeft = -1;  // negative: no limit
thread_local bool tFailArrayNew = false;
}  // namespace

// Array new is what the standard file buffer allocates its buffer with.
void* operator new[](size_t size)
{
    void* block = tFailArrayNew ? nullptr : malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}
void operator delete[](void* block) noexcept
{
    free(block);
}
void operator delete[](void* block, size_t) noexcept
{
    free(block);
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

struct FailingArrayNew {
    FailingArrayNew() { tFailArrayNew = true; }
    ~FailingArrayNew() { tFailArrayNew = false; }
};

int openDescriptors()
{
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds) != nullptr) {
            ++count;
        }
        closedir(fds);
    }
    return count;
}

// A stream whose buffer cannot be allocated reports the failure as its fail
// bit, left closed (its file too), and opens normally once memory is there.
TEST(AllocationFailure, StreamOpenersSetTheFailBitWhenNoBufferCanBeAllocated)
{
    char path[] = "/tmp/qx_stream_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "text", 4), 4);
    close(fd);
    const int descriptors = openDescriptors();

    std::ifstream in;
    std::ofstream out;
    std::fstream both;
    const auto openAll = [&] {
        QxIfstreamOpen(in, path, std::ios_base::openmode());
        QxOfstreamOpen(out, path, std::ios_base::app);
        QxFstreamOpen(both, path, std::ios_base::in | std::ios_base::out);
    };
    {
        FailingArrayNew failing;
        EXPECT_NO_THROW(openAll());
    }
    for (std::ios* stream :
         {static_cast<std::ios*>(&in), static_cast<std::ios*>(&out), static_cast<std::ios*>(&both)}) {
        EXPECT_TRUE(stream->fail());
    }
    EXPECT_FALSE(in.is_open());
    EXPECT_FALSE(out.is_open());
    EXPECT_FALSE(both.is_open());
    EXPECT_EQ(openDescriptors(), descriptors);

    openAll();
    EXPECT_TRUE(in.good() && in.is_open());
    EXPECT_TRUE(out.good() && out.is_open());
    EXPECT_TRUE(both.good() && both.is_open());
    std::string word;
    in >> word;
    EXPECT_EQ(word, "text");
    in.close();
    out.close();
    both.close();
    unlink(path);
}

TEST(AllocationFailure, LoadingHelperGivesNull)
{
    AllocationLimit limit(0);
    EXPECT_EQ(QxLoadLibrary("qxos_anything"), nullptr);
    EXPECT_EQ(QxGetModuleHandle("qxos_anything"), nullptr);
}

}  // namespace
