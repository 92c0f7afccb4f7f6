/** \file
 * qxi18n operating-system layer: environment, host and process helpers;
 * files and directories; address resolution; shared-library loading helpers;
 * console input and output. The plain functions are usable from C as well;
 * the stream functions take streams the caller made with `<fstream>`. */
#ifndef QXI18N_OS_H
#define QXI18N_OS_H

#include <qxi18n/export.h>

#include <netdb.h>      /* addrinfo, and the flags and error codes of QxGetAddrInfo */
#include <stddef.h>
#include <stdio.h>      /* FILE */
#include <sys/socket.h> /* sockaddr, socklen_t */
#include <sys/stat.h>   /* struct stat */
#include <sys/types.h>  /* mode_t */

#ifdef __cplusplus
#include <ios>    /* std::ios_base::openmode */
#include <iosfwd> /* std::ifstream, std::ofstream, std::fstream */

#include <qxi18n/resultholder.h>
#else
#include <stdbool.h>
#endif

QX_EXTERN_C_BEGIN

/** gethostname(name, size): its result, with errno as libc leaves it. */
QX_EXPORT int QxGetHostName(char* name, int size);

/** Reads variable `name`. On return *size is 0 when the variable is not set,
 * else the value's length in bytes (1 for an empty value). The value and its
 * NUL are copied into `buffer` when it is not null and the capacity passed in
 * *size is at least length + 1; the result is then `buffer`, otherwise null. */
QX_EXPORT char* QxGetEnv(const char* name, char* buffer, unsigned int* size);

/** setenv(name, value, 1): its result. */
QX_EXPORT int QxSetEnv(const char* name, const char* value);

/** system(command): its result. */
QX_EXPORT int QxSystem(const char* command);

QX_EXTERN_C_END

#ifdef __cplusplus

/** The value of an environment variable in a result holder. size() is 0 when
 * the variable is not set (or no name was given), else what QxGetEnv reports.
 * c_str() is null when size() is 0, else the value, NUL-terminated. */
class CQxGetEnv : public CQxResultHolder<char> {
public:
    /** An empty holder. */
    QX_INLINE_EXPORT CQxGetEnv() {}
    /** Reads the variable `name` at once. */
    QX_INLINE_EXPORT explicit CQxGetEnv(const char* name) { set(name); }

    /** Reads `name` and returns c_str(). A null or empty name, an unset
     * variable or an unallocatable heap buffer leave the holder empty. */
    QX_EXPORT const char* set(const char* name);

    /** The value; null when size() is 0. */
    QX_INLINE_EXPORT const char* c_str() const { return m_length == 0 ? nullptr : CQxResultHolder<char>::c_str(); }
};

/** The full path of the running executable (from /proc/self/exe), or an empty
 * text when it cannot be read. Paths longer than 4095 bytes are cut. */
class CQxExecutablePath : public CQxResultHolder<char> {
public:
    QX_EXPORT CQxExecutablePath();
};

#endif /* __cplusplus */

/* ---- Files and directories ------------------------------------------------ */

#ifdef __cplusplus
/** The callback of QxTraverseDirectory. The traversal neither copies nor
 * deletes the visitor. */
class QX_EXPORT CQxDirectoryVisitor {
public:
    /** Called once per entry with its bare name (not a path) and whether stat
     * on the entry's path says directory (links followed). Returns true to go
     * on with the next entry, false to stop. */
    virtual bool Visit(const char* name, bool isDirectory) = 0;
    virtual ~CQxDirectoryVisitor();
};
#endif /* __cplusplus */

QX_EXTERN_C_BEGIN

/** fopen(path, mode): its result. */
QX_EXPORT FILE* QxFopen(const char* path, const char* mode);

/** Sets errno to 0, then open(path, flags, mode), or open(path, flags) when mode
 * is 0: the descriptor or -1, with errno as open leaves it. */
QX_EXPORT int QxOpen(const char* path, int flags, mode_t mode);

/** mkdir(path, mode): its result. */
QX_EXPORT int QxMakeDir(const char* path, int mode);

/** stat(path, record), following symbolic links: its result. */
QX_EXPORT int QxStat(const char* path, struct stat* record);

/** \name Path operations
 * access, unlink, remove, rename and chdir: their results; -1 without calling
 * libc (errno untouched) when a path is null or empty. */
/** @{ */
QX_EXPORT int QxAccess(const char* path, int mode);               /**< access(path, mode) */
QX_EXPORT int QxUnlink(const char* path);                         /**< unlink(path) */
QX_EXPORT int QxRemove(const char* path);                         /**< remove(path) */
QX_EXPORT int QxRename(const char* oldPath, const char* newPath); /**< rename(oldPath, newPath) */
QX_EXPORT int QxChdir(const char* path);                          /**< chdir(path) */
/** @} */

QX_EXTERN_C_END

#ifdef __cplusplus
QX_EXTERN_C_BEGIN

