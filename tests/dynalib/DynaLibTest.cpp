// Loading fixture libraries through CpaDynaLib: candidate names and their
// order, the search path with environment references, the lower-case retry,
// function lists, lazy loading and copies.
#include "LoaderState.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The folder comes from a macro set at build time. Some tests also set an environment variable of
// the same name, which this constant does not depend on.
const std::string kFixtures = QX_DL_FIXTURES;

std::string dir(const char* name)
{
    return kFixtures + "/" + name;
}

// A loader that may look only in the given search path.
struct Loaded {
    // What Load returned; load() also checks that it agrees with the loader's handle.
    bool ok;
    // The name after prefix and suffix were taken off, recorded even when loading fails.
    std::string base;
    // The name under which the library was opened, empty after a failure.
    std::string loadedFrom;
    // The name the opened file reports about itself, which tells apart files that would satisfy
    // the same request.
    std::string fixture;
};

// Uses a fresh loader for each call, with the default search path replaced. The results are copied
// out while the loader still exists, because fixture() calls into the loaded library.
Loaded load(const std::string& searchPath, const char* name)
{
    InspectedDynaLib loader;
    loader.SetSearchPath(searchPath.c_str());
    const bool ok = loader.Load(name);
    EXPECT_EQ(ok, loader.loaded()) << name;
    return {ok, loader.base(), loader.loadedFrom(), loader.fixture()};
}

TEST(CpaDynaLibLoad, SuffixAndPrefixAreRemovedOnce)
{
    struct Case {
        const char* name;
        const char* base;
        bool loads;
    };
    // At most one suffix and one prefix go. "qxdl_plain.so.so" keeps one ".so", so the names tried
    // end in ".so.so" and no such file exists. "Libqxdl_plain" keeps its prefix, and the
    // lower-case retry of its bare form, libqxdl_plain.so, is the file.
    const Case cases[] = {
        {"qxdl_plain", "qxdl_plain", true},
        {"libqxdl_plain", "qxdl_plain", true},
        {"libqxdl_plain.so", "qxdl_plain", true},
        {"qxdl_plain.so", "qxdl_plain", true},
        {"qxdl_plain.sl", "qxdl_plain", true},
        {"qxdl_plain.a", "qxdl_plain", true},
        {"qxdl_plain.DLL", "qxdl_plain", true},
        {"libqxdl_plain.Dll", "qxdl_plain", true},
        // Versioned names match no suffix: only the prefix goes.
        {"libqxdl_plain.so.1", "qxdl_plain.so.1", false},
        {"qxdl_plain.so.so", "qxdl_plain.so", false},
        {"qxdl_plain.SO", "qxdl_plain.SO", false},  // .so is exact
        // "lib" is exact too; the lower-case retry of the bare form finds the file.
        {"Libqxdl_plain", "Libqxdl_plain", true},
    };
    for (const Case& c : cases) {
        const Loaded result = load(dir("plain"), c.name);
        EXPECT_EQ(result.base, c.base) << c.name;
        EXPECT_EQ(result.ok, c.loads) << c.name;
        if (c.loads) {
            // Every spelling that loads must end at the same file, whatever prefix or suffix it
            // was written with.
            EXPECT_EQ(result.loadedFrom, dir("plain") + "/libqxdl_plain.so") << c.name;
        }
    }
}

TEST(CpaDynaLibLoad, LibPrefixedNameBeforeBareName)
{
    Loaded result = load(dir("order"), "qxdl_order");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.fixture, "libqxdl_order.so");
    // Only the bare file exists for this name, so the search has to go on after the prefixed form
    // fails.
    result = load(dir("plain"), "qxdl_nolib");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.fixture, "qxdl_nolib.so");
    EXPECT_EQ(result.loadedFrom, dir("plain") + "/qxdl_nolib.so");
}

