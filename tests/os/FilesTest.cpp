// Files, streams and path operations.
#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Runs the file, path and stream helpers against real files. Before each test the fixture makes a
// fresh directory under /tmp, and afterwards it deletes that directory with whatever the test left
// there. Tests name their files through path(), prepare them with write() and look for them with
// exists(). Several checks depend on errno, which is set to a known value before the call under
// test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qx_files_XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and is copied
        // to m_dir only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + m_dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string path(const char* name) const { return m_dir + "/" + name; }
    void write(const char* name, const char* text) const
    {
        // The stream's destructor closes the file, so the text is there for other readers once
        // write() returns.
        std::ofstream out(path(name));
        out << text;
    }
    bool exists(const char* name) const { return access(path(name).c_str(), F_OK) == 0; }

    std::string m_dir;
};

TEST_F(FilesTest, PathOperationsRefuseNullOrEmptyPathWithoutTouchingErrno)
{
    write("keep", "x");
    const std::string keep = path("keep");
    struct Case {
        const char* what;
        // One signature serves every helper: the first argument is the bad path, the second a
        // valid one that only the rename cases use.
        int (*call)(const char*, const char*);
    };
    const Case cases[] = {
        {"access", [](const char* p, const char*) { return QxAccess(p, F_OK); }},
        {"unlink", [](const char* p, const char*) { return QxUnlink(p); }},
        {"remove", [](const char* p, const char*) { return QxRemove(p); }},
        {"chdir", [](const char* p, const char*) { return QxChdir(p); }},
        {"rename from", [](const char* p, const char* other) { return QxRename(p, other); }},
        {"rename to", [](const char* p, const char* other) { return QxRename(other, p); }},
    };
    for (const Case& c : cases) {
        for (const char* bad : {static_cast<const char*>(nullptr), ""}) {
            // A marker value: a libc call on an empty path would fail and replace it, for example
            // with ENOENT.
            errno = 4242;
            EXPECT_EQ(c.call(bad, keep.c_str()), -1) << c.what;
            EXPECT_EQ(errno, 4242) << c.what << ": no libc call was made";
        }
    }
    // "keep" was the target of one refused rename and the source of the other, so it must still be
    // there.
    EXPECT_TRUE(exists("keep"));
}

TEST_F(FilesTest, PathOperationsReportLibc)
{
    write("a", "x");
    EXPECT_EQ(QxAccess(path("a").c_str(), R_OK), 0);
    errno = 0;
    EXPECT_EQ(QxAccess(path("missing").c_str(), F_OK), -1);
    EXPECT_EQ(errno, ENOENT);

    EXPECT_EQ(QxRename(path("a").c_str(), path("b").c_str()), 0);
    EXPECT_FALSE(exists("a"));
    EXPECT_TRUE(exists("b"));
    EXPECT_EQ(QxUnlink(path("b").c_str()), 0);
    EXPECT_FALSE(exists("b"));
    // Successful calls need not reset errno, so it is cleared to tie ENOENT to the next call.
    errno = 0;
    EXPECT_EQ(QxUnlink(path("b").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);

    EXPECT_EQ(QxMakeDir(path("d").c_str(), 0700), 0);
    errno = 0;
    EXPECT_EQ(QxMakeDir(path("d").c_str(), 0700), -1);
    EXPECT_EQ(errno, EEXIST);
    struct stat record;
    ASSERT_EQ(QxStat(path("d").c_str(), &record), 0);
    EXPECT_TRUE(S_ISDIR(record.st_mode));
    ASSERT_EQ(symlink(path("d").c_str(), path("link").c_str()), 0);
    ASSERT_EQ(QxStat(path("link").c_str(), &record), 0);
    EXPECT_TRUE(S_ISDIR(record.st_mode)) << "stat follows links";
    EXPECT_EQ(QxRemove(path("d").c_str()), 0) << "remove takes an empty directory";
    // The link still exists but its target is gone, so a call that follows it fails.
    EXPECT_EQ(QxStat(path("link").c_str(), &record), -1);
}

TEST_F(FilesTest, ChdirChangesTheWorkingDirectory)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(QxChdir(m_dir.c_str()), 0);
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // The working directory belongs to the whole process, so it is restored before any later check
    // can end the test.
    ASSERT_EQ(chdir(before), 0);
    char expected[4096];
    // getcwd reports a path with links resolved; realpath does the same for m_dir, which matters
    // where /tmp is itself a link.
    ASSERT_NE(realpath(m_dir.c_str(), expected), nullptr);
    EXPECT_STREQ(now, expected);
}

