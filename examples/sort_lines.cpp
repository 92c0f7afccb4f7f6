// Sorts the lines of a UTF-8 file in the collation order of ICU's default
// locale (the locale of the environment):
//   sort_lines [--ignore-case] FILE
// With --ignore-case, lines are compared at primary strength, so case and
// accents do not count, and only the first line of each group of equal lines
// is printed (as sort -f -u does, but by collation).
#include <qxi18n/text.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    bool ignoreCase = argc == 3 && std::strcmp(argv[1], "--ignore-case") == 0;
    if (argc != (ignoreCase ? 3 : 2)) {
        std::fprintf(stderr, "usage: sort_lines [--ignore-case] FILE\n");
        return 2;
    }
    std::ifstream input(argv[argc - 1]);
    if (!input) {
        std::fprintf(stderr, "sort_lines: cannot open %s\n", argv[argc - 1]);
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);) {
        lines.push_back(line);
    }

    // Each comparison uses the calling thread's collator, created once.
    auto compare = ignoreCase ? QxUTF8StrICmp : QxUTF8StrCmp;
    std::stable_sort(lines.begin(), lines.end(), [compare](const std::string& a, const std::string& b) {
        return compare(a.c_str(), b.c_str()) < 0;
    });
    if (ignoreCase) {
        lines.erase(std::unique(lines.begin(), lines.end(),
                                [](const std::string& a, const std::string& b) {
                                    return QxUTF8StrICmp(a.c_str(), b.c_str()) == 0;
                                }),
                    lines.end());
    }

    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
