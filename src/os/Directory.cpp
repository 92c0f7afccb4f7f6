// Directory listing through a visitor. Each entry is classified by stat on
// "<path>/<name>" (links followed; a failing stat means not a directory).

// The large-file interfaces, also on 32-bit targets: there readdir and stat
// otherwise fail with EOVERFLOW on an entry whose inode number or directory
// position needs more than 32 bits (XFS, overlayfs, ext4's hashed positions
// as a 64-bit emulator sees them), and a listing would end early. None of
// this file's types crosses the interface.
// A feature-test macro of glibc, defined by the program that uses it.
#define _FILE_OFFSET_BITS 64  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

#include <qxi18n/os.h>
#include <qxi18n/resultholder.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

CQxDirectoryVisitor::~CQxDirectoryVisitor() = default;

namespace {

// "<directory>/<name>" in a buffer sized from the directory path and the
// longest name so far, allocated on the first entry.
class EntryPath {
public:
    explicit EntryPath(const char* directory) : m_directory(directory), m_prefixLength(strlen(directory) + 1) {}
    ~EntryPath() { freeDynamicBuffer(m_buffer); }
    EntryPath(const EntryPath&) = delete;
    EntryPath& operator=(const EntryPath&) = delete;

    // The entry's path, or null when the buffer cannot be allocated.
    const char* of(const char* name)
    {
        const size_t nameLength = strlen(name);
        if (m_buffer == nullptr || nameLength > m_nameCapacity) {
            freeDynamicBuffer(m_buffer);
            m_nameCapacity = std::max<size_t>(nameLength, NAME_MAX);
            m_buffer = static_cast<char*>(allocDynamicBuffer(m_prefixLength + m_nameCapacity + 1, 1));
            if (m_buffer == nullptr) {
                return nullptr;
            }
            memcpy(m_buffer, m_directory, m_prefixLength - 1);
            m_buffer[m_prefixLength - 1] = '/';
        }
        memcpy(m_buffer + m_prefixLength, name, nameLength + 1);
        return m_buffer;
    }

private:
    const char* m_directory;
    size_t m_prefixLength;
    size_t m_nameCapacity = 0;
    char* m_buffer = nullptr;
};

// Without a path buffer the entry is examined relative to the open directory,
// which names the same file, so an allocation failure changes no answer.
bool isDirectory(DIR* directory, EntryPath& entryPath, const char* name)
{
    struct stat record;
    const char* path = entryPath.of(name);
    const int status = path != nullptr ? stat(path, &record) : fstatat(dirfd(directory), name, &record, 0);
    return status == 0 && S_ISDIR(record.st_mode);
}
struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

// The directory is closed on every way out, an exception from the visitor
// included, so a throwing visitor costs no descriptor.
extern "C" int QxTraverseDirectory(const char* path, CQxDirectoryVisitor& visitor)
{
    const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(path));
    if (directory == nullptr) {
        return errno;
    }
    EntryPath entryPath(path);
    while (const dirent* entry = readdir(directory.get())) {
        if (!visitor.Visit(entry->d_name, isDirectory(directory.get(), entryPath, entry->d_name))) {
            break;
        }
    }
    return 0;
}
