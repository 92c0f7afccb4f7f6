// Opening libraries by name: names without a dot are decorated to lib NAME .so,
// names with a dot go to the dynamic loader unchanged.
#include "support/ChildProcess.h"

#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cstring>
#include <string>

namespace {

const std::string kFixtures = QX_OS_FIXTURES;

// Runs the probe with the fixture folder as the dynamic loader's library path.
std::map<std::string, std::string> probe(const char* function, const std::string& name)
{
    const ChildResult child = runChild(testProgram("qx_load_probe"), {function, name},
                                       {{"LD_LIBRARY_PATH", kFixtures}});
    EXPECT_EQ(child.status, 0);
    return parseFields(child.out);
}

TEST(QxLoadLibrary, DecoratesNamesWithoutADot)
{
    struct Case {
        const char* function;
        const char* name;
        const char* opened;  // the fixture that opened, or null
    };
    const Case cases[] = {
        {"load", "qxos_fixture", "libqxos_fixture.so"},
        {"internal", "qxos_fixture", "libqxos_fixture.so"},
        {"load", "libqxos_fixture.so", "libqxos_fixture.so"},
        {"load", "libqxos_versioned.so.1", "libqxos_versioned.so.1"},
        {"internal", "libqxos_versioned.so.1", "libqxos_versioned.so.1"},
        {"load", "libqxos_fixture", nullptr},  // becomes liblibqxos_fixture.so
        {"load", "qxos_versioned", nullptr},   // becomes libqxos_versioned.so
        {"load", "qxos_fixture.so", nullptr},  // has a dot: not decorated
    };
    for (const Case& c : cases) {
        const auto fields = probe(c.function, c.name);
        SCOPED_TRACE(std::string(c.function) + " " + c.name);
        if (c.opened == nullptr) {
            EXPECT_EQ(fields.at("handle"), "no");
            continue;
        }
        EXPECT_EQ(fields.at("handle"), "yes");
        EXPECT_EQ(fields.at("name"), c.opened);
        EXPECT_EQ(fields.at("module"), "same");
    }
}

TEST(QxGetModuleHandle, NeverLoads)
{
    for (const char* name : {"qxos_fixture", "libqxos_fixture.so"}) {
        const auto fields = probe("module", name);
        EXPECT_EQ(fields.at("handle"), "no") << name;
        EXPECT_EQ(fields.at("in process"), "no") << name;
    }
}

TEST(QxLoadLibrary, OpensAPathWithItsSuffix)
{
    const std::string path = kFixtures + "/libqxos_fixture.so";
    void* handle = QxLoadLibrary(path.c_str());
    ASSERT_NE(handle, nullptr);
    auto answer = reinterpret_cast<int (*)()>(dlsym(handle, "qxFixtureAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(QxGetModuleHandle(path.c_str()), handle);
    EXPECT_EQ(QxLoadLibrary_internal(path.c_str()), handle);
}

TEST(QxGetModuleHandle, NullForALibraryNotInTheProcess)
{
    const std::string path = kFixtures + "/libqxos_unloaded.so";
    EXPECT_EQ(QxGetModuleHandle(path.c_str()), nullptr);
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY), nullptr) << "it was not loaded";
}

TEST(QxLoadLibrary, PathWithoutADotIsDecoratedAsAWhole)
{
    if (kFixtures.find('.') != std::string::npos) {
        GTEST_SKIP() << "the fixture folder's path has a dot";
    }
    // The file exists under this very path, but the helper asks for
    // "lib" + path + ".so", which names no file.
    const std::string path = kFixtures + "/qxos_nodot";
    ASSERT_NE(dlopen(path.c_str(), RTLD_LAZY), nullptr);
    EXPECT_EQ(QxLoadLibrary(path.c_str()), nullptr);
    EXPECT_EQ(QxLoadLibrary_internal(path.c_str()), nullptr);
}

}  // namespace
