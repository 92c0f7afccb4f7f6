// CpaDynaLib against a loader written from its rules. This program defines
// dlopen itself, so the library's calls land here: while a check runs, every
// name passed is recorded and only one name chosen by the input "opens" (it
// gets the main program's real handle, so dlsym works on it); nothing is ever
// loaded. The exact sequence of names and modes, the results, the names the
// object keeps and its search path must be the reference's; Expand is checked
// on its own with the same environment. Variables, names and paths are drawn
// from pieces that meet the rules: suffixes in any case, "lib", separators,
// "$", "$$" and references to set, empty and unset variables.
#include "support/FuzzCheck.h"

#include <qxi18n/dynalib.h>

#include <unicode/ucasemap.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// State shared by dlopen below and the test body. ReferenceLoader reads opens and anyOpens from
// here as well, so the library and the reference learn from the same place which name opens.
struct Recorder {
    bool active = false;
    std::vector<std::string> names;
    std::vector<int> modes;
    std::string opens;  // the one name that opens; empty: none
    // Decides together with opens: while this is false no name opens, whatever opens holds.
    bool anyOpens = false;
    void* handle = nullptr;
};

Recorder recorder;

// RTLD_NEXT looks up the definition after this program's own, so the call reaches the system's
// dlopen instead of coming back to the one below. The lookup is done once and kept.
void* realDlopen(const char* file, int mode)
{
    using Open = void* (*)(const char*, int);
    static const Open open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    return open(file, mode);
}

}  // namespace

extern "C" void* dlopen(const char* file, int mode)
{
    // Calls made outside a check are passed through, so other users of dlopen in the process keep
    // working and do not appear in the record.
    if (!recorder.active) {
        return realDlopen(file, mode);
    }
    recorder.names.push_back(file != nullptr ? file : "<null>");
    recorder.modes.push_back(mode);
    return file != nullptr && recorder.anyOpens && recorder.opens == file ? recorder.handle : nullptr;
}

namespace {

// Two of the names hold "." and "-", which count as name characters: "$QXF.so" must be read as the
// variable "QXF.so", not as "QXF" followed by ".so".
const char* const kVariables[] = {"QXF_A", "QXF_B", "QXF.so", "QXF-1", "KLOR_PS_ROOT"};

const char* const kPieces[] = {"lib",      "Lib",        "LIB",    ".so",    ".SO",     ".dll",   ".DLL",
                               ".Dll",     ".sl",        ".a",     ".so.1",  "/",       "\\",     ":",
                               "$",        "$$",         "$QXF_A", "$QXF_B", "$QXF.so", "$QXF-1", "$KLOR_PS_ROOT",
                               "${QXF_A}", "$UNSET_QXF", "a",      "B",      "foo",     "MyLib",  "\xC4\xB0",
                               "\xC3\x89", "x",          ".",      "-",      "_",       "opt",    "\xFF",
                               "\xE2\x82"};

// Joins up to maximum pieces; the limit counts pieces, not bytes. With the input used up the count
// is 0 and the text is empty.
std::string pieces(FuzzedDataProvider& input, size_t maximum)
{
    std::string text;
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, maximum);
    for (size_t i = 0; i < count; ++i) {
        text += kPieces[input.ConsumeIntegralInRange<size_t>(0, sizeof kPieces / sizeof kPieces[0] - 1)];
    }
    return text;
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// Scans once from left to right. "$$" gives "$", and "$" with a name gives the variable's value.
// With dropUndefined, "a$UNSET_QXF/b" becomes "a/b" if that variable is unset; without it the text
// stays as it was. Braces have no meaning: in "${QXF_A}" the "$" is treated as having no name and
// "{QXF_A}" is copied.
std::string referenceExpand(const std::string& text, bool dropUndefined)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '$') {
            out += text[i++];
            continue;
        }
        // A "$" at the very end disappears in both modes, unlike a "$" before a character that
        // cannot start a name.
        if (i + 1 == text.size()) {
            break;
        }
        if (text[i + 1] == '$') {
            out += '$';
            i += 2;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && isNameChar(text[end])) {
            ++end;
        }
        if (end == i + 1) {
            if (!dropUndefined) {
                out += '$';
            }
            // Steps over the "$" alone, so the character after it is handled as ordinary text in
            // the next round.
            ++i;
            continue;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        const char* value = getenv(name.c_str());
        // A variable set to the empty string is treated like an unset one, so without
        // dropUndefined its reference stays in the text.
        if (value != nullptr && value[0] != '\0') {
            out += value;
        } else if (!dropUndefined) {
            out += "$" + name;
        }
        // Continues behind the reference, so an inserted value is not scanned again: a value of
        // "$$" arrives as "$$".
        i = end;
    }
    return out;
}