TEST(CpaDynaLibLoad, SearchPathElementsInOrderEmptyOnesSkipped)
{
    // Two empty elements, a missing folder and a folder without the library come before the one
    // that has it. None of them may end the search.
    const std::string path = "::" + dir("missing") + ":" + dir("order") + "/:" + dir("plain");
    Loaded result = load(path, "qxdl_plain");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.loadedFrom, dir("plain") + "/libqxdl_plain.so");
    result = load(path, "qxdl_order");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.loadedFrom, dir("order") + "/libqxdl_order.so") << "no second separator after a trailing /";
    // The backslash is taken as the end of the folder part, so the name is joined straight to it
    // and matches no file here.
    EXPECT_FALSE(load(dir("plain") + "\\", "qxdl_plain").ok) << "a trailing backslash gets no separator either";
}

TEST(CpaDynaLibLoad, EnvironmentReferencesInSearchPathElements)
{
    setenv("QX_DL_FIXTURES", kFixtures.c_str(), 1);
    unsetenv("QX_DL_UNSET");
    // Without the unset variable the first element is "/nowhere", which fails, and the second one
    // supplies the library.
    const Loaded result = load("$QX_DL_UNSET/nowhere:$QX_DL_FIXTURES/plain", "qxdl_plain");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.loadedFrom, dir("plain") + "/libqxdl_plain.so") << "the expanded path is recorded";
    // An unset variable disappears from an element.
    EXPECT_TRUE(load("$QX_DL_UNSET" + dir("plain"), "qxdl_plain").ok);
}

TEST(CpaDynaLibLoad, DefaultSearchPathUnderKlorPsRoot)
{
    // Must be set before the loaders are constructed: the default path refers to this variable,
    // and the constructor loads at once.
    setenv("KLOR_PS_ROOT", dir("root").c_str(), 1);
    InspectedDynaLib lib("qxdl_root");
    ASSERT_TRUE(lib.loaded());
    EXPECT_EQ(lib.loadedFrom(), dir("root") + "/quendrel/lib/libqxdl_root.so");
    // This library is found through the second default element and under its bare name, so both
    // fallbacks are used.
    InspectedDynaLib bin("qxdl_bin");
    ASSERT_TRUE(bin.loaded());
    EXPECT_EQ(bin.loadedFrom(), dir("root") + "/quendrel/bin/qxdl_bin.so");
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that follow.
    unsetenv("KLOR_PS_ROOT");
    EXPECT_FALSE(InspectedDynaLib("qxdl_root").loaded()) << "now only /quendrel/lib and /quendrel/bin";
}

TEST(CpaDynaLibLoad, PathIsTriedOnlyAsItIs)
{
    // The search path holds the file, but a name with "/" never uses it.
    Loaded result = load(dir("plain"), "./libqxdl_plain.so");
    EXPECT_FALSE(result.ok);
    // A name with a slash is not taken apart: prefix, suffix and folder all stay in the base name.
    EXPECT_EQ(result.base, "./libqxdl_plain.so");
    result = load("", (dir("plain") + "/libqxdl_plain.so").c_str());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.loadedFrom, dir("plain") + "/libqxdl_plain.so");
    setenv("QX_DL_FIXTURES", kFixtures.c_str(), 1);
    result = load("", "$QX_DL_FIXTURES/plain/libqxdl_plain.so");
    ASSERT_TRUE(result.ok);
    // Unlike a search path element, which is recorded expanded, a path given as the name is
    // recorded with its reference unexpanded.
    EXPECT_EQ(result.loadedFrom, "$QX_DL_FIXTURES/plain/libqxdl_plain.so") << "the name as given";
    // A path is never decorated.
    EXPECT_FALSE(load("", (dir("plain") + "/qxdl_plain").c_str()).ok);
}

TEST(CpaDynaLibLoad, ILoadWalksTheSearchPathOnlyWhenAsked)
{
    InspectedDynaLib loader;
    loader.SetSearchPath(dir("plain").c_str());
    // Without the walk the name goes to the dynamic loader alone, which does not look in the
    // fixture folder.
    EXPECT_FALSE(loader.iLoad("libqxdl_plain.so", false));
    EXPECT_FALSE(loader.loaded());
    ASSERT_TRUE(loader.iLoad("LIBQXDL_PLAIN.SO", true)) << "lower case along the path";
    EXPECT_EQ(loader.loadedFrom(), dir("plain") + "/libqxdl_plain.so");
    EXPECT_EQ(loader.base(), "") << "only Load derives a base name";
    EXPECT_EQ(loader.requested(), "");
}