TEST_F(FilesTest, RenameWithEmptyNewPathKeepsTheOldFile)
{
    write("old", "x");
    EXPECT_EQ(QxRename(path("old").c_str(), ""), -1);
    EXPECT_TRUE(exists("old"));
}

TEST_F(FilesTest, OpenClearsErrnoAndPassesTheMode)
{
    write("present", "x");
    // A successful open leaves errno alone, so the 0 expected below has to come from QxOpen
    // clearing this stale value.
    errno = EINVAL;
    int fd = QxOpen(path("present").c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(errno, 0);
    close(fd);

    errno = 0;
    EXPECT_EQ(QxOpen(path("missing").c_str(), O_RDONLY, 0), -1);
    EXPECT_EQ(errno, ENOENT);

    // The kernel removes the umask's bits from the mode: 0640 without 022 is still 0640, whereas
    // an inherited 077 would give 0600. The old mask is put back before an assertion can leave the
    // test.
    const mode_t mask = umask(022);
    fd = QxOpen(path("created").c_str(), O_CREAT | O_WRONLY, 0640);
    umask(mask);
    ASSERT_GE(fd, 0);
    close(fd);
    struct stat record;
    ASSERT_EQ(stat(path("created").c_str(), &record), 0);
    EXPECT_EQ(record.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, FopenIsFopen)
{
    FILE* file = QxFopen(path("f").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("text", file);
    fclose(file);
    file = QxFopen(path("f").c_str(), "r");
    ASSERT_NE(file, nullptr);
    // Zero-filled so that the comparison below still reads a terminated string if fgets fails.
    char buffer[8] = {};
    EXPECT_NE(fgets(buffer, sizeof buffer, file), nullptr);
    fclose(file);
    EXPECT_STREQ(buffer, "text");
    errno = 0;
    EXPECT_EQ(QxFopen(path("missing").c_str(), "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FilesTest, InputStreamFailureSetsFailbitAndSuccessClearsEveryBit)
{
    std::ifstream in;
    QxIfstreamOpen(in, path("missing").c_str(), std::ios_base::binary);
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(in.is_open());

    write("present", "line");
    // Adds two more bits to the failure left by the first open, so goodbit below proves that
    // success clears them all.
    in.setstate(std::ios_base::eofbit | std::ios_base::badbit);
    QxIfstreamOpen(in, path("present").c_str(), std::ios_base::openmode());
    ASSERT_TRUE(in.is_open());
    EXPECT_EQ(in.rdstate(), std::ios_base::goodbit);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "line") << "the stream was opened for input";
}

TEST_F(FilesTest, FailedOpenKeepsTheOtherStateBits)
{
    std::ofstream out;
    out.setstate(std::ios_base::eofbit);
    QxOfstreamOpen(out, path("no/such/dir").c_str(), std::ios_base::trunc);
    // Failure is added to the existing state: eofbit goes in, eofbit and failbit come out.
    EXPECT_EQ(out.rdstate(), std::ios_base::eofbit | std::ios_base::failbit);
    EXPECT_FALSE(out.is_open());
}

TEST_F(FilesTest, OutputStreamAddsOutAndTwoWayStreamKeepsTheMode)
{
    std::ofstream out;
    QxOfstreamOpen(out, path("made").c_str(), std::ios_base::openmode());
    ASSERT_TRUE(out.is_open()) << "out was added, so the file is created";
    out << "made";
    // Closing flushes the text, which the two-way stream reads back below.
    out.close();
    EXPECT_TRUE(exists("made"));

    // in | out without trunc opens only an existing file: the mode was not widened.
    std::fstream both;
    QxFstreamOpen(both, path("absent").c_str(), std::ios_base::in | std::ios_base::out);
    EXPECT_TRUE(both.fail());
    EXPECT_FALSE(exists("absent"));
    // The same stream is reused on purpose: it still carries the failure from "absent", which this
    // open must clear.
    QxFstreamOpen(both, path("made").c_str(), std::ios_base::in | std::ios_base::out);
    ASSERT_TRUE(both.is_open());
    EXPECT_EQ(both.rdstate(), std::ios_base::goodbit);
    std::string text;
    both >> text;
    EXPECT_EQ(text, "made");
}

}  // namespace
