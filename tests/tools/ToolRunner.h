// Runs the qxi18n tool as a child process (support/ProgramRunner.h), and the
// table form the tool's tests are written in.
#pragma once

#include "support/ProgramRunner.h"

#include <map>
#include <string>
#include <vector>

namespace qx::test {

// The tool under test.
std::string toolPath();
Outcome runTool(const std::vector<std::string>& args, const RunOptions& options = {});

// One case of a table: the tool's arguments, standard input, and what it must
// give. `err` must equal standard error unless `errContains` is set, when it
// must be a part of it.
struct ToolCase {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;
    bool errContains = false;
    std::map<std::string, std::string> env = {};
};

// PATH with the tool's directory first (under an emulator, a directory with a
// launcher of the tool), for shells that run it as qxi18n.
std::string toolSearchPath();

// Runs a shell script in `directory` with the tool first on PATH, as qxi18n.
Outcome runShell(const std::string& script, const std::string& directory);

// Runs every case (in `directory` when given), reporting each mismatch with
// its arguments.
void checkCases(const std::vector<ToolCase>& cases, const std::string& directory = "");

// A fresh directory that is removed with the object.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& path() const { return m_path; }
    // Writes `content` to the file `name` inside the directory; returns its path.
    std::string write(const std::string& name, const std::string& content) const;
    // The content of the file `name` inside the directory ("" when there is none).
    std::string read(const std::string& name) const;

private:
    std::string m_path;
};

// Whether `program` is on PATH.
bool haveProgram(const std::string& program);

// The arguments to give iconv beside the tool's: glibc's UCS-2 has the byte
// order of the machine that runs it, and a cross build's tool runs under the
// emulator beside the host's iconv, so there UCS-2 becomes the explicit name
// of the tool's order. (UcsFormsAreIconvs pins the tool's UCS-2 to the order
// of its own machine.)
std::vector<std::string> iconvArguments(std::vector<std::string> args);

// Whether GNU grep with -P, the oracle of the grep tests, is installed.
bool haveGnuGrep();

// Runs a shell script in `directory` in which the command `grep` is qxi18n
// grep, or, with `gnuOptions`, GNU grep with those options first (such as
// "-P"). The messages of both begin "grep: ".
Outcome runGrepScript(const std::string& script, const std::string& directory, const std::string* gnuOptions = nullptr);

// A grep script and what it must give, from qxi18n grep and from GNU grep
// with `gnu` (when GNU grep is installed). Standard error is compared with
// GNU's only when `sameMessages`: where the tool words a message its own way,
// `err` is its text, and GNU must only say something.
struct GrepScriptCase {
    std::string script;
    int status;
    std::string out;
    std::string err = "";
    std::string gnu = "-P";
    bool sameMessages = true;
};
void checkGrepScripts(const std::vector<GrepScriptCase>& cases, const std::string& directory);

}  // namespace qx::test
