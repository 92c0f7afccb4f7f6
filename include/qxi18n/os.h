/** \file
 * qxi18n operating-system layer: environment, host and process helpers;
 * files and directories; address resolution; shared-library loading helpers;
 * console input and output. The plain functions are usable from C as well;
 * the stream functions take streams the caller made with `<fstream>`. */
#ifndef QXI18N_OS_H
#define QXI18N_OS_H

#include <qxi18n/export.h>

#include <netdb.h> /* addrinfo, and the flags and error codes of QxGetAddrInfo */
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

/** gethostname(name, size). Never throws.
 * \param name receives the host name
 * \param size the buffer's size in bytes
 * \return gethostname's result: 0, or -1 with errno as libc leaves it */
QX_EXPORT int QxGetHostName(char* name, int size);

/** Reads an environment variable into a caller's buffer; a null result with a
 * non-zero *size asks for a buffer of *size + 1 bytes. Never throws.
 * \param name the variable's name, not null
 * \param buffer receives the value and its NUL when it fits; may be null
 * \param size not null; in: the buffer's capacity in bytes; out: 0 when the
 *        variable is not set, else the value's length (1 for an empty value)
 * \return `buffer` when the value was copied (capacity at least length + 1);
 *         null otherwise */
QX_EXPORT char* QxGetEnv(const char* name, char* buffer, unsigned int* size);

/** setenv(name, value, 1): an existing variable is overwritten. Never throws.
 * \param name the variable's name
 * \param value its new value
 * \return setenv's result: 0, or -1 with errno as libc leaves it */
QX_EXPORT int QxSetEnv(const char* name, const char* value);

/** system(command). Never throws.
 * \param command the command line for /bin/sh; null asks whether a shell exists
 * \return system's result */
QX_EXPORT int QxSystem(const char* command);

QX_EXTERN_C_END

#ifdef __cplusplus

/** The value of an environment variable in a result holder. size() is 0 when
 * the variable is not set (or no name was given), else what QxGetEnv() reports
 * (1 for an empty value). c_str() is null when size() is 0, else the value,
 * NUL-terminated. No member throws. */
class CQxGetEnv : public CQxResultHolder<char> {
public:
    /** An empty holder. Never throws. */
    QX_INLINE_EXPORT CQxGetEnv() {}
    /** Reads a variable at once, as set() does. Never throws.
     * \param name the variable's name; null or "" leaves the holder empty */
    QX_INLINE_EXPORT explicit CQxGetEnv(const char* name) { set(name); }

    /** Replaces the value with the variable's. Never throws.
     * \param name the variable's name; null or "" leaves the holder empty
     * \return c_str(): the value, or null for a null or empty name, an unset
     *         variable or a heap buffer that cannot be allocated (the holder
     *         then empty) */
    QX_EXPORT const char* set(const char* name);

    /** The value. Never throws.
     * \return the value, NUL-terminated; null when size() is 0 */
    QX_INLINE_EXPORT const char* c_str() const { return m_length == 0 ? nullptr : CQxResultHolder<char>::c_str(); }
};

/** The full path of the running executable (from /proc/self/exe), or an empty
 * text when it cannot be read. Paths longer than 4095 bytes are cut. */
class CQxExecutablePath : public CQxResultHolder<char> {
public:
    /** Reads the path now; empty (size() 0) when the link cannot be read. Never
     * throws. */
    QX_EXPORT CQxExecutablePath();
};

#endif /* __cplusplus */

/* ---- Files and directories ------------------------------------------------ */

#ifdef __cplusplus
/** The callback of QxTraverseDirectory(), which neither copies nor deletes the
 * visitor. */
class QX_EXPORT CQxDirectoryVisitor {
public:
    /** Called once per entry, on the traversing thread.
     * \param name the entry's bare name (not a path), valid during the call
     * \param isDirectory whether stat on the entry's path says directory (links
     *        followed; false when stat fails)
     * \return true to go on with the next entry, false to stop
     * \throws whatever the implementation throws; it passes through
     *         QxTraverseDirectory(), which closes the directory first */
    virtual bool Visit(const char* name, bool isDirectory) = 0;
    /** Destroys the visitor. Never throws. */
    virtual ~CQxDirectoryVisitor();
};
#endif /* __cplusplus */

QX_EXTERN_C_BEGIN

/** fopen(path, mode). Never throws.
 * \param path the file
 * \param mode fopen's mode
 * \return the stream, or null with errno as libc leaves it */
QX_EXPORT FILE* QxFopen(const char* path, const char* mode);