TEST(CpaDynaLibLoad, FailedLoadRecordsTheNames)
{
    struct Case {
        const char* name;
        const char* base;
    };
    // "lib" consists of nothing but the prefix, so its base name is empty. The name with a slash
    // keeps its suffix.
    const Case cases[] = {
        {"qxdl_nowhere.so", "qxdl_nowhere"},
        {"libqxdl_nowhere.dll", "qxdl_nowhere"},
        {"./qxdl_nowhere.so", "./qxdl_nowhere.so"},
        {"lib", ""},
    };
    for (const Case& c : cases) {
        InspectedDynaLib loader;
        loader.SetSearchPath(dir("plain").c_str());
        EXPECT_FALSE(loader.Load(c.name)) << c.name;
        // The requested name is kept after a failure; GetFunctionAddress can use it later to try
        // again.
        EXPECT_EQ(loader.requested(), c.name);
        EXPECT_EQ(loader.base(), c.base) << c.name;
        EXPECT_EQ(loader.loadedFrom(), "") << c.name;
    }
}

// The lower-case retry lowers the name as written, references included, and
// expands that form.
TEST(CpaDynaLibLowerCase, ReferencesAreLoweredBeforeExpansion)
{
    // Environment names are case-sensitive, so these are two variables. With both unset the first
    // load fails; afterwards only the lowered one is set, so success proves that lowering came
    // before expansion.
    unsetenv("QX_DL_Root");
    unsetenv("qx_dl_root");
    const char* name = "$QX_DL_Root/plain/LIBQXDL_PLAIN.SO";
    EXPECT_FALSE(load("", name).ok);
    setenv("qx_dl_root", kFixtures.c_str(), 1);
    const Loaded result = load("", name);
    // Unset before the assertion, which would leave the test early on failure and let the variable
    // leak into others.
    unsetenv("qx_dl_root");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.loadedFrom, "$qx_dl_root/plain/libqxdl_plain.so");
}

TEST(CpaDynaLibLowerCase, RetriedAfterTheMixedCaseFormEverywhere)
{
    // The mixed-case file in a later element wins over the lower-case one.
    Loaded result = load(dir("lower") + ":" + dir("mixed"), "QXDL_Pick");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.fixture, "libQXDL_Pick.so");
    // Without the mixed folder no file matches the name as written, and the retry finds the
    // lower-case one.
    result = load(dir("lower"), "QXDL_Pick");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.fixture, "libqxdl_pick.so");
    result = load(dir("lower"), "QXDL_CASE.so");
    ASSERT_TRUE(result.ok);
    // The base name keeps its case. Only the file name that is tried gets lowered, not the folder
    // from the search path.
    EXPECT_EQ(result.base, "QXDL_CASE");
    EXPECT_EQ(result.loadedFrom, dir("lower") + "/libqxdl_case.so");
}

TEST(CpaDynaLibLowerCase, BareNameFormComesAfterBothLibForms)
{
    // libQXDL_Late.so, libqxdl_late.so, QXDL_Late.so, then qxdl_late.so.
    Loaded result = load(dir("lower") + ":" + dir("mixed"), "QXDL_Late");
    ASSERT_TRUE(result.ok);
    // The lower folder comes first and holds qxdl_late.so, yet the later folder wins. Each form is
    // therefore tried along the whole path before the next form starts.
    EXPECT_EQ(result.fixture, "QXDL_Late.so");
    result = load(dir("lower"), "QXDL_Late");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.fixture, "qxdl_late.so");
}

TEST(CpaDynaLibLowerCase, PathInLowerCase)
{
    const std::string lowerDir = dir("lower");
    // The retry lowers the entire path, folders included, so an upper-case letter in the fixture
    // folder would make it point elsewhere.
    if (CpaDynaLib::Expand(lowerDir, false).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
        GTEST_SKIP() << "the fixture folder's path has upper-case letters";
    }
    const Loaded result = load("", (lowerDir + "/LIBQXDL_PATHCASE.SO").c_str());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.fixture, "libqxdl_pathcase.so");
    EXPECT_EQ(result.loadedFrom, lowerDir + "/libqxdl_pathcase.so");
}

