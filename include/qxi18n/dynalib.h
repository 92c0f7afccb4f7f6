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
 * along the search path, then in lower case. A name with "/" or a backslash is
 * tried only as that path. Environment references ($NAME) in names and
 * search-path elements are expanded at load time, unset ones dropped. No error
 * text is produced; the library is never unloaded, so function pointers stay
 * valid after the loader is gone. One object is used by one thread at a time.
 * Members that build names or paths throw std::bad_alloc when memory runs out. */
class QX_STRING_ABI CpaDynaLib {
public:
    /** Loads a library along the default search path
     * "$KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin" and resolves a
     * list of functions.
     * \param name the library, as for Load(); null or "" loads nothing now
     * \param functionNames names, ended by a null entry; may be null
     * \param functionPointers one slot per name, first set to null, then to its
     *        function's address (null when missing); used only with
     *        `functionNames`
     * \param allResolved when not null, receives true only when the library
     *        loaded and every name was found (or no list was given)
     * \param prependPath put in front of the search path when not null or ""
     * \param appendPath put at the end of the search path when not null or ""
     * \throws std::bad_alloc when memory for a name or path runs out */
    // NOLINTNEXTLINE(google-explicit-constructor): implicit by interface
    QX_EXPORT CpaDynaLib(const char* name = nullptr, const char** functionNames = nullptr,
                         void (**functionPointers)() = nullptr, bool* allResolved = nullptr,
                         const char* prependPath = nullptr, const char* appendPath = nullptr);

    /** A blank loader: nothing loaded, no names and an empty search path (not
     * even the default). Never throws.
     * \param other ignored */
    QX_EXPORT CpaDynaLib(const CpaDynaLib& other);
    /** Makes this object a blank loader, as a copy is; nothing is unloaded.
     * Never throws.
     * \param other ignored
     * \return *this */
    QX_EXPORT CpaDynaLib& operator=(const CpaDynaLib& other);

    /** Forgets the handle; the library stays loaded. Never throws. */
    QX_EXPORT ~CpaDynaLib();

    /** The search path. Never throws.
     * \return the search path, elements separated by ":"; valid until it is
     *         changed */
    QX_EXPORT const char* GetSearchPath() const;
    /** Replaces the search path.
     * \param path elements separated by ":"; null counts as empty
     * \throws std::bad_alloc when the path cannot be copied */
    QX_EXPORT void SetSearchPath(const char* path);
    /** Puts `path` in front of the search path, with a ":" between unless the
     * search path is empty or starts with one.
     * \param path one or more elements; null counts as empty
     * \throws std::bad_alloc when the path cannot be copied */
    QX_EXPORT void PrependSearchPath(const char* path);
    /** Puts `path` after the search path, with a ":" between unless the search
     * path is empty or ends with one.
     * \param path one or more elements; null counts as empty
     * \throws std::bad_alloc when the path cannot be copied */
    QX_EXPORT void AppendSearchPath(const char* path);

    /** Expands environment references: each $NAME (NAME of A-Z a-z 0-9 _ - .)
     * becomes the variable's value when it is set and not empty. "$$" gives
     * "$"; a final "$" is always removed. Inserted values are not scanned again.
     * \param text the text to expand
     * \param dropUndefined remove references to unset or empty variables, and a
     *        "$" before another character; false keeps them as they are
     * \return the expanded text
     * \throws std::bad_alloc when memory for the result runs out */
    QX_EXPORT static std::string Expand(const std::string& text, bool dropUndefined);

    /** Loads the first candidate file of `name` that opens (see the class).
     * \param name a bare name, or a path (with "/" or a backslash)
     * \return true when one opened; false, changing nothing, when a library is
     *         already loaded or `name` is null or ""; false when no candidate
     *         opens
     * \throws std::bad_alloc when memory for a candidate runs out */
    QX_EXPORT bool Load(const char* name);

    /** Tries one file name: dlopen on its expansion, then along the search path,
     * then the same for its lower-case form when that differs. A success
     * replaces the handle (the former library stays loaded).
     * \param name the file name, or null (gives false)
     * \param useSearchPath also try along the search path
     * \return true when one opened; false keeps a library already loaded
     * \throws std::bad_alloc when memory for a candidate runs out */
    QX_EXPORT bool iLoad(const char* name, bool useSearchPath);

    /** The address of a symbol; first loads the library the last Load() named
     * when nothing is loaded yet.
     * \param symbol the symbol's name
     * \return its address; null when it is missing or nothing could be loaded
     * \throws std::bad_alloc as Load() does */
    QX_EXPORT void* GetFunctionAddress(const char* symbol);
    /** The address of a symbol in the loaded library; never loads. Never throws.
     * \param symbol the symbol's name
     * \return its address; null when it is missing or nothing is loaded */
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
