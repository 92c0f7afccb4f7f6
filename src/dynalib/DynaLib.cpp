// CpaDynaLib: candidate file names, search-path walk and lazy loading. Nothing
// here calls dlclose: a loaded library stays mapped for the process's life.
#include <qxi18n/conversion.h>
#include <qxi18n/dynalib.h>
#include <qxi18n/os.h>

#include <dlfcn.h>
#include <strings.h>
#include <cstring>

namespace {

// Finds a shared library by trying candidate file names, opens it with dlopen and looks up its
// symbols. Load reduces a plain name to a base name and builds candidates from it; iLoad tries
// each as written and then in lower case, and tryLoad tries it directly and then in each
// search-path entry, expanding variables through Expand. The first success sets the handle, which
// GetFunctionAddress passes to dlsym. The non-const GetFunctionAddress calls Load itself while
// there is no handle, so a base name must have been set before it can find anything.
const char kDefaultSearchPath[] = "$KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin";

bool isNameChar(char c)
{
    // Since '.' and '-' count, a variable name runs on through them: "$A.so" asks for "A.so",
    // while "$A/lib" stops at the slash.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool isEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

bool endsWith(const std::string& text, const char* suffix)
{
    const size_t length = strlen(suffix);
    // The size is compared first because text.size() - length would wrap around for a text shorter
    // than the suffix.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// dlopen on a file name. An empty name is not opened: dlopen would hand back
// the main program, which is not the library asked for.
void* openFile(const std::string& fileName)
{
    return fileName.empty() ? nullptr : dlopen(fileName.c_str(), RTLD_LAZY);
}

}  // namespace

// Path changes come before Load, which reads them. The name list ends at a null entry, and
// functionPointers needs a slot for each name before it. Slots and flag are reset first, so a
// failed load leaves null pointers and false. A missing symbol does not stop the loop; without a
// list, a successful load alone gives true.
CpaDynaLib::CpaDynaLib(const char* name, const char** functionNames, void (**functionPointers)(), bool* allResolved,
                       const char* prependPath, const char* appendPath)
    : handle(nullptr), searchPath(kDefaultSearchPath)
{
    if (!isEmpty(prependPath)) {
        PrependSearchPath(prependPath);
    }
    if (!isEmpty(appendPath)) {
        AppendSearchPath(appendPath);
    }
    const bool withList = functionNames != nullptr && functionPointers != nullptr;
    if (withList) {
        for (size_t i = 0; functionNames[i] != nullptr; ++i) {
            functionPointers[i] = nullptr;
        }
    }
    if (allResolved != nullptr) {
        *allResolved = false;
    }
    if (isEmpty(name) || !Load(name)) {
        return;
    }
    bool resolved = true;
    if (withList) {
        for (size_t i = 0; functionNames[i] != nullptr; ++i) {
            void* address = GetFunctionAddress(functionNames[i]);
            functionPointers[i] = reinterpret_cast<void (*)()>(address);
            resolved = resolved && address != nullptr;
        }
    }
    if (allResolved != nullptr) {
        *allResolved = resolved;
    }
}

// A copy takes nothing from its source and does not get the default search path either.
CpaDynaLib::CpaDynaLib(const CpaDynaLib&) : handle(nullptr) {}

// Assignment empties the target instead of copying; self-assignment changes nothing.
CpaDynaLib& CpaDynaLib::operator=(const CpaDynaLib& other)
{
    if (this != &other) {
        handle = nullptr;
        searchPath.clear();
        baseName.clear();
        requestedName.clear();
        loadedName.clear();
    }
    return *this;
}

CpaDynaLib::~CpaDynaLib()
{
    handle = nullptr;
}

const char* CpaDynaLib::GetSearchPath() const
{
    return searchPath.c_str();
}

void CpaDynaLib::SetSearchPath(const char* path)
{
    searchPath = path != nullptr ? path : "";
}

void CpaDynaLib::PrependSearchPath(const char* path)
{
    std::string result = path != nullptr ? path : "";
    // No second colon is added when the old path is empty or already begins with one.
    if (!searchPath.empty() && searchPath[0] != ':') {
        result += ':';
    }
    searchPath = result + searchPath;
}

void CpaDynaLib::AppendSearchPath(const char* path)
{
    if (!searchPath.empty() && searchPath.back() != ':') {
        searchPath += ':';
    }
    searchPath += path != nullptr ? path : "";
}

// Makes a single pass, so variables inside a value are not expanded again. With B undefined,
// "$$A/$B/x" gives "$A//x" when dropUndefined is set and "$A/$B/x" otherwise.
std::string CpaDynaLib::Expand(const std::string& text, bool dropUndefined)
{
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != '$') {
            result += c;
            ++at;
            continue;
        }
        if (at + 1 == text.size()) {
            break;  // a final "$" is dropped in both modes
        }
        if (text[at + 1] == '$') {
            result += '$';
            at += 2;
            continue;
        }
        size_t end = at + 1;
        while (end < text.size() && isNameChar(text[end])) {
            ++end;
        }
        const std::string name = text.substr(at + 1, end - at - 1);
        const CQxGetEnv value(name.c_str());
        // A variable set to the empty string is treated like an undefined one.
        if (value.c_str() != nullptr && *value.c_str() != '\0') {
            result += value.c_str();
        } else if (!dropUndefined) {
            result.append(text, at, end - at);
        }
        at = end;
    }
    return result;
}

