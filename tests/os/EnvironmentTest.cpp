// Environment, host and process helpers.
#include "support/HolderInspection.h"

#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Checks the environment helpers, the host name and shell wrappers, and the program's own path
// against libc or fixed values. QxGetEnv copies into a caller's buffer and reports through an
// in-out size, while CQxGetEnv holds the value itself; both give null for an unset variable. The
// tests change the real process environment and leave variables behind, so each one first sets or
// unsets the names it reads.
TEST(QxGetEnv, UnsetVariable)
{
    unsetenv("QX_TEST_UNSET");
    char buffer[8] = "keep";
    unsigned int size = sizeof buffer;
    EXPECT_EQ(QxGetEnv("QX_TEST_UNSET", buffer, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(CQxGetEnv("QX_TEST_UNSET").c_str(), nullptr);
    EXPECT_EQ(CQxGetEnv("QX_TEST_UNSET").size(), 0);
}

TEST(QxGetEnv, EmptyValueReportsOne)
{
    setenv("QX_TEST_EMPTY", "", 1);
    char buffer[1] = {'x'};
    unsigned int size = 1;
    EXPECT_EQ(QxGetEnv("QX_TEST_EMPTY", buffer, &size), buffer);
    // An empty value reports 1, which keeps it apart from the 0 of an unset variable.
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(buffer[0], '\0');
    CQxGetEnv holder("QX_TEST_EMPTY");
    ASSERT_NE(holder.c_str(), nullptr);
    EXPECT_STREQ(holder.c_str(), "");
    EXPECT_EQ(holder.size(), 1);
}

TEST(QxGetEnv, CapacityMustHoldTheTerminator)
{
    setenv("QX_TEST_VALUE", "hello", 1);
    char buffer[16];
    unsigned int size = 5;  // the length, without room for the NUL
    EXPECT_EQ(QxGetEnv("QX_TEST_VALUE", buffer, &size), nullptr);
    EXPECT_EQ(size, 5u);
    // Six bytes hold "hello" and its terminator; on success the size comes back as 5, without the
    // terminator.
    size = 6;
    EXPECT_EQ(QxGetEnv("QX_TEST_VALUE", buffer, &size), buffer);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(size, 5u);
    // Null comes back although 100 bytes would be enough, so a caller without a buffer must take
    // the length from size.
    size = 100;
    EXPECT_EQ(QxGetEnv("QX_TEST_VALUE", nullptr, &size), nullptr);  // a size query
    EXPECT_EQ(size, 5u);
}

TEST(CQxGetEnv, InlineUpTo4095BytesHeapBeyond)
{
    // 4095 characters and the terminator fill 4096 bytes, so 4096 is the first length expected on
    // the heap.
    for (size_t length : {1, 4095, 4096, 10000}) {
        const std::string value(length, 'v');
        setenv("QX_TEST_LONG", value.c_str(), 1);
        CQxGetEnv holder("QX_TEST_LONG");
        ASSERT_NE(holder.c_str(), nullptr);
        EXPECT_EQ(holder.size(), static_cast<int>(length));
        EXPECT_EQ(std::string(holder.c_str()), value);
        EXPECT_EQ(isInline(holder), length < 4096) << length;
    }
}

TEST(CQxGetEnv, SetAgainReplacesEarlierHeapValue)
{
    setenv("QX_TEST_LONG", std::string(6000, 'l').c_str(), 1);
    setenv("QX_TEST_SHORT", "s", 1);
    CQxGetEnv holder("QX_TEST_LONG");
    EXPECT_EQ(holder.size(), 6000);
    EXPECT_STREQ(holder.set("QX_TEST_SHORT"), "s");
    EXPECT_EQ(holder.size(), 1);
    EXPECT_EQ(holder.set(nullptr), nullptr);
    EXPECT_EQ(holder.set(""), nullptr);
    EXPECT_EQ(holder.size(), 0);
}

TEST(QxSetEnv, OverwritesExistingValue)
{
    EXPECT_EQ(QxSetEnv("QX_TEST_SET", "one"), 0);
    EXPECT_EQ(QxSetEnv("QX_TEST_SET", "two"), 0);
    EXPECT_STREQ(getenv("QX_TEST_SET"), "two");
    errno = 0;
    EXPECT_EQ(QxSetEnv("BAD=NAME", "x"), -1);  // setenv's own answer
    EXPECT_EQ(errno, EINVAL);
}

TEST(HostAndProcess, ThinWrappersReportLibc)
{
    char name[256];
    char expected[256];
    ASSERT_EQ(QxGetHostName(name, sizeof name), 0);
    ASSERT_EQ(gethostname(expected, sizeof expected), 0);
    EXPECT_STREQ(name, expected);
    // Both sides are raw wait statuses, not the exit code 3, so they are compared undecoded.
    EXPECT_EQ(QxSystem("exit 3"), system("exit 3"));
}

TEST(CQxExecutablePath, FullPathOfThisProgram)
{
    CQxExecutablePath path;
    char expected[4096];
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", expected, sizeof expected - 1);
    ASSERT_GT(length, 0);
    expected[length] = '\0';
    EXPECT_STREQ(path.c_str(), expected);
    EXPECT_EQ(path.size(), static_cast<int>(length));
    EXPECT_EQ(path.c_str()[0], '/');
    EXPECT_NE(strstr(path.c_str(), "os_environment_test"), nullptr);
}

}  // namespace