std::string lowerCase(const std::string& text)
{
    // Opened on the first call and kept. The null locale asks for ICU's default locale.
    static UCaseMap* map = [] {
        UErrorCode status = U_ZERO_ERROR;
        return ucasemap_open(nullptr, 0, &status);
    }();
    UErrorCode status = U_ZERO_ERROR;
    // A first call without a buffer measures the result, since lower-casing can change the number
    // of bytes.
    const int32_t length = ucasemap_utf8ToLower(map, nullptr, 0, text.c_str(), static_cast<int32_t>(text.size()),
                                                &status);
    std::string out(static_cast<size_t>(length) + 1, '\0');
    // The measuring call reports a buffer overflow, and ICU functions return at once when handed a
    // failed status, so it must be reset before the real call.
    status = U_ZERO_ERROR;
    ucasemap_utf8ToLower(map, &out[0], length + 1, text.c_str(), static_cast<int32_t>(text.size()), &status);
    out.resize(static_cast<size_t>(length));
    return U_FAILURE(status) ? std::string() : out;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The loader of the rules, with the names it passes to dlopen.
struct ReferenceLoader {
    bool loaded = false;
    // Held unexpanded: the variables are looked up for each candidate when it is tried, and
    // GetSearchPath is compared with this raw text.
    std::string searchPath = "$KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin";
    std::string baseName, requestedName, loadedName;
    std::vector<std::string> calls;
    // A reference, not a copy: a choice made in the recorder later also applies to a loader that
    // already exists.
    const Recorder& opens;

    explicit ReferenceLoader(const Recorder& r) : opens(r) {}

    bool tryOpen(const std::string& file)
    {
        if (file.empty()) {
            return false;  // an empty name would be the main program
        }
        calls.push_back(file);
        return opens.anyOpens && opens.opens == file;
    }

    // Tries the name itself, then each search path element in order, then repeats all of it with
    // the name in lower case. With the default path and KLOR_PS_ROOT unset, "libFoo.so" gives
    // "libFoo.so", "/quendrel/lib/libFoo.so", "/quendrel/bin/libFoo.so" and then the same three
    // with "libfoo.so".
    bool iLoad(const std::string& name, bool useSearchPath)
    {
        if (tryOpen(referenceExpand(name, true))) {
            loaded = true;
            // Keeps the name as it was before expansion, whereas a hit through the search path
            // below keeps the expanded candidate.
            loadedName = name;
            return true;
        }
        if (useSearchPath) {
            size_t start = 0;
            // After the last element start is size + 1, which ends the loop. An empty path or a
            // trailing ":" gives one more round with an empty element, which is skipped.
            while (start <= searchPath.size()) {
                size_t colon = searchPath.find(':', start);
                if (colon == std::string::npos) {
                    colon = searchPath.size();
                }
                const std::string element = searchPath.substr(start, colon - start);
                start = colon + 1;
                if (element.empty()) {
                    continue;
                }
                std::string candidate = element;
                // Decided before expansion: the element "$QXF_A" with the value "opt/" leads to
                // "opt//foo". The separator also keeps the name from running into the variable, as
                // in "$QXF_Afoo".
                if (!endsWith(candidate, "/") && !endsWith(candidate, "\\")) {
                    candidate += '/';
                }
                candidate = referenceExpand(candidate + name, true);
                if (tryOpen(candidate)) {
                    loaded = true;
                    loadedName = candidate;
                    return true;
                }
            }
        }
        // The name is lowered before its variables are expanded, so "$QXF_A" turns into "$qxf_a",
        // a different variable. The search path keeps its case. The recursion ends once lowering
        // changes nothing.
        const std::string lower = lowerCase(name);
        return lower != name ? iLoad(lower, useSearchPath) : false;
    }

    bool load(const char* name)
    {
        // A refused call changes nothing: the names of an earlier load stay as they are.
        if (loaded || name == nullptr || name[0] == '\0') {
            return false;
        }
        // Set before any attempt, so it is kept even when nothing opens.
        requestedName = name;
        // Copied before baseName is assigned, because name may point into baseName itself, as it
        // does in op 1 of the test.
        const std::string given = name;
        // A name with a separator is taken as a path: no "lib" or ".so" is added and the search
        // path is not used, though the lower-case retry still applies.
        if (given.find_first_of("/\\") != std::string::npos) {
            baseName = given;
            return iLoad(given, false);
        }
        baseName = bareName(given);
        // Every form of the "lib" name, lower case included, comes before the plain one.
        // "MyLib.DLL" has the base name "MyLib" and tries "libMyLib.so" and "libmylib.so" before
        // "MyLib.so" and "mylib.so".
        for (const std::string& file : {"lib" + baseName + ".so", baseName + ".so"}) {
            if (iLoad(file, true)) {
                return true;
            }
        }
        return false;
    }

    // A name without its library ending (".dll" in any case; else ".so",
    // ".sl" or ".a"), then without a leading "lib".
    static std::string bareName(const std::string& name)
    {
        struct Ending {
            const char* text;
            bool anyCase;
        };
        static const Ending kEndings[] = {{".dll", true}, {".so", false}, {".sl", false}, {".a", false}};
        std::string bare = name;
        for (const Ending& ending : kEndings) {
            const std::string tail = ending.text;
            if (bare.size() < tail.size()) {
                continue;
            }
            const std::string end = bare.substr(bare.size() - tail.size());
            if ((ending.anyCase ? lowerAscii(end) : end) == tail) {
                bare.resize(bare.size() - tail.size());
                // At most one ending goes: "foo.so.dll" becomes "foo.so".
                break;
            }
        }
        // One "lib" is removed, in this case only: "liblibfoo" gives "libfoo" and "Lib" stays.
        // "lib.so" leaves an empty name.
        return bare.rfind("lib", 0) == 0 ? bare.substr(3) : bare;
    }

    // Changes ASCII letters only, so the length stays the same and bytes of other characters are
    // left alone.
    static std::string lowerAscii(std::string text)
    {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return text;
    }

    // Adds a ":" unless the old path is empty or already starts with one. An empty argument is not
    // ignored: it puts a bare ":" in front of a path that has none there.
    void prepend(const std::string& path)
    {
        searchPath = path + (searchPath.empty() || searchPath[0] == ':' ? "" : ":") + searchPath;
    }

    void append(const std::string& path)
    {
        if (!searchPath.empty() && searchPath.back() != ':') {
            searchPath += ':';
        }
        searchPath += path;
    }
};

// Reads the protected state of a loader.
struct Probe : CpaDynaLib {
    static const Probe& of(const CpaDynaLib& loader) { return static_cast<const Probe&>(loader); }
    bool loaded() const { return handle != nullptr; }
    const std::string& base() const { return baseName; }
    const std::string& requested() const { return requestedName; }
    const std::string& opened() const { return loadedName; }
};

std::string describe(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += "\n    " + qxfuzz::hex(name) + " (" + name + ")";
    }
    return text;
}

