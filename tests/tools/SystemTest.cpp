// qxi18n ls, resolve, dlsym, env and info.
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using qx::test::checkCases;
using qx::test::runTool;
using qx::test::TempDirectory;

namespace {

// Whether `out` is one line "SYMBOL 0x<hex>" for each symbol (or "SYMBOL
// missing" for those marked with a leading '!').
bool addressLines(const std::string& out, const std::vector<std::string>& symbols)
{
    std::string expected;
    // `at` is the read position in `out`. It moves only past text that has just matched, so it
    // never exceeds `out.size()` and the `compare` calls cannot throw for a bad position. When too
    // little output is left, `compare` sees a shorter string and reports a difference.
    size_t at = 0;
    for (const std::string& symbol : symbols) {
        // The '!' is a marker of the expectation and is cut off before matching, so "!nothing"
        // stands for the output line "nothing missing".
        const bool missing = symbol[0] == '!';
        const std::string name = missing ? symbol.substr(1) : symbol;
        if (out.compare(at, name.size() + 1, name + " ") != 0) {
            return false;
        }
        // For "qxFixtureAnswer 0x7f10\n" this takes `at` from 0 to 16, the start of "0x"; the
        // digits then start at 18.
        at += name.size() + 1;
        if (missing) {
            if (out.compare(at, 8, "missing\n") != 0) {
                return false;
            }
            at += 8;
            continue;
        }
        if (out.compare(at, 2, "0x") != 0) {
            return false;
        }
        at += 2;
        const size_t digits = at;
        // The cast matters because `isxdigit` is undefined for negative values, which a plain
        // `char` may hold for bytes above 0x7F.
        while (at < out.size() && isxdigit(static_cast<unsigned char>(out[at]))) {
            ++at;
        }
        // `at == digits` rejects "0x" with no digit after it. The size check has to come before
        // `out[at++]`, which tests the line end and also steps past it, to the start of the next
        // symbol's line.
        if (at == digits || at >= out.size() || out[at++] != '\n') {
            return false;
        }
    }
    // Output left over after the last expected symbol fails the match too.
    return at == out.size();
}

TEST(Ls, ListsSortedAndQuotesNamesForTheShell)
{
    TempDirectory dir;
    qx::test::runProgram("/bin/mkdir", {dir.path() + "/sub"});
    // The names are created out of order, so the sorted output cannot come from creation order.
    // `.hidden` is there to be left out of the listing.
    for (const char* name :
         {"plain.txt", "two words", "new\nline", "it's", "tab\there", ".hidden", "caf\xC3\xA9", "a$b", "bad\xFF"}) {
        dir.write(name, "");
    }
    // In the default style an unprintable byte closes the quotes, gets a `$'...'` piece of its
    // own, and the quotes open again: 'new'$'\n''line'. A name with a single quote goes in double
    // quotes instead. `-b` writes backslash escapes without quotes.
    checkCases({
        {{"ls", dir.path()},
         "",
         0,
         "'a$b'\n'bad'$'\\377'\ncaf\xC3\xA9\n\"it's\"\n'new'$'\\n''line'\nplain.txt\nsub/\n'tab'$'\\t''here'\n"
         "'two words'\n",
         ""},
        {{"ls", "-b", dir.path()},
         "",
         0,
         "a$b\nbad\\377\ncaf\xC3\xA9\nit's\nnew\\nline\nplain.txt\nsub/\ntab\\there\ntwo\\ words\n",
         ""},
        {{"ls", "-N", "-a", dir.path() + "/sub"}, "", 0, "./\n../\n", ""},
        {{"ls", dir.path() + "/sub", dir.path() + "/missing"},
         "",
         2,
         dir.path() + "/sub:\n",
         "qxi18n ls: cannot access '" + dir.path() + "/missing': No such file or directory\n"},
        // Operands that are no directory come first, by their names.
        {{"ls", dir.path() + "/sub", dir.path() + "/plain.txt"},
         "",
         0,
         dir.path() + "/plain.txt\n\n" + dir.path() + "/sub:\n",
         ""},
        {{"ls", dir.path() + "/two words"}, "", 0, "'" + dir.path() + "/two words'\n", ""},
    });
}

// Names quoted as ls quotes them for a terminal (its shell-escape style),
// character by character at the start, inside and at the end of a name;
// operands of every kind listed as ls lists them.
TEST(Ls, QuotesAndListsOperandsAsLsDoes)
{
    if (!qx::test::haveProgram("ls")) {
        GTEST_SKIP() << "no ls";
    }
    TempDirectory dir;
    for (const char* name : {"names", "sub", "dir x", "a:b", "e\\f"}) {
        qx::test::runProgram("/bin/mkdir", {dir.path() + "/" + name});
    }
    for (int c = 0x20; c < 0x7F; ++c) {
        const std::string ch(1, static_cast<char>(c));
        // Five placements: alone, at the end, at the start, inside and doubled. Some coincide, as
        // for 'a', where three of them give "aa"; the same empty file is then just written again.
        for (const std::string& name : {ch, "a" + ch, ch + "a", "a" + ch + "b", ch + ch}) {
            // A '/' cannot be part of a file name, and "." and ".." (from '.' alone and doubled)
            // are directories that already exist. Names such as ".a" are still made, and the run
            // with `-a` lists them.
            if (c != '/' && name != "." && name != "..") {
                dir.write("names/" + name, "");
            }
        }
    }
    // Literals are split after `\x01` and `\x7F` because a hex escape takes in every hex digit
    // that follows: "\x01b" would be the single byte 0x1B.
    for (const char* name : {"caf\xC3\xA9",
                             "a\x01"
                             "b",
                             "a\x7F"
                             "b",
                             "\xC3\xA9\x80", "new\nline", "it's \"q\""}) {
        dir.write(std::string("names/") + name, "");
    }
    dir.write("file", "");
    qx::test::runProgram("/bin/ln", {"-s", "nowhere", dir.path() + "/dangling"});
    qx::test::runProgram("/bin/ln", {"-s", "sub", dir.path() + "/to-sub"});
    qx::test::RunOptions options;
    options.directory = dir.path();
    // The operands are relative names, so both programs must run in `dir`. "missing" is never
    // created, which brings the error message and exit status into the comparison.
    const std::vector<std::vector<std::string>> runs = {
        {"-a", "names"},    {"-b", "names"}, {"-N", "names"}, {"file", "sub", "dangling", "to-sub", "dir x"},
        {"missing", "sub"}, {"file"},        {"to-sub"},      {"-b", "dir x", "file"}};
    for (const std::vector<std::string>& args : runs) {
        // The style is given explicitly because ls picks it by itself only when writing to a
        // terminal, and here its output is captured. The options of the run follow, so that `-b`
        // or `-N` overrides it, as the last quoting option wins.
        std::vector<std::string> theirs = {"-p", "--quoting-style=shell-escape"};
        theirs.insert(theirs.end(), args.begin(), args.end());
        std::vector<std::string> ours = {"ls"};
        ours.insert(ours.end(), args.begin(), args.end());
        const qx::test::Outcome a = qx::test::runTool(ours, options);
        const qx::test::Outcome b = qx::test::runProgram("/bin/ls", theirs, options);
        const std::string what = args.front() + " " + args.back();
        EXPECT_EQ(a.out, b.out) << what;
        EXPECT_EQ(a.status, b.status) << what;
        std::string ourErr = a.err;
        // The messages differ in the program name they start with, so ours is rewritten before
        // comparing. 11 is the length of "qxi18n ls: ", and the replacement does not contain that
        // text, so the loop ends.
        for (size_t at; (at = ourErr.find("qxi18n ls: ")) != std::string::npos;) {
            ourErr.replace(at, 11, "/bin/ls: ");
        }
        EXPECT_EQ(ourErr, b.err) << what;
    }
}

// "/" marks a directory itself, as ls -p marks it: not a symbolic link to one.
TEST(Ls, MarksDirectoriesButNotLinksToThem)
{
    TempDirectory dir;
    qx::test::runProgram("/bin/mkdir", {dir.path() + "/sub"});
    qx::test::runProgram("/bin/ln", {"-s", "sub", dir.path() + "/to-sub"});
    qx::test::runProgram("/bin/ln", {"-s", "nowhere", dir.path() + "/dangling"});
    dir.write("file", "");
    // The second case has no operand and must list the working directory, passed as the last
    // argument, with the same result.
    checkCases({{{"ls", dir.path()}, "", 0, "dangling\nfile\nsub/\nto-sub\n", ""},
                {{"ls"}, "", 0, "dangling\nfile\nsub/\nto-sub\n", ""}},
               dir.path());
    if (qx::test::haveProgram("ls")) {
        qx::test::RunOptions options;
        options.directory = dir.path();
        EXPECT_EQ(qx::test::runProgram("/bin/ls", {"-p"}, options).out, runTool({"ls"}, options).out);
    }
}

TEST(Resolve, PrintsTheAddressRecords)
{
    // A numeric address and port need no name server or services database.
    const qx::test::Outcome run = runTool({"resolve", "-4", "127.0.0.1", "80"});
    EXPECT_EQ(run.status, 0) << run.err;
    // `rfind` with position 0 tests for a prefix: the first record is fixed, and further records
    // may follow.
    EXPECT_EQ(run.out.rfind("inet stream 6 127.0.0.1 80 127.0.0.1\n", 0), 0u) << run.out;
    // A host that does not resolve exits with 1, a bad port, service or usage with 2. The
    // top-level domain "invalid" is reserved, so that lookup cannot succeed. The 23-digit port is
    // too large for a 64-bit integer and must still be reported as out of range.
    checkCases({
        {{"resolve", "no-such-host.invalid"}, "", 1, "", "qxi18n resolve: no-such-host.invalid: ", true},
        {{"resolve"}, "", 2, "", "qxi18n resolve: missing HOST\nTry 'qxi18n resolve --help' for more information.\n"},
        // A port beyond 65535 is refused (getaddrinfo() would take it modulo 65536),
        // and a service that is not known is named.
        {{"resolve", "127.0.0.1", "99999"}, "", 2, "", "qxi18n resolve: 99999: port number out of range\n"},
        {{"resolve", "127.0.0.1", "99999999999999999999999"},
         "",
         2,
         "",
         "qxi18n resolve: 99999999999999999999999: port number out of range\n"},
        {{"resolve", "127.0.0.1", "no-such-service"}, "", 2, "", "qxi18n resolve: no-such-service: ", true},
    });
}

TEST(Dlsym, TellsALibraryThatDoesNotLoadFromAMissingSymbol)
{
    const std::string fixture = QX_FIXTURE_LIBRARY;
    const qx::test::Outcome found = runTool({"dlsym", fixture, "qxFixtureAnswer", "qxFixtureName"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_TRUE(addressLines(found.out, {"qxFixtureAnswer", "qxFixtureName"})) << found.out;
    // A missing symbol gives status 1 and does not suppress the address of the one that was found;
    // a library that fails to load gives 2.
    const qx::test::Outcome missing = runTool({"dlsym", fixture, "qxFixtureAnswer", "nothing"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(addressLines(missing.out, {"qxFixtureAnswer", "!nothing"})) << missing.out;
    // A file name with a version loads as it is.
    const qx::test::Outcome versioned = runTool({"dlsym", "libm.so.6", "cos"});
    EXPECT_EQ(versioned.status, 0) << versioned.err;
    EXPECT_TRUE(addressLines(versioned.out, {"cos"})) << versioned.out;
    // A short name is found along the search path.
    const std::string directory = fixture.substr(0, fixture.rfind('/'));
    // `directory` is the fixture's path up to its last '/', so the library must be found there
    // from its short name.
    const qx::test::Outcome along = runTool({"dlsym", "-p", directory, "qxos_fixture", "qxFixtureAnswer"});
    EXPECT_EQ(along.status, 0) << along.err;
    // The first two cases run the same command and check two parts of one message: our own text
    // with the default search path, and the loader's reason.
    checkCases({
        {{"dlsym", "no_such_library", "f"},
         "",
         2,
         "",
         "qxi18n dlsym: cannot load 'no_such_library' (search path '$KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin'): ",
         true},
        {{"dlsym", "no_such_library", "f"}, "", 2, "", "cannot open shared object file", true},
        {{"dlsym", "libm.so.6"},
         "",
         2,
         "",
         "qxi18n dlsym: missing SYMBOL\nTry 'qxi18n dlsym --help' for more information.\n"},
    });
}

TEST(Env, PrintsVariables)
{
    // The values are printed bare, one to a line, in operand order. An unset variable gives a
    // message and status 1, but the value before it is still printed.
    checkCases({
        {{"env", "QX_ONE", "QX_TWO"},
         "",
         0,
         "1\nsecond value\n",
         "",
         false,
         {{"QX_ONE", "1"}, {"QX_TWO", "second value"}}},
        {{"env", "QX_ONE", "QX_UNSET"}, "", 1, "1\n", "qxi18n env: QX_UNSET: not set\n", false, {{"QX_ONE", "1"}}},
    });
}

TEST(Info, ShowsTheLocaleDefaults)
{
    // The variable carries a codeset, ".UTF-8", that the locale shown below lacks: `de_DE`.
    const qx::test::Outcome run = runTool({"info"}, qx::test::withEnv({{"QX_ADMIN_LOCALE", "de_DE.UTF-8"}}));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("version: Quendrel version "), std::string::npos) << run.out;
    // The line ends on both sides pin the whole line, so a longer label or value would not match.
    // The ICU check further down leaves its end open and accepts any version that starts with 7.
    EXPECT_NE(run.out.find("\ndefault encoding: UTF-8\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nadministrative locale: de_DE\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nICU version: 7"), std::string::npos) << run.out;
    checkCases({{{"info", "extra"},
                 "",
                 2,
                 "",
                 "qxi18n info: no operand expected\nTry 'qxi18n info --help' for more information.\n"}});
}

}  // namespace
