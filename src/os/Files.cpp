// Files, streams and paths: thin wrappers that report exactly what libc
// reports. The path operations refuse a null or empty path themselves, without
// a libc call and without touching errno.
#include <qxi18n/os.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <new>

namespace {

bool isMissing(const char* path)
{
    return path == nullptr || *path == '\0';
}

// Opens the stream's own file buffer; a stream that failed before is usable
// again after a successful open, a failed open only adds failbit. A buffer
// that cannot be allocated is such a failure: the file buffer allocates it
// after opening the file, which is then closed again.
template <class Stream>
void openStream(Stream& stream, const char* path, std::ios_base::openmode mode)
{
    bool opened = false;
    try {
        opened = stream.rdbuf()->open(path, mode) != nullptr;
    } catch (const std::bad_alloc&) {
        stream.rdbuf()->close();
    }
    if (opened) {
        stream.clear();
    } else {
        stream.setstate(std::ios_base::failbit);
    }
}

}  // namespace

extern "C" {

FILE* QxFopen(const char* path, const char* mode)
{
    return fopen(path, mode);
}

int QxOpen(const char* path, int flags, mode_t mode)
{
    errno = 0;
    if (mode != 0) {
        return open(path, flags, mode);
    }
    return open(path, flags);
}

void QxIfstreamOpen(std::ifstream& stream, const char* path, std::ios_base::openmode mode)
{
    openStream(stream, path, mode | std::ios_base::in);
}

void QxOfstreamOpen(std::ofstream& stream, const char* path, std::ios_base::openmode mode)
{
    openStream(stream, path, mode | std::ios_base::out);
}

void QxFstreamOpen(std::fstream& stream, const char* path, std::ios_base::openmode mode)
{
    openStream(stream, path, mode);
}

int QxMakeDir(const char* path, int mode)
{
    return mkdir(path, static_cast<mode_t>(mode));
}

int QxStat(const char* path, struct stat* record)
{
    return stat(path, record);
}

int QxAccess(const char* path, int mode)
{
    return isMissing(path) ? -1 : access(path, mode);
}

int QxUnlink(const char* path)
{
    return isMissing(path) ? -1 : unlink(path);
}

int QxRemove(const char* path)
{
    return isMissing(path) ? -1 : remove(path);
}

int QxRename(const char* oldPath, const char* newPath)
{
    return isMissing(oldPath) || isMissing(newPath) ? -1 : rename(oldPath, newPath);
}

int QxChdir(const char* path)
{
    return isMissing(path) ? -1 : chdir(path);
}

}  // extern "C"
