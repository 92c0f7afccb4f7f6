// Converts a text file from one encoding to another:
//   convert_encoding FROM TO FILE > OUTPUT
// e.g. convert_encoding UTF-8 ISO-8859-15 notes.txt > notes.latin9.txt
//
// Every line goes through UTF-8: a CQxToUTF8 holder decodes it, a CQxFromUTF8
// holder encodes it again. Both are bound to their encoding once, so each line
// costs no converter lookup; a result that outgrows the holder's inline array
// moves to the heap by itself. Characters the target encoding lacks become its
// substitution character. The input must be free of zero bytes (not UTF-16).
#include <qxi18n/conversion.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: convert_encoding FROM TO FILE\n");
        return 2;
    }
    std::ifstream input(argv[3], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "convert_encoding: cannot open %s\n", argv[3]);
        return 1;
    }

    CQxToUTF8 decoder(argv[1]);
    CQxFromUTF8 encoder(argv[2]);
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
        if (!input.eof()) {
            line += '\n';  // the line end is converted with its line
        }
        const char* utf8 = decoder.set(line.c_str());
        if (utf8 == nullptr || encoder.set(utf8) == nullptr) {
            std::fprintf(stderr, "convert_encoding: cannot convert line %d from %s to %s\n", number, argv[1], argv[2]);
            return 1;
        }
        // The result may hold zero bytes (UTF-16): its length is size().
        std::fwrite(encoder.c_str(), 1, static_cast<size_t>(encoder.size()), stdout);
    }
    return 0;
}
