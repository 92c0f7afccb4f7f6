// A temporary directory tree for traversal tests, and a visitor that records
// what it is shown.
#pragma once

#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

// Supplies the traversal tests with a directory on disk and a way to record its listing. A
// DirectoryTree creates an empty directory and removes it with everything inside on destruction;
// populate fills it, and expected describes only the filled state. The list helper connects a
// RecordingVisitor to the traversal and returns what it saw.
class DirectoryTree {
public:
    DirectoryTree()
    {
        char pattern[] = "/tmp/qx_tree_XXXXXX";
        // mkdtemp writes the final name into pattern, which is why it is a writable array. On
        // failure m_path stays empty.
        if (mkdtemp(pattern) != nullptr) {
            m_path = pattern;
        }
        EXPECT_FALSE(m_path.empty());
    }
    ~DirectoryTree()
    {
        const std::string command = "rm -rf '" + m_path + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    // A copy would remove the same directory a second time.
    DirectoryTree(const DirectoryTree&) = delete;
    DirectoryTree& operator=(const DirectoryTree&) = delete;

    const std::string& path() const { return m_path; }

    // A file, a directory with one file, links to each and a dangling link.
    void populate() const
    {
        std::ofstream(m_path + "/file") << "x";
        EXPECT_EQ(mkdir((m_path + "/dir").c_str(), 0700), 0);
        std::ofstream(m_path + "/dir/inner") << "y";
        // Link targets are relative, so they resolve inside the tree wherever it was created.
        EXPECT_EQ(symlink("dir", (m_path + "/to_dir").c_str()), 0);
        EXPECT_EQ(symlink("file", (m_path + "/to_file").c_str()), 0);
        EXPECT_EQ(symlink("nowhere", (m_path + "/dangling").c_str()), 0);
    }

    static std::map<std::string, bool> expected()
    {
        // "inner" is absent because the traversal does not descend. The dangling link counts as no
        // directory, since its target cannot be examined.
        return {{".", true},      {"..", true},       {"file", false},    {"dir", true},
                {"to_dir", true}, {"to_file", false}, {"dangling", false}};
    }

private:
    std::string m_path;
};

struct Listing {
    int status = -1;
    size_t calls = 0;
    std::map<std::string, bool> entries;
};

// Keeps a reference to the caller's Listing, which must outlive the visitor.
class RecordingVisitor : public CQxDirectoryVisitor {
public:
    RecordingVisitor(Listing& listing, size_t stopAfter) : m_listing(listing), m_stopAfter(stopAfter) {}
    bool Visit(const char* name, bool isDirectory) override
    {
        ++m_listing.calls;
        m_listing.entries[name] = isDirectory;
        // calls is already at least 1 here, so a stopAfter of 0 never matches, while 1 stops after
        // the first entry.
        return m_listing.calls != m_stopAfter;
    }

private:
    Listing& m_listing;
    size_t m_stopAfter;
};

// Lists `path`; the visitor asks to stop after `stopAfter` entries (0: never).
inline Listing list(const char* path, size_t stopAfter = 0)
{
    Listing listing;
    RecordingVisitor visitor(listing, stopAfter);
    listing.status = QxTraverseDirectory(path, visitor);
    return listing;
}