// Short names found by the dynamic loader's own search: the loaded name is the
// bare file name, not a path.
TEST(CpaDynaLibLoad, DynamicLoaderSearchComesFirst)
{
    for (const char* name : {"qxdl_short", "libqxdl_short.so", "QXDL_Short"}) {
        // The dynamic loader reads LD_LIBRARY_PATH when a process starts, so setting it in this
        // process would come too late. A child gets it from the beginning.
        const ChildResult child = runChild(testProgram("qx_dynalib_probe"), {name, dir("plain")},
                                           {{"LD_LIBRARY_PATH", dir("short")}});
        ASSERT_EQ(child.status, 0) << name;
        const auto fields = parseFields(child.out);
        EXPECT_EQ(fields.at("loaded"), "libqxdl_short.so") << name;
        EXPECT_EQ(fields.at("fixture"), "libqxdl_short.so") << name;
    }
    // The same request without the variable finds nothing, which shows that the search path was
    // not the source above.
    const ChildResult child = runChild(testProgram("qx_dynalib_probe"), {"qxdl_short", dir("plain")}, {});
    EXPECT_EQ(parseFields(child.out).at("loaded"), "(none)");
}

TEST(CpaDynaLibLoad, SecondLoadIsRefusedAndKeepsTheFirstLibrary)
{
    InspectedDynaLib loader;
    // Both folders are on the path, so the second library could be found. Its refusal comes from
    // the loader already holding one.
    loader.SetSearchPath((dir("plain") + ":" + dir("order")).c_str());
    ASSERT_TRUE(loader.Load("qxdl_plain"));
    void* first = loader.rawHandle();
    EXPECT_FALSE(loader.Load("qxdl_order"));
    EXPECT_FALSE(loader.Load(nullptr));
    EXPECT_FALSE(loader.Load(""));
    EXPECT_EQ(loader.rawHandle(), first);
    // The refused calls leave the recorded name alone too, so handle and names still describe the
    // same library.
    EXPECT_EQ(loader.requested(), "qxdl_plain");
    EXPECT_EQ(loader.fixture(), "libqxdl_plain.so");
    // A failing attempt of its own keeps the library too.
    EXPECT_FALSE(loader.iLoad("qxdl_nothing.so", true));
    EXPECT_EQ(loader.rawHandle(), first);
    // A name that expands to nothing is not handed to the dynamic loader (which
    // would give the main program).
    unsetenv("QX_DL_UNSET");
    InspectedDynaLib empty;
    empty.SetSearchPath("");
    // The text is not empty as written, so the test for an empty name has to follow the expansion.
    EXPECT_FALSE(empty.iLoad("$QX_DL_UNSET", false));
    EXPECT_FALSE(empty.iLoad("", true));
    EXPECT_FALSE(empty.loaded());
}

