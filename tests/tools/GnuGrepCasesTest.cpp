// GNU grep's own tests, as cases for a grep -P stand-in. Each case of
// fixtures/gnu-grep-cases.txt is a shell script in which `grep` is the grep
// under test, checking a behaviour that one of GNU grep's test scripts
// checks (the script is named in the case), with what it must print and
// return. qxi18n grep must give exactly that, and so must GNU grep where it
// is installed, unless the case is one of the documented differences of the
// file's table: GNU grep's own answer is then given beside it.
#include "Help.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

using qx::test::haveGnuGrep;
using qx::test::Outcome;
using qx::test::runGrepScript;
using qx::test::TempDirectory;
using qx::tool::kGrepHelp;

namespace {

struct Expected {
    std::string out;
    std::string err;
    int status = -1;
};

struct GnuCase {
    std::string name;  // "SCRIPT: what it checks"
    int line = 0;      // in the file
    std::string setup;
    std::string script;
    std::string gnuOptions = "-P";
    Expected ours;
    std::string difference;  // the key of a documented difference, or ""
    Expected gnu;            // GNU grep's answer, for a difference
    bool gnuOutGiven = false;
    bool gnuErrGiven = false;
};

// The escapes of expected output: \n \t \r \0 \e \\ and \xHH.
std::string unescape(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char e = text[++i];
        if (e == 'n') {
            bytes += '\n';
        } else if (e == 't') {
            bytes += '\t';
        } else if (e == 'r') {
            bytes += '\r';
        } else if (e == '0') {
            bytes += '\0';
        } else if (e == 'e') {
            bytes += '\33';
        } else if (e == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += e;
        }
    }
    return bytes;
}

struct CaseFile {
    std::vector<GnuCase> cases;
    std::map<std::string, std::string> differences;  // key: the words of grep's help that list it
};

CaseFile readCases(const std::string& path)
{
    CaseFile file;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string::npos || text[start] == '#') {
            continue;
        }
        text = text.substr(start);
        const size_t colon = text.find(':');
        if (text.rfind("difference ", 0) == 0 && colon != std::string::npos) {
            // difference KEY | WORDS OF THE HELP: WHY
            const size_t bar = text.find(" | ");
            EXPECT_LT(bar, colon) << path << ":" << number;
            file.differences[text.substr(11, bar - 11)] = text.substr(bar + 3, colon - bar - 3);
            continue;
        }
        if (text.rfind("case ", 0) == 0) {
            file.cases.emplace_back();
            file.cases.back().name = text.substr(5);
            file.cases.back().line = number;
            continue;
        }
        if (file.cases.empty() || colon == std::string::npos) {
            ADD_FAILURE() << path << ":" << number << ": not a case's line: " << text;
            continue;
        }
        GnuCase& c = file.cases.back();
        const std::string key = text.substr(0, colon);
        const std::string value = colon + 1 < text.size() ? text.substr(colon + 2) : "";
        if (key == "setup") {
            c.setup += value + "\n";
        } else if (key == "run") {
            c.script += value + "\n";
        } else if (key == "gnu") {
            c.gnuOptions = value;
        } else if (key == "out") {
            c.ours.out += unescape(value) + "\n";
        } else if (key == "out-raw") {
            c.ours.out += unescape(value);
        } else if (key == "err") {
            c.ours.err += unescape(value) + "\n";
        } else if (key == "err-raw") {
            c.ours.err += unescape(value);
        } else if (key == "status") {
            c.ours.status = std::stoi(value);
        } else if (key == "differs") {
            c.difference = value;
        } else if (key == "gnu-out") {
            c.gnu.out += unescape(value) + "\n";
            c.gnuOutGiven = true;
        } else if (key == "gnu-out-raw") {
            c.gnu.out += unescape(value);
            c.gnuOutGiven = true;
        } else if (key == "gnu-err") {
            c.gnu.err += unescape(value) + "\n";
            c.gnuErrGiven = true;
        } else if (key == "gnu-err-raw") {
            c.gnu.err += unescape(value);
            c.gnuErrGiven = true;
        } else if (key == "gnu-status") {
            c.gnu.status = std::stoi(value);
        } else {
            ADD_FAILURE() << path << ":" << number << ": unknown key " << key;
        }
    }
    // GNU's answer is ours where a difference does not say otherwise.
    for (GnuCase& c : file.cases) {
        c.gnu.out = c.gnuOutGiven ? c.gnu.out : c.ours.out;
        c.gnu.err = c.gnuErrGiven ? c.gnu.err : c.ours.err;
        c.gnu.status = c.gnu.status >= 0 ? c.gnu.status : c.ours.status;
    }
    return file;
}

Outcome runCase(const GnuCase& c, const std::string* gnuOptions)
{
    TempDirectory dir;
    if (!c.setup.empty()) {
        const Outcome setup = runGrepScript(c.setup, dir.path());
        EXPECT_EQ(setup.status, 0) << c.name << ": setup\n" << setup.err;
    }
    return runGrepScript(c.script, dir.path(), gnuOptions);
}

void expectAnswer(const Outcome& run, const Expected& expected, const std::string& what)
{
    EXPECT_EQ(run.status, expected.status) << what << "\nstderr: " << run.err;
    EXPECT_EQ(run.out, expected.out) << what;
    EXPECT_EQ(run.err, expected.err) << what;
}

TEST(GnuGrepCases, PassOrAreDocumentedDifferences)
{
    const CaseFile file = readCases(QX_FIXTURES "/gnu-grep-cases.txt");
    ASSERT_FALSE(file.cases.empty());
    std::map<std::string, int> differing;
    std::set<std::string> scripts;
    for (const GnuCase& c : file.cases) {
        const std::string what = "gnu-grep-cases.txt:" + std::to_string(c.line) + ": " + c.name + "\n" + c.script;
        ASSERT_GE(c.ours.status, 0) << what << "no status";
        scripts.insert(c.name.substr(0, c.name.find(':')));
        if (!c.difference.empty()) {
            EXPECT_EQ(file.differences.count(c.difference), 1u) << what << "an unknown difference";
            ++differing[c.difference];
        }
        expectAnswer(runCase(c, nullptr), c.ours, what);
        if (haveGnuGrep()) {
            expectAnswer(runCase(c, &c.gnuOptions), c.gnu, "GNU grep " + c.gnuOptions + ": " + what);
        }
    }
    size_t documented = 0;
    const std::string help = kGrepHelp.differences;
    for (const auto& [key, words] : file.differences) {
        EXPECT_GT(differing[key], 0) << "difference " << key << " has no case";
        EXPECT_NE(help.find(words), std::string::npos) << "grep's help does not list difference " << key;
        documented += static_cast<size_t>(differing[key]);
    }
    std::cout << file.cases.size() << " cases from " << scripts.size()
              << " of GNU grep's test scripts: " << file.cases.size() - documented << " answer as GNU grep does, "
              << documented << " are documented differences\n";
    for (const auto& [key, count] : differing) {
        std::cout << "  " << key << ": " << count << "\n";
    }
}

}  // namespace
