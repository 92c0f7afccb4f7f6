// Directory traversal over a temporary tree: every entry is reported with the
// stat-based directory flag, links followed.
#include "DirectoryTree.h"

#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace {

// Runs the traversal over real temporary trees and compares the recorded entries with what
// following links should give. Each test builds its own DirectoryTree, lists it through the
// recording helper, and checks status, number of visits and flags. Other tests cover early stops,
// errors on opening, a throwing visitor and very long paths.
TEST(QxTraverseDirectory, ClassifiesEveryEntryWithLinksFollowed)
{
    DirectoryTree tree;
    tree.populate();
    for (const std::string& spelling : {tree.path(), tree.path() + "/", tree.path() + "//"}) {
        const Listing listing = list(spelling.c_str());
        EXPECT_EQ(listing.status, 0) << spelling;
        EXPECT_EQ(listing.entries, DirectoryTree::expected()) << spelling;
        EXPECT_EQ(listing.calls, DirectoryTree::expected().size()) << spelling << ": each entry once";
    }
}

TEST(QxTraverseDirectory, EmptyDirectoryReportsDotAndDotDot)
{
    DirectoryTree tree;
    const Listing listing = list(tree.path().c_str());
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.calls, 2u);
    EXPECT_EQ(listing.entries, (std::map<std::string, bool>{{".", true}, {"..", true}}));
}

TEST(QxTraverseDirectory, VisitorReturningFalseStopsAfterOneEntry)
{
    DirectoryTree tree;
    tree.populate();
    // The visitor refuses to go on after its first entry. Which entry that is depends on the
    // directory order, so only the count is checked, and stopping early still returns status 0.
    const Listing listing = list(tree.path().c_str(), 1);
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.calls, 1u);
}

TEST(QxTraverseDirectory, UnopenableDirectoryReturnsErrnoWithoutVisiting)
{
    DirectoryTree tree;
    tree.populate();
    struct Case {
        std::string path;
        int error;
    };
    // The dangling link gives ENOENT rather than ENOTDIR because opening follows the link to a
    // target that does not exist.
    for (const Case& c : {Case{tree.path() + "/missing", ENOENT}, Case{tree.path() + "/file", ENOTDIR},
                          Case{tree.path() + "/dangling", ENOENT}}) {
        const Listing listing = list(c.path.c_str());
        EXPECT_EQ(listing.status, c.error) << c.path;
        EXPECT_EQ(listing.calls, 0u) << c.path;
    }
}

// The descriptors open in this process.
size_t openDescriptors()
{
    size_t count = 0;
    // The count includes ".", ".." and the descriptor opened here. These are the same in every
    // call, so only differences between two counts have meaning.
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds) != nullptr) {
            ++count;
        }
        closedir(fds);
    }
    return count;
}

// An exception from the visitor reaches the caller with the directory closed.
TEST(QxTraverseDirectory, ThrowingVisitorLeavesNoDirectoryOpen)
{
    struct Thrower : CQxDirectoryVisitor {
        bool Visit(const char*, bool) override { throw std::runtime_error("stop"); }
    };
    DirectoryTree tree;
    tree.populate();
    const size_t before = openDescriptors();
    // A descriptor left open by each call would raise the count by three.
    for (int round = 0; round < 3; ++round) {
        Thrower thrower;
        EXPECT_THROW(QxTraverseDirectory(tree.path().c_str(), thrower), std::runtime_error);
    }
    EXPECT_EQ(openDescriptors(), before);
}

// The listing shows "inner", the content of the target, and not the link itself.
TEST(QxTraverseDirectory, LinkToDirectoryIsListedAsTheDirectory)
{
    DirectoryTree tree;
    tree.populate();
    const Listing listing = list((tree.path() + "/to_dir").c_str());
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.entries, (std::map<std::string, bool>{{".", true}, {"..", true}, {"inner", false}}));
}

// A directory path close to the system's limit: the entry paths are longer than
// any small fixed buffer, and every entry is still classified.
TEST(QxTraverseDirectory, LongDirectoryPath)
{
    DirectoryTree tree;
    std::string deep = tree.path();
    const std::string component(200, 'n');
    // Each level adds 201 characters. From a 19-character root, 19 levels give 3838; another would
    // give 4039, so the loop stops. The subdirectory below brings the path to 3989, still under
    // Linux's limit of 4096.
    while (deep.size() + component.size() + 1 < 3900) {
        // mkdir creates only the last component, so every level is made in turn.
        deep += "/" + component;
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0) << strerror(errno);
    }
    const std::string sub = deep + "/" + std::string(150, 's');
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const Listing listing = list(deep.c_str());
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.entries, (std::map<std::string, bool>{{".", true}, {"..", true}, {std::string(150, 's'), true}}));
}

}  // namespace