// The bare name goes to dlopen first, so for a name without a slash the system's own library
// search wins over searchPath.
bool CpaDynaLib::tryLoad(const std::string& name, bool useSearchPath)
{
    // A failed attempt leaves the handle as it was, so a loaded object stays loaded.
    if (void* opened = openFile(Expand(name, true))) {
        handle = opened;
        loadedName = name;
        return true;
    }
    if (!useSearchPath) {
        return false;
    }
    const std::string path = searchPath;
    size_t start = 0;
    // The path is split before expansion, so a colon inside a variable's value does not separate
    // entries. For "a:b" start goes 0, 2, 4, and 4 is past the size 3, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string candidate = path.substr(start, end - start);
        start = end + 1;
        // An empty entry is skipped; it does not mean the current directory.
        if (candidate.empty()) {
            continue;
        }
        if (candidate.back() != '/' && candidate.back() != '\\') {
            candidate += '/';
        }
        candidate += name;
        const std::string expanded = Expand(candidate, true);
        if (void* opened = openFile(expanded)) {
            handle = opened;
            loadedName = expanded;
            return true;
        }
    }
    return false;
}

bool CpaDynaLib::iLoad(const char* name, bool useSearchPath)
{
    if (name == nullptr) {
        return false;
    }
    if (tryLoad(name, useSearchPath)) {
        return true;
    }
    // The lower-case form gets the same attempts once; a failed conversion
    // gives no second name rather than an empty one.
    CQxUTF8ToLower lower;
    const char* lowerName = lower.set(name);
    // A name that is already lower case is not tried a second time.
    if (lowerName == nullptr || *lowerName == '\0' || strcmp(lowerName, name) == 0) {
        return false;
    }
    return tryLoad(lowerName, useSearchPath);
}

// Returns false when a library is already loaded, leaving the names and handle untouched. A name
// with a slash or backslash skips the search path and the suffix handling.
bool CpaDynaLib::Load(const char* name)
{
    if (handle != nullptr || isEmpty(name)) {
        return false;
    }
    requestedName = name;
    if (strchr(name, '/') != nullptr || strchr(name, '\\') != nullptr) {
        baseName = name;
        return iLoad(name, false);
    }
    std::string base = name;
    // At most one suffix goes, .dll in any letter case and the others only in lower case:
    // "libFoo.DLL" becomes "libFoo", then "Foo" below.
    if (base.size() >= 4 && strcasecmp(base.c_str() + base.size() - 4, ".dll") == 0) {
        base.resize(base.size() - 4);
    } else if (endsWith(base, ".so") || endsWith(base, ".sl")) {
        base.resize(base.size() - 3);
    } else if (endsWith(base, ".a")) {
        base.resize(base.size() - 2);
    }
    if (base.size() > 2 && base.compare(0, 3, "lib") == 0) {
        base.erase(0, 3);
    }
    baseName = base;
    // For base "Foo" the order is libFoo.so, libfoo.so, Foo.so, foo.so, each one directly and then
    // along the whole search path.
    return iLoad(("lib" + base + ".so").c_str(), true) || iLoad((base + ".so").c_str(), true);
}

// While no handle is set, each call tries the load again, so a library that appears later can
// still be found.
void* CpaDynaLib::GetFunctionAddress(const char* symbol)
{
    if (baseName.empty()) {
        return nullptr;
    }
    if (handle == nullptr) {
        const std::string name = baseName;  // Load rewrites baseName
        Load(name.c_str());
        if (handle == nullptr) {
            return nullptr;
        }
    }
    return dlsym(handle, symbol);
}

// Being const, this overload cannot load: it gives null until a handle is set.
void* CpaDynaLib::GetFunctionAddress(const char* symbol) const
{
    return handle != nullptr ? dlsym(handle, symbol) : nullptr;
}
