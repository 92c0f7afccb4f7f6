// The qxi18n tool's printf command and its help, printed through the help
// printer and wrapped to COLUMNS.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

ChildResult tool(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {})
{
    return runChild(QX_TOOL_PATH, args, env);
}

TEST(ToolPrintf, FormatsTheArgumentsWithCharacterWidths)
{
    const ChildResult result = tool({"printf", "[%-7s|%3s|%05d|%#x|%s]", "h\xC3\xA9llo", "e\xCC\x81", "42", "255"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "[h\xC3\xA9llo  |  e\xCC\x81|00042|0xff|%s]");
    EXPECT_EQ(tool({"printf"}).status, 2);
}

TEST(ToolHelp, EveryCommandThroughTheHelpPrinter)
{
    for (const char* columns : {"80", "50"}) {
        const ChildResult result = tool({"--help"}, {{"COLUMNS", columns}});
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.out.find("\n  info "), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\n  printf FORMAT [ARG...] "), std::string::npos) << result.out;
        std::istringstream lines(result.out);
        std::string line;
        const size_t width = static_cast<size_t>(std::stoi(columns));
        while (std::getline(lines, line)) {
            // The printer never cuts a command's own usage text, so a line that
            // holds nothing but a usage longer than the width stays whole.
            const bool lonelyUsage = line.rfind("  ", 0) == 0 && line[2] != ' ' && line.find("  ", 2) == std::string::npos;
            if (lonelyUsage && line.size() > width) {
                continue;
            }
            // A line may end in the space at which it was broken.
            EXPECT_LE(line.size(), width + 1) << line;
        }
    }
    const ChildResult one = tool({"printf", "--help"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out.rfind("usage: qxi18n printf FORMAT [ARG...]\n", 0), 0u) << one.out;
}

}  // namespace
