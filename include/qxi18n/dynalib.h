/** \file
 * qxi18n dynamic library loader: loads one shared library by a short name along
 * a search path and resolves its functions. */
#ifndef QXI18N_DYNALIB_H
#define QXI18N_DYNALIB_H

#include <qxi18n/export.h>

#include <string>

/** Loads one shared library and hands out the addresses of its functions. A bare
 * name NAME (a suffix .dll, .so, .sl or .a and a "lib" prefix removed) is tried
 * as libNAME.so, then NAME.so, each first where the dynamic loader looks, then
 * along the search path, then in lower case. A name with "/" or "\" is tried
 * only as that path. Environment references ($NAME) in names and search-path
 * elements are expanded at load time, unset ones dropped. No error text is
 * produced; the library is never unloaded, so function pointers stay valid
 * after the loader is gone. One object is used by one thread at a time. */
class CpaDynaLib {
public:
    /** Loads `name` (null or empty: nothing now) with the default search path
     * "$KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin", after putting
     * `prependPath` in front and `appendPath` at the end (each when not null
     * and not empty). When `functionNames` (null-terminated) and
     * `functionPointers` are both given, every slot is first set to null, then
     * filled with the address of its name (null when missing). *allResolved,
     * when given, is true only when the library loaded and every name was
     * found (or no list was given). */
    // NOLINTNEXTLINE(google-explicit-constructor): implicit by interface
    QX_EXPORT CpaDynaLib(const char* name = nullptr, const char** functionNames = nullptr,
                         void (**functionPointers)() = nullptr, bool* allResolved = nullptr,
                         const char* prependPath = nullptr, const char* appendPath = nullptr);

    /** A copy is a blank loader: nothing loaded, no names and an empty search
     * path (not even the default). */
    QX_EXPORT CpaDynaLib(const CpaDynaLib& other);
    /** Makes this object a blank loader, as a copy is; nothing is unloaded. */
    QX_EXPORT CpaDynaLib& operator=(const CpaDynaLib& other);

    /** Forgets the handle; the library stays loaded. */
    QX_EXPORT ~CpaDynaLib();

    /** The search path, elements separated by ":"; valid until it is changed. */
    QX_EXPORT const char* GetSearchPath() const;
    /** Replaces the search path with `path` (null counts as empty). */
    QX_EXPORT void SetSearchPath(const char* path);
    /** Puts `path` in front of the search path, with a ":" between unless the
     * search path is empty or starts with one (null counts as empty). */
    QX_EXPORT void PrependSearchPath(const char* path);
    /** Puts `path` after the search path, with a ":" between unless the search path
     * is empty or ends with one (null counts as empty). */
    QX_EXPORT void AppendSearchPath(const char* path);

    /** `text` with each $NAME (NAME of A-Z a-z 0-9 _ - .) replaced by the
     * variable's value when it is set and not empty; otherwise the reference
     * stays (dropUndefined false) or is removed (true). "$$" gives "$"; a "$"
     * before another character stays or is removed likewise; a final "$" is
     * always removed. Inserted values are not scanned again. */
    QX_EXPORT static std::string Expand(const std::string& text, bool dropUndefined);

    /** Loads the first candidate file of `name` that opens. False, changing
     * nothing, when a library is already loaded or `name` is null or empty;
     * false when no candidate opens. */
    QX_EXPORT bool Load(const char* name);

    /** One file name: dlopen on its expansion, then (with useSearchPath) along
     * the search path, then the same for its lower-case form when that differs.
     * True when one opened; a failed attempt keeps a library already loaded. */
    QX_EXPORT bool iLoad(const char* name, bool useSearchPath);

    /** The address of `symbol`, or null. This form first loads the library
     * named to the last Load when nothing is loaded yet. */
    QX_EXPORT void* GetFunctionAddress(const char* symbol);
    /** The address of `symbol` in the loaded library; null when nothing is
     * loaded. Never loads. */
    QX_EXPORT void* GetFunctionAddress(const char* symbol) const;

protected:
    void* handle;              /**< the loaded library's handle, or null */
    std::string searchPath;    /**< the search path, elements separated by ":" */
    std::string baseName;      /**< the name of the last Load, without suffix and "lib" prefix */
    std::string requestedName; /**< the name passed to the last Load */
    std::string loadedName;    /**< the file name that opened */

private:
    /** One attempt for one file name, without the lower-case retry. */
    QX_EXPORT bool tryLoad(const std::string& name, bool useSearchPath);
};

#endif
