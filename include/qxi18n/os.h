/* qxi18n operating-system layer: environment, host and process helpers. */
#ifndef QXI18N_OS_H
#define QXI18N_OS_H

#include <qxi18n/conversion.h>
#include <qxi18n/export.h>

QX_EXTERN_C_BEGIN

/* gethostname(name, size): its result, with errno as libc leaves it. */
QX_EXPORT int QxGetHostName(char* name, int size);

/* Reads variable `name`. On return *size is 0 when the variable is not set,
 * else the value's length in bytes (1 for an empty value). The value and its
 * NUL are copied into `buffer` when it is not null and the capacity passed in
 * *size is at least length + 1; the result is then `buffer`, otherwise null. */
QX_EXPORT char* QxGetEnv(const char* name, char* buffer, unsigned int* size);

/* setenv(name, value, 1): its result. */
QX_EXPORT int QxSetEnv(const char* name, const char* value);

/* system(command): its result. */
QX_EXPORT int QxSystem(const char* command);

QX_EXTERN_C_END

#ifdef __cplusplus

/* The value of an environment variable in a result holder. size() is 0 when
 * the variable is not set (or no name was given), else what QxGetEnv reports.
 * c_str() is null when size() is 0, else the value, NUL-terminated. */
class CQxGetEnv : public CQxResultHolder<char> {
public:
    CQxGetEnv() {}
    explicit CQxGetEnv(const char* name) { set(name); }

    /* Reads `name` and returns c_str(). A null or empty name, an unset
     * variable or an unallocatable heap buffer leave the holder empty. */
    QX_EXPORT const char* set(const char* name);

    const char* c_str() const { return m_length == 0 ? 0 : CQxResultHolder<char>::c_str(); }
};

/* The full path of the running executable (from /proc/self/exe), or an empty
 * text when it cannot be read. Paths longer than 4095 bytes are cut. */
class CQxExecutablePath : public CQxResultHolder<char> {
public:
    QX_EXPORT CQxExecutablePath();
};

#endif /* __cplusplus */

/* ---- Console input and output ------------------------------------------ */

#include <stdio.h>

QX_EXTERN_C_BEGIN

/* Writes `text` to standard output (a "%" prints as itself), then `count` line
 * ends (none when count <= 0). A null text writes nothing. No flush. */
QX_EXPORT void QxPrintBufferToConsole(const char* text, int count);

/* The same, to standard error. */
QX_EXPORT void QxPrintBufferToError(const char* text, int count);

/* fputs(text, file) when both are non-null; no line end, no flush. */
QX_EXPORT void QxPrintBufferToFile(FILE* file, const char* text);

/* Reads one line from standard input with fgets(buffer, size, stdin): the
 * newline stays when it fits, the line is cut at size - 1 bytes. With `hide` the
 * terminal's echo is off during the read and its attributes are restored after.
 * A null buffer or a size <= 0 reads nothing. Nothing is reported. */
QX_EXPORT void QxGetStringInputFromConsole(int size, char* buffer, bool hide);

QX_EXTERN_C_END

#endif