/** \name Stream openers
 * Each opens the stream's file buffer on `path`. Success clears every state
 * bit; failure adds failbit to the stream's state and leaves it closed. */
/** @{ */
/** Opens an input stream with `mode` plus in. */
QX_EXPORT void QxIfstreamOpen(std::ifstream& stream, const char* path, std::ios_base::openmode mode);
/** Opens an output stream with `mode` plus out. */
QX_EXPORT void QxOfstreamOpen(std::ofstream& stream, const char* path, std::ios_base::openmode mode);
/** Opens a stream with `mode` unchanged. */
QX_EXPORT void QxFstreamOpen(std::fstream& stream, const char* path, std::ios_base::openmode mode);
/** @} */

/** Lists the directory `path`: calls visitor.Visit for every entry in the order
 * readdir gives them, "." and ".." included, subdirectories not entered, until
 * Visit returns false. Returns opendir's errno when the directory cannot be
 * opened (the visitor is then never called), else 0. */
QX_EXPORT int QxTraverseDirectory(const char* path, CQxDirectoryVisitor& visitor);

QX_EXTERN_C_END
#endif /* __cplusplus */

/* ---- Address resolution ----------------------------------------------------- */

/** One resolved address. The list, its canonical-name copies and the system list
 * that the addresses point into belong together and are released at once by
 * QxFreeAddrInfo. */
struct qxaddrinfo {
    int ai_flags;                /**< as in struct addrinfo */
    int ai_family;               /**< address family (AF_INET, AF_INET6, ...) */
    int ai_socktype;             /**< socket type (SOCK_STREAM, ...) */
    int ai_protocol;             /**< protocol number */
    size_t ai_addrlen;           /**< bytes of ai_addr */
    char* ai_canonname;          /**< own copy, or null when the system entry has none */
    struct sockaddr* ai_addr;    /**< inside nativeList; valid until QxFreeAddrInfo */
    struct qxaddrinfo* ai_next;  /**< the next record, or null */
    struct addrinfo* nativeList; /**< meaningful in the first record only */
};

QX_EXTERN_C_BEGIN

/** Resolves `node` and `service` (either may be null, as for getaddrinfo). Of
 * `hints` (may be null: flags 0, any family) only flags, family, socket type
 * and protocol are used. Returns 0 and the list in *result, to be released with
 * QxFreeAddrInfo; otherwise getaddrinfo's error code (EAI_MEMORY when the
 * records cannot be allocated) and *result is not written. */
QX_EXPORT int QxGetAddrInfo(const char* node, const char* service, const struct qxaddrinfo* hints,
                            struct qxaddrinfo** result);

/** Releases a list from QxGetAddrInfo; a null list is ignored. */
QX_EXPORT void QxFreeAddrInfo(struct qxaddrinfo* list);

/** getnameinfo with the same arguments: its result. */
QX_EXPORT int QxGetNameInfo(const struct sockaddr* address, socklen_t addressLength, char* host,
                            socklen_t hostSize, char* service, socklen_t serviceSize, int flags);

QX_EXTERN_C_END

/* ---- Shared-library loading helpers ----------------------------------------- */

QX_EXTERN_C_BEGIN

/** \name Shared-library loading
 * A name without any "." is decorated to "lib" NAME ".so"; a name with a "."
 * is used unchanged. Handles are never closed; failures give null, with no
 * error text. */
/** @{ */

/** dlopen(decorated name, RTLD_LAZY): the handle or null. */
QX_EXPORT void* QxLoadLibrary(const char* name);

/** The handle of the decorated name if that library is already in the process,
 * else null; never loads. */
QX_EXPORT void* QxGetModuleHandle(const char* name);
/** @} */

QX_EXTERN_C_END

#ifdef __cplusplus
/** What QxLoadLibrary does, under a decorated symbol name. */
QX_EXPORT void* QxLoadLibrary_internal(const char* name);
#endif

/* ---- Console input and output ------------------------------------------ */

QX_EXTERN_C_BEGIN

/** Writes `text` to standard output (a "%" prints as itself), then `count` line
 * ends (none when count <= 0). A null text writes nothing. No flush. */
QX_EXPORT void QxPrintBufferToConsole(const char* text, int count);

/** The same, to standard error. */
QX_EXPORT void QxPrintBufferToError(const char* text, int count);

/** fputs(text, file) when both are non-null; no line end, no flush. */
QX_EXPORT void QxPrintBufferToFile(FILE* file, const char* text);

/** Reads one line from standard input with fgets(buffer, size, stdin): the
 * newline stays when it fits, the line is cut at size - 1 bytes. With `hide` the
 * terminal's echo is off during the read and its attributes are restored after.
 * A null buffer or a size <= 0 reads nothing. Nothing is reported. */
QX_EXPORT void QxGetStringInputFromConsole(int size, char* buffer, bool hide);

QX_EXTERN_C_END

#endif