/** Sets errno to 0, then open(path, flags, mode), or open(path, flags) when mode
 * is 0 (files created with O_CREAT need a non-zero mode). Never throws.
 * \param path the file
 * \param flags open's flags
 * \param mode the permissions of a created file, or 0
 * \return the descriptor, or -1 with errno as open leaves it */
QX_EXPORT int QxOpen(const char* path, int flags, mode_t mode);

/** mkdir(path, mode). Never throws.
 * \param path the directory
 * \param mode its permissions (before the umask)
 * \return mkdir's result: 0, or -1 with errno as libc leaves it */
QX_EXPORT int QxMakeDir(const char* path, int mode);

/** stat(path, record), following symbolic links. Never throws.
 * \param path the file
 * \param record receives the status
 * \return stat's result: 0, or -1 with errno as libc leaves it */
QX_EXPORT int QxStat(const char* path, struct stat* record);

/** \name Path operations
 * access, unlink, remove, rename and chdir: their results (0, or -1 with errno
 * as libc leaves it); -1 without calling libc (errno untouched) when a path is
 * null or empty. None throws. */
/** @{ */
/** access(path, mode). Never throws.
 * \param path the file; null or "" gives -1
 * \param mode access's mode (F_OK, or R_OK, W_OK, X_OK or'd)
 * \return access's result, or -1 */
QX_EXPORT int QxAccess(const char* path, int mode);
/** unlink(path). Never throws.
 * \param path the file; null or "" gives -1
 * \return unlink's result, or -1 */
QX_EXPORT int QxUnlink(const char* path);
/** remove(path): a file or an empty directory. Never throws.
 * \param path the file; null or "" gives -1
 * \return remove's result, or -1 */
QX_EXPORT int QxRemove(const char* path);
/** rename(oldPath, newPath). Never throws.
 * \param oldPath the file; null or "" gives -1
 * \param newPath its new path; null or "" gives -1
 * \return rename's result, or -1 */
QX_EXPORT int QxRename(const char* oldPath, const char* newPath);
/** chdir(path). Never throws.
 * \param path the directory; null or "" gives -1
 * \return chdir's result, or -1 */
QX_EXPORT int QxChdir(const char* path);
/** @} */

QX_EXTERN_C_END

#ifdef __cplusplus
QX_EXTERN_C_BEGIN

/** \name Stream openers
 * Each opens the stream's file buffer on `path`. Success clears every state
 * bit; failure (memory for the buffer running out included) adds failbit to the
 * stream's state and leaves it closed. Each throws only what the stream's own
 * exception mask asks for (std::ios_base::failure when it holds failbit). */
/** @{ */
/** Opens an input stream with `mode` plus in.
 * \param stream the stream, closed
 * \param path the file
 * \param mode the open mode; in is added
 * \throws std::ios_base::failure when the open fails and the stream's
 *         exception mask holds failbit */
QX_EXPORT void QxIfstreamOpen(std::ifstream& stream, const char* path, std::ios_base::openmode mode);
/** Opens an output stream with `mode` plus out.
 * \param stream the stream, closed
 * \param path the file
 * \param mode the open mode; out is added
 * \throws std::ios_base::failure when the open fails and the stream's
 *         exception mask holds failbit */
QX_EXPORT void QxOfstreamOpen(std::ofstream& stream, const char* path, std::ios_base::openmode mode);
/** Opens a stream with `mode` unchanged.
 * \param stream the stream, closed
 * \param path the file
 * \param mode the open mode
 * \throws std::ios_base::failure when the open fails and the stream's
 *         exception mask holds failbit */
QX_EXPORT void QxFstreamOpen(std::fstream& stream, const char* path, std::ios_base::openmode mode);
/** @} */

/** Lists a directory: calls visitor.Visit() for every entry in the order readdir
 * gives them, "." and ".." included, subdirectories not entered, until Visit
 * returns false. Never throws itself; what Visit throws passes through.
 * \param path the directory
 * \param visitor called for each entry
 * \return 0, also when Visit stopped the listing or readdir failed; opendir's
 *         errno when the directory cannot be opened (the visitor is then never
 *         called) */
QX_EXPORT int QxTraverseDirectory(const char* path, CQxDirectoryVisitor& visitor);

QX_EXTERN_C_END
#endif /* __cplusplus */

/* ---- Address resolution ----------------------------------------------------- */

/** \cond INTERNAL */
/** \internal One resolved address of QxGetAddrInfo(). The list, its canonical-name
 * copies and the system list that the addresses point into belong together and
 * are released at once by QxFreeAddrInfo(). */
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
/** \endcond */

