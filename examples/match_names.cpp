// Prints the names on standard input that match a wildcard, each with the
// first number in it:
//   match_names WILDCARD < names
// e.g. ls | match_names '*-20??.*'    ("*": any text, "?": any one character)
//
// The wildcard is translated into an anchored regular expression once.
// CQxRegExp objects are kept for the whole loop, but even an object built
// inside it would be cheap: each thread compiles a pattern text once and every
// CQxRegExp of that text shares the compiled pattern.
#include <qxi18n/pattern.h>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: match_names WILDCARD < names\n");
        return 2;
    }
    CQxWildcard2RegExp wildcard(argv[1], CQxWildcard2RegExp::QX_WILD_QUESTION);
    CQxRegExp names(wildcard.c_str());
    CQxRegExp number("([0-9]+)");
    if (!names.IsValid()) {
        std::fprintf(stderr, "match_names: cannot use the wildcard %s\n", argv[1]);
        return 2;
    }

    int matched = 0;
    for (std::string name; std::getline(std::cin, name);) {
        if (!names.IsMatch(name.c_str())) {
            continue;
        }
        ++matched;
        int at = number.RegFind(name.c_str());
        if (at < 0) {
            std::printf("%s: no number\n", name.c_str());
            continue;
        }
        char* digits = number.GetReplaceString("\\1");  // group 1 of the last match; ours to delete[]
        std::printf("%s: %s at byte %d, %d bytes\n", name.c_str(), digits, at, number.GetFindLen());
        delete[] digits;
    }
    std::printf("%d of the names match %s (%s)\n", matched, argv[1], wildcard.c_str());
    return matched > 0 ? 0 : 1;
}
