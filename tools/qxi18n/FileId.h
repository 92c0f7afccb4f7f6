// Which file a descriptor or a path stands for, so that a command can tell
// when an input is the very file its output goes to.
#pragma once

#include <sys/stat.h>

namespace qx::tool {

// A regular file's device and inode.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;  // false: no regular file (another kind of file, or none)

    bool sameFile(const FileId& other) const
    {
        return known && other.known && device == other.device && inode == other.inode;
    }

    static FileId of(const struct stat& status)
    {
        FileId id;
        if (S_ISREG(status.st_mode)) {
            id.device = status.st_dev;
            id.inode = status.st_ino;
            id.known = true;
        }
        return id;
    }
    static FileId ofDescriptor(int fd)
    {
        struct stat status;
        return fstat(fd, &status) == 0 ? of(status) : FileId();
    }
    static FileId ofPath(const char* path)
    {
        struct stat status;
        return stat(path, &status) == 0 ? of(status) : FileId();
    }
};

}  // namespace qx::tool