QX_EXTERN_C_BEGIN

/** Resolves a host and service with getaddrinfo into the library's records.
 * There is one record (struct qxaddrinfo) per system entry, in its order, with
 * the fields ai_flags, ai_family, ai_socktype, ai_protocol, ai_addrlen (a
 * size_t), ai_canonname (an own copy, or null), ai_addr (inside the system
 * list) and ai_next, in that order; the last field, nativeList, belongs to the
 * library. Never throws.
 * \param node the host name or address; may be null, as for getaddrinfo
 * \param service the service name or port; may be null, as for getaddrinfo
 * \param hints only its flags, family, socket type and protocol are used; null:
 *        flags 0, any family
 * \param result receives the list, to be released with QxFreeAddrInfo(); not
 *        written on failure
 * \return 0; otherwise getaddrinfo's error code, EAI_MEMORY when the records
 *         cannot be allocated */
QX_EXPORT int QxGetAddrInfo(const char* node, const char* service, const struct qxaddrinfo* hints,
                            struct qxaddrinfo** result);

/** Releases a list with its canonical names and the system list its addresses
 * point into. Never throws.
 * \param list the first record from QxGetAddrInfo(), or null (ignored) */
QX_EXPORT void QxFreeAddrInfo(struct qxaddrinfo* list);

/** getnameinfo with the same arguments. Never throws.
 * \param address the socket address
 * \param addressLength its length in bytes
 * \param host receives the host name; may be null
 * \param hostSize its size in bytes
 * \param service receives the service name; may be null
 * \param serviceSize its size in bytes
 * \param flags getnameinfo's NI_* flags
 * \return getnameinfo's result: 0 or an EAI_* error code */
QX_EXPORT int QxGetNameInfo(const struct sockaddr* address, socklen_t addressLength, char* host, socklen_t hostSize,
                            char* service, socklen_t serviceSize, int flags);

QX_EXTERN_C_END

/* ---- Shared-library loading helpers ----------------------------------------- */

QX_EXTERN_C_BEGIN

/** \name Shared-library loading
 * A name without any "." is decorated to "lib" NAME ".so"; a name with a "."
 * is used unchanged. Handles are never closed; failures give null, with no
 * error text. None throws. */
/** @{ */

/** dlopen(decorated name, RTLD_LAZY). Never throws.
 * \param name the library's name, or null (gives null)
 * \return the handle, or null */
QX_EXPORT void* QxLoadLibrary(const char* name);

/** The handle of a library already in the process; never loads. Never throws.
 * \param name the library's name, decorated as for QxLoadLibrary(); null gives
 *        null
 * \return the handle, or null when that library is not loaded */
QX_EXPORT void* QxGetModuleHandle(const char* name);
/** @} */

QX_EXTERN_C_END

#ifdef __cplusplus
/** What QxLoadLibrary() does, under a decorated symbol name. Never throws.
 * \param name the library's name, or null (gives null)
 * \return the handle, or null */
QX_EXPORT void* QxLoadLibrary_internal(const char* name);
#endif

/* ---- Console input and output ------------------------------------------ */

QX_EXTERN_C_BEGIN

/** Writes a text to standard output (a "%" prints as itself), then line ends.
 * No flush; errors are not reported. Never throws.
 * \param text the text; null writes nothing, line ends included
 * \param count the number of line ends; none when count <= 0 */
QX_EXPORT void QxPrintBufferToConsole(const char* text, int count);

/** Writes a text to standard error, then line ends. No flush; errors are not
 * reported. Never throws.
 * \param text the text; null writes nothing, line ends included
 * \param count the number of line ends; none when count <= 0 */
QX_EXPORT void QxPrintBufferToError(const char* text, int count);

/** fputs(text, file) when both are non-null; no line end, no flush, errors not
 * reported. Never throws.
 * \param file the stream, or null
 * \param text the text, or null */
QX_EXPORT void QxPrintBufferToFile(FILE* file, const char* text);

/** Reads one line from standard input with fgets(buffer, size, stdin): the
 * newline stays when it fits, the line is cut at size - 1 bytes, and end of
 * input or an error leaves the buffer as fgets leaves it. Nothing is reported.
 * Never throws.
 * \param size the buffer's size in bytes; <= 0 reads nothing
 * \param buffer receives the line; null reads nothing
 * \param hide switch the terminal's echo off during the read (when standard
 *        input is a terminal) and restore its attributes after */
QX_EXPORT void QxGetStringInputFromConsole(int size, char* buffer, bool hide);

QX_EXTERN_C_END

#endif