// Compares one step. The recorded names and reference.calls must both cover just that step, so
// callers empty them beforehand or start with a new reference.
void checkState(const CpaDynaLib& loader, const ReferenceLoader& reference, const std::string& context)
{
    const Probe& probe = Probe::of(loader);
    if (recorder.names != reference.calls) {
        qxfuzz::mismatch("names passed to dlopen", context + "\n  library:" + describe(recorder.names) +
                                                       "\n  oracle:" + describe(reference.calls));
    }
    for (int mode : recorder.modes) {
        qxfuzz::expectEqual("dlopen mode", mode, RTLD_LAZY, context);
    }
    qxfuzz::expectEqual("loaded", probe.loaded(), reference.loaded, context);
    qxfuzz::expectBytes("search path", loader.GetSearchPath(), reference.searchPath, context);
    qxfuzz::expectBytes("base name", probe.base(), reference.baseName, context);
    qxfuzz::expectBytes("requested name", probe.requested(), reference.requestedName, context);
    // The reference sets loadedName on success only, so nothing is demanded of the library's after
    // a failure.
    if (reference.loaded) {
        qxfuzz::expectBytes("loaded name", probe.opened(), reference.loadedName, context);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (recorder.handle == nullptr) {
        recorder.handle = realDlopen(nullptr, RTLD_LAZY);
    }
    FuzzedDataProvider input(data, size);
    std::string context;
    for (const char* variable : kVariables) {
        // 0 unsets the variable, 1 sets it to the empty string, 2 gives it a value. Each variable
        // is written for every input, so nothing carries over from the one before.
        const int kind = input.ConsumeIntegralInRange<int>(0, 2);
        if (kind == 0) {
            unsetenv(variable);
            context += std::string(" ") + variable + " unset";
        } else {
            const std::string value = kind == 1 ? std::string() : pieces(input, 4);
            setenv(variable, value.c_str(), 1);
            context += std::string(" ") + variable + "=" + qxfuzz::hex(value);
        }
    }

    // Expand on its own.
    for (int i = 0; i < 2; ++i) {
        const std::string text = pieces(input, 8);
        const bool drop = input.ConsumeBool();
        qxfuzz::expectBytes("Expand", CpaDynaLib::Expand(text, drop), referenceExpand(text, drop),
                            context + " text " + qxfuzz::hex(text) + " drop " + std::to_string(drop));
    }

    const std::string name = pieces(input, 6);
    const bool nullName = input.ConsumeIntegralInRange<int>(0, 15) == 0;
    const std::string prepend = pieces(input, 3);
    const std::string append = pieces(input, 3);
    const bool withPaths = input.ConsumeBool();
    std::vector<std::string> symbols;
    const size_t symbolCount = input.ConsumeIntegralInRange<size_t>(0, 3);
    static const char* const kSymbols[] = {"LLVMFuzzerTestOneInput", "malloc", "qxfuzz_no_such_symbol", ""};
    for (size_t i = 0; i < symbolCount; ++i) {
        symbols.push_back(kSymbols[input.ConsumeIntegralInRange<int>(0, 3)]);
    }
    const bool withList = input.ConsumeBool();
    context += " name " + (nullName ? std::string("null") : qxfuzz::hex(name)) + " prepend " + qxfuzz::hex(prepend) +
               " append " + qxfuzz::hex(append);

    // Which name opens: one of the names the reference passes, or none.
    recorder.anyOpens = false;
    // Nothing opens during this run, so it goes through every candidate and its calls are the full
    // list to pick from.
    ReferenceLoader dryRun(recorder);
    if (withPaths) {
        if (!prepend.empty()) dryRun.prepend(prepend);
        if (!append.empty()) dryRun.append(append);
    }
    dryRun.load(nullName ? nullptr : name.c_str());
    // The range includes size() itself, which means that nothing opens: with 6 calls, 0 to 5
    // choose a name and 6 chooses none. A null or empty name makes no calls and leaves just that
    // case.
    const size_t pick = input.ConsumeIntegralInRange<size_t>(0, dryRun.calls.size());
    recorder.anyOpens = pick < dryRun.calls.size();
    recorder.opens = recorder.anyOpens ? dryRun.calls[pick] : std::string();
    context += " opens " + (recorder.anyOpens ? qxfuzz::hex(recorder.opens) : std::string("nothing"));

    // A second run with the choice in force, because the dry run's list goes on past the point
    // where a successful load stops.
    ReferenceLoader reference(recorder);
    if (withPaths) {
        // The constructor is expected to ignore an empty path, while prepend and append called
        // later add a ":" for one.
        if (!prepend.empty()) reference.prepend(prepend);
        if (!append.empty()) reference.append(append);
    }
    const bool referenceLoaded = reference.load(nullName ? nullptr : name.c_str());

    std::vector<const char*> names;
    for (const std::string& symbol : symbols) {
        names.push_back(symbol.c_str());
    }
    names.push_back(nullptr);
    // Filled with a value that is neither null nor a real address, so an entry the library fails
    // to write does not pass for an unresolved symbol.
    std::vector<void (*)()> pointers(names.size(), reinterpret_cast<void (*)()>(1));
    // Starts as true, so a failed load must actively set it to false.
    bool allResolved = true;
    recorder.names.clear();
    recorder.modes.clear();
    recorder.active = true;
    CpaDynaLib loader(nullName ? nullptr : name.c_str(), withList ? names.data() : nullptr,
                      withList ? pointers.data() : nullptr, &allResolved, withPaths ? prepend.c_str() : nullptr,
                      withPaths ? append.c_str() : nullptr);
    recorder.active = false;
    checkState(loader, reference, context + " (constructor)");
    // Without a list the answer is simply whether the library loaded; with one, each symbol must
    // resolve too.
    bool expectedAll = referenceLoaded;
    if (withList) {
        for (size_t i = 0; i < symbols.size(); ++i) {
            // The constructor resolves through the loading form, which answers
            // nothing for an empty base name (a file named "lib.so").
            void* address = referenceLoaded && !reference.baseName.empty() ? dlsym(recorder.handle, symbols[i].c_str())
                                                                           : nullptr;
            qxfuzz::expectTrue("resolved function", reinterpret_cast<void*>(pointers[i]) == address,
                               context + " symbol " + symbols[i] + " library " +
                                   std::to_string(reinterpret_cast<uintptr_t>(pointers[i])) + " oracle " +
                                   std::to_string(reinterpret_cast<uintptr_t>(address)));
            expectedAll = expectedAll && address != nullptr;
        }
    }
    qxfuzz::expectEqual("allResolved", allResolved, expectedAll, context);

    // Further operations on the same object.
    const size_t operations = input.ConsumeIntegralInRange<size_t>(0, 4);
    for (size_t i = 0; i < operations; ++i) {
        const int op = input.ConsumeIntegralInRange<int>(0, 6);
        const std::string text = pieces(input, 4);
        const std::string where = context + " op " + std::to_string(op) + " " + qxfuzz::hex(text);
        // The library's record and the reference's calls are emptied together, so checkState sees
        // this operation alone. The name that opens stays the same throughout, so a later Load can
        // still hit it.
        recorder.names.clear();
        recorder.modes.clear();
        reference.calls.clear();
        recorder.active = true;
        switch (op) {
        case 0:
            qxfuzz::expectEqual("Load", loader.Load(text.c_str()), reference.load(text.c_str()), where);
            break;
        case 1: {
            void* expected = nullptr;
            // This form loads on demand, and by the base name, so a retry also changes the stored
            // names: after a failed "liblibfoo" the base is "libfoo", and the retry makes it
            // "foo".
            if (!reference.baseName.empty()) {
                if (!reference.loaded) {
                    reference.load(reference.baseName.c_str());
                }
                expected = reference.loaded ? dlsym(recorder.handle, text.c_str()) : nullptr;
            }
            qxfuzz::expectTrue("GetFunctionAddress", loader.GetFunctionAddress(text.c_str()) == expected, where);
            break;
        }
        case 2: {
            const CpaDynaLib& constant = loader;
            // The const form does not load; checkState would show any dlopen call it made. It also
            // resolves when the base name is empty, where the other form answers null.
            void* expected = reference.loaded ? dlsym(recorder.handle, text.c_str()) : nullptr;
            qxfuzz::expectTrue("const GetFunctionAddress", constant.GetFunctionAddress(text.c_str()) == expected,
                               where);
            break;
        }
        case 3:
            loader.SetSearchPath(text.c_str());
            reference.searchPath = text;
            break;
        case 4:
            loader.PrependSearchPath(text.c_str());
            reference.prepend(text);
            break;
        case 5:
            loader.AppendSearchPath(text.c_str());
            reference.append(text);
            break;
        default: {
            // A copy is a blank loader and loads nothing by itself.
            CpaDynaLib copy(loader);
            qxfuzz::expectBytes("copy has no search path", copy.GetSearchPath(), "", where);
            // "malloc" can be found through the main program's handle, so a null answer shows that
            // the copy did not take over the handle. Any dlopen call by the copy would appear in
            // the check after the switch.
            qxfuzz::expectTrue("copy resolves nothing", copy.GetFunctionAddress("malloc") == nullptr, where);
            copy = loader;
            qxfuzz::expectBytes("assigned loader has no search path", copy.GetSearchPath(), "", where);
            break;
        }
        }
        recorder.active = false;
        // Also run after the copy is gone, which shows that copying and assigning left the
        // original's names, path and loaded state alone.
        checkState(loader, reference, where);
    }
    return 0;
}
