// A name ICU reads as a bogus locale has one date, root's, whatever the
// process formatted before. ICU itself answers such a locale with the patterns
// of its default locale of the moment and with the date symbols its
// process-wide cache keeps under the empty name, which root and every bogus
// locale share: whichever was made first decides. A formatter cached on one
// thread kept the answer of its moment, so a later fresh answer differed (the
// fuzzer once saw 13 bytes, "July 30, 9192", where ICU gave 12, "M07 30, 9192").
// Each history runs in a fresh process (HistoryProbe.cpp).
#include "support/ChildProcess.h"
#include "support/IcuVersion.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> runHistory(const std::vector<std::string>& steps)
{
    const ChildResult child = runChild(testProgram("qx_format_history_probe"), steps, {{"LANG", "en_US.UTF-8"}});
    EXPECT_EQ(child.status, 0);
    std::vector<std::string> lines;
    std::istringstream out(child.out);
    for (std::string line; std::getline(out, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines.size(), steps.size());
    lines.resize(steps.size());
    return lines;
}

TEST(BogusLocaleHistory, EveryHistoryGivesRootsDate)
{
    const std::string root = runHistory({"date:root"})[0];
    const std::vector<std::vector<std::string>> histories = {
        {"date:bogus"},
        {"date:root", "date:bogus"},
        {"date:bogus", "date:root"},
        {"thread:date:bogus", "date:root", "date:bogus", "thread:date:bogus"},
        {"icu-bogus", "date:root", "date:bogus"},
        {"default:de_DE", "date:bogus", "date:root", "thread:date:bogus"},
        {"date:de_DE", "thread:date:bogus", "default:fr_FR", "thread:date:bogus", "date:bogus"},
    };
    for (const std::vector<std::string>& steps : histories) {
        const std::vector<std::string> lines = runHistory(steps);
        std::string history;
        for (const std::string& step : steps) {
            history += step + " ";
        }
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] == "date:root" || steps[i].find("date:bogus") != std::string::npos) {
                EXPECT_EQ(lines[i], root) << "step " << i << " of " << history;
            }
        }
    }
}

TEST(BogusLocaleHistory, RootsDateOfIcu72)
{
    QX_SKIP_UNLESS_ICU(72);
    EXPECT_EQ(runHistory({"date:bogus"})[0], "9192 M07 30");
    EXPECT_EQ(runHistory({"icu-bogus", "date:root"})[1], "9192 M07 30");
}

}  // namespace
