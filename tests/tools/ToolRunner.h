// Runs the qxi18n tool (or any program) as a child process with a given
// standard input and environment, capturing its exit status, standard output
// and standard error; and the table form the tool's tests are written in.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qx::test {

struct Outcome {
    int status = -1;  // exit status, or -1 when the child did not exit
    std::string out;
    std::string err;
    // The child's maximum resident set. It includes the parent's at the time
    // of the spawn: measure with a small parent (inputPath, not input).
    long peakKilobytes = 0;
};

struct RunOptions {
    std::string input;                         // standard input
    std::map<std::string, std::string> env;    // added to the base environment
    std::string directory;                     // working directory ("" : the current one)
    std::string outputPath;                    // standard output to this file instead of a pipe
    std::string inputPath;                     // standard input from this file instead of `input`
};

inline RunOptions withInput(std::string input)
{
    RunOptions options;
    options.input = std::move(input);
    return options;
}

inline RunOptions withEnv(std::map<std::string, std::string> env)
{
    RunOptions options;
    options.env = std::move(env);
    return options;
}

// The base environment: PATH, the sanitizer options, LC_ALL=C.UTF-8 and TZ=UTC;
// `options.env` adds to it or replaces ("" removes a variable).
Outcome runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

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

private:
    std::string m_path;
};

// Whether `program` is on PATH.
bool haveProgram(const std::string& program);

}  // namespace qx::test
