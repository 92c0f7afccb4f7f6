/*
 * Starts a helper program through the test runner, hands back its status and output, and splits
 * such output into a map that tests can check.
 */
#include "support/ChildProcess.h"

#include "support/ProgramRunner.h"

#include <cstdio>
#include <cstdlib>

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env)
{
    qx::test::RunOptions options;
    options.env = env;
    options.exactEnv = true;
    const qx::test::Outcome run = qx::test::runProgram(program, args, options);
    // The child's error text goes to the test's own stderr, since the result carries only standard
    // output.
    fputs(run.err.c_str(), stderr);
    ChildResult result;
    result.status = run.status;
    result.out = run.out;
    return result;
}

std::map<std::string, std::string> parseFields(const std::string& text)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            // Cuts at the first separator: "round 0: mapped" gives "round 0" and "mapped". A
            // repeated name keeps its last value; lines without a separator are dropped.
            fields[line.substr(0, colon)] = line.substr(colon + 2);
        }
        start = end + 1;
    }
    return fields;
}

std::string testProgram(const std::string& name)
{
    const char* dir = getenv("QX_TEST_BINARY_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/" + name;
}
