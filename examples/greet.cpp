// A small command whose --help lists its options with
// CQxCommandLineHelpPrinter: names in a column, descriptions wrapped at word
// boundaries and widths counted in characters, not bytes.
//   greet [--name=NAME] [--shout] [--help]
#include <qxi18n/conversion.h>
#include <qxi18n/output.h>

#include <getopt.h>

#include <cstdio>

static void printHelp()
{
    std::printf("Usage: greet [OPTION]...\nPrints a greeting.\n\n");
    // Option column of 18 characters, left-justified; one line feed after each
    // entry; two spaces before the option, one between option and description.
    CQxCommandLineHelpPrinter help(-18, 1, "  ", " ");
    const size_t width = 40;
    help.formatOption("-n, --name=NAME", "whom to greet; any UTF-8 name, such as Zoë or Ærøskøbing", width, false);
    help.formatOption("-s, --shout", "print the greeting in upper case, with the full case mapping of Unicode", width,
                      false);
    help.formatOption("    --very-long-option", "an option longer than its column stands on a line of its own", width,
                      false);
    help.formatOption("-h, --help", "show this help", width, false);
}

int main(int argc, char** argv)
{
    static const option options[] = {{"name", required_argument, nullptr, 'n'},
                                     {"shout", no_argument, nullptr, 's'},
                                     {"very-long-option", no_argument, nullptr, 'v'},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
    const char* name = "world";
    bool shout = false;
    for (int c; (c = getopt_long(argc, argv, "n:sh", options, nullptr)) != -1;) {
        switch (c) {
        case 'n':
            name = optarg;
            break;
        case 's':
            shout = true;
            break;
        case 'v':
            break;
        case 'h':
            printHelp();
            return 0;
        default:
            std::fprintf(stderr, "Try 'greet --help'.\n");
            return 2;
        }
    }

    CQxFormatter greeting;
    greeting.addArg(name);
    greeting.fprint(nullptr, 1, "Hello, %s!");
    if (shout) {
        CQxUTF8ToUpper upper(greeting.c_str());
        std::printf("%s\n", upper.c_str());
    } else {
        std::printf("%s\n", greeting.c_str());
    }
    return 0;
}
