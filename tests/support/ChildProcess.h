// Runs a program in a child process with a controlled environment, for tests
// of what the library derives from the environment at load time.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ChildResult {
    int status = -1;  // exit status, or -1 when the child did not exit normally
    std::string out;  // standard output
};

// Runs `program` with `args` and exactly the variables of `env` (plus PATH).
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env);

// Parses "name: value" lines.
std::map<std::string, std::string> parseFields(const std::string& text);

// The path of a program built next to the calling test program
// (QX_TEST_BINARY_DIR is set by CTest; the current directory otherwise).
std::string testProgram(const std::string& name);