TEST(CpaDynaLibConstructor, ResolvesEveryListedFunction)
{
    setenv("KLOR_PS_ROOT", dir("root").c_str(), 1);
    // The list ends at the null pointer, and slots needs one entry for each name before it. The
    // missing function stands in the middle to show that resolving goes on.
    const char* names[] = {"qxFixtureName", "qxFixtureMissing", "qxFixtureAnswer", nullptr};
    void (*slots[3])() = {};
    // Starts with the opposite of the expected value, so the check proves that the constructor
    // wrote it.
    bool allResolved = true;
    CpaDynaLib loader("qxdl_root", names, slots, &allResolved);
    EXPECT_FALSE(allResolved);
    ASSERT_NE(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
    ASSERT_NE(slots[2], nullptr) << "a missing function does not stop the others";
    // The slots hold a generic function type, so each pointer must be cast back to its real
    // signature before the call.
    EXPECT_STREQ(reinterpret_cast<const char* (*)()>(slots[0])(), "libqxdl_root.so");
    EXPECT_EQ(reinterpret_cast<int (*)()>(slots[2])(), 42);

    const char* found[] = {"qxFixtureAnswer", nullptr};
    void (*foundSlots[1])() = {};
    allResolved = false;
    // This temporary loader is destroyed at the end of the statement, yet the function is called
    // afterwards. Destruction must therefore leave the library mapped.
    CpaDynaLib("qxdl_root", found, foundSlots, &allResolved);
    EXPECT_TRUE(allResolved);
    EXPECT_NE(foundSlots[0], nullptr) << "pointers stay valid after the loader is gone";
    EXPECT_EQ(reinterpret_cast<int (*)()>(foundSlots[0])(), 42);

    const char* none[] = {nullptr};
    allResolved = false;
    CpaDynaLib("qxdl_root", none, foundSlots, &allResolved);
    EXPECT_TRUE(allResolved) << "an empty list";
    allResolved = false;
    CpaDynaLib("qxdl_root", nullptr, nullptr, &allResolved);
    EXPECT_TRUE(allResolved) << "no list";
    unsetenv("KLOR_PS_ROOT");
}

TEST(CpaDynaLibConstructor, NothingLoadedNullsEverySlot)
{
    const char* names[] = {"qxFixtureName", "qxFixtureAnswer", nullptr};
    // Its address only serves as a non-null filler for the slots; it is never called.
    static int target;
    const auto garbage = reinterpret_cast<void (*)()>(&target);
    // Null, empty and unfindable names must have the same effect: stale pointers in the slots are
    // overwritten with null.
    for (const char* name : {static_cast<const char*>(nullptr), "", "qxdl_nowhere"}) {
        void (*slots[2])() = {garbage, garbage};
        bool allResolved = true;
        CpaDynaLib loader(name, names, slots, &allResolved, "", dir("plain").c_str());
        EXPECT_FALSE(allResolved);
        EXPECT_EQ(slots[0], nullptr);
        EXPECT_EQ(slots[1], nullptr);
    }
}

TEST(CpaDynaLibFunctionAddress, NonConstFormLoadsLazily)
{
    InspectedDynaLib loader;
    loader.SetSearchPath("");
    // Fails because the search path is empty, but leaves the name behind that the lazy load below
    // uses.
    EXPECT_FALSE(loader.Load("qxdl_plain"));
    const InspectedDynaLib& constLoader = loader;
    // The const reference selects the overload that only looks in a library already loaded.
    EXPECT_EQ(constLoader.GetFunctionAddress("qxFixtureAnswer"), nullptr) << "the const form never loads";
    EXPECT_FALSE(loader.loaded());
    // Once the path is usable, the next non-const lookup loads the remembered name by itself.
    loader.SetSearchPath(dir("plain").c_str());
    void* answer = loader.GetFunctionAddress("qxFixtureAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(loader.loaded());
    EXPECT_EQ(constLoader.GetFunctionAddress("qxFixtureAnswer"), answer);
    EXPECT_EQ(loader.GetFunctionAddress("qxFixtureMissing"), nullptr);
    EXPECT_EQ(InspectedDynaLib().GetFunctionAddress("qxFixtureAnswer"), nullptr) << "no name to load";
}

TEST(CpaDynaLibCopy, CopyIsABlankLoader)
{
    InspectedDynaLib loader;
    loader.SetSearchPath(dir("plain").c_str());
    ASSERT_TRUE(loader.Load("qxdl_plain"));
    const std::string path = dir("plain") + "/libqxdl_plain.so";
    // Checks that nothing was taken over, not even the default search path. The lookup must come
    // before Load: it returns null because the copy has no name to load. Load then shows that the
    // copy still works, given a full path.
    auto expectBlank = [&path](InspectedDynaLib& copy) {
        EXPECT_FALSE(copy.loaded());
        EXPECT_STREQ(copy.GetSearchPath(), "");
        EXPECT_EQ(copy.base(), "");
        EXPECT_EQ(copy.requested(), "");
        EXPECT_EQ(copy.loadedFrom(), "");
        EXPECT_EQ(copy.GetFunctionAddress("qxFixtureAnswer"), nullptr);
        EXPECT_TRUE(copy.Load(path.c_str()));
    };
    InspectedDynaLib copy(loader);
    expectBlank(copy);
    InspectedDynaLib assigned;
    // The target had the default search path until now, so assignment has to clear it as well.
    assigned = loader;
    expectBlank(assigned);
    EXPECT_TRUE(loader.loaded()) << "the original is untouched";
}

}  // namespace
