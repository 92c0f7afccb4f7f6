// qxi18n convert: text from one encoding to another, like iconv, line by line
// so that memory holds one line however large the input.
#include "Command.h"
#include "commands/TextInput.h"

#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>

#include <unicode/ucnv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int runConvert(int argc, char** argv);

const QxCommand kConvert = {
    "convert", "[-f FROM] [-t TO] [FILE...]",
    "convert FILEs (or standard input; - too) from encoding FROM to TO, both the default encoding when not given",
    runConvert};
const QxCommandRegistration registration(kConvert);

struct Conversion {
    const char* from;
    const char* to;
    std::string zero;  // U+0000 in the target encoding
};

// Converts `length` bytes of one line; a zero byte, at which the holders'
// input ends, is converted on its own.
bool convertLine(const Conversion& conversion, const char* bytes, size_t length, std::string& output)
{
    std::string piece;
    size_t start = 0;
    for (;;) {
        const void* found = memchr(bytes + start, '\0', length - start);
        const size_t end = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - bytes) : length;
        piece.assign(bytes + start, end - start);
        CQxToUTF8 utf8(conversion.from);
        if (utf8.set(piece.c_str()) == nullptr) {
            return false;
        }
        CQxFromUTF8 encoded(conversion.to);
        if (encoded.set(utf8.c_str()) == nullptr) {
            return false;
        }
        output.append(encoded.c_str(), static_cast<size_t>(encoded.size()));
        if (found == nullptr) {
            return true;
        }
        output += conversion.zero;
        start = end + 1;
    }
}

// Converts one stream; returns the exit status.
int convertStream(const Conversion& conversion, FILE* stream, const char* name)
{
    QxLineReader lines(stream);
    std::string output;
    for (unsigned long line = 1; lines.next(); ++line) {
        output.clear();
        if (!convertLine(conversion, lines.data(), lines.size(), output)) {
            fprintf(stderr, "qxi18n convert: %s: line %lu: conversion failed\n", name, line);
            return 1;
        }
        qxWriteOut(output.data(), output.size());
    }
    if (lines.failed()) {
        fprintf(stderr, "qxi18n convert: cannot read %s: %s\n", name, strerror(errno));
        return 2;
    }
    return 0;
}

// The value of the option at argv[*i] ("-f NAME" or "-fNAME"), advancing *i past it.
const char* optionValue(int argc, char** argv, int* i)
{
    if (argv[*i][2] != '\0') {
        return argv[*i] + 2;
    }
    if (*i + 1 < argc) {
        return argv[++*i];
    }
    return nullptr;
}

int runConvert(int argc, char** argv)
{
    Conversion conversion{QxGetDefaultEncoding(), QxGetDefaultEncoding(), std::string()};
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
        const char* arg = argv[first];
        if (strcmp(arg, "--") == 0) {
            ++first;
            break;
        }
        if (arg[1] != 'f' && arg[1] != 't') {
            return qxUsageError(kConvert);
        }
        const char* value = optionValue(argc, argv, &first);
        if (value == nullptr || value[0] == '\0') {
            return qxUsageError(kConvert);
        }
        (arg[1] == 'f' ? conversion.from : conversion.to) = value;
    }
    for (const char* encoding : {conversion.from, conversion.to}) {
        if (GetConverter(encoding) == nullptr) {
            fprintf(stderr, "qxi18n convert: unknown encoding '%s'\n", encoding);
            return 2;
        }
    }
    // Lines are found by their newline byte, and a holder's input ends at a
    // zero byte: encodings whose characters hold zero bytes cannot be read.
    if (ucnv_getMinCharSize(GetConverter(conversion.from)) > 1) {
        fprintf(stderr, "qxi18n convert: cannot read text in '%s': its characters contain zero bytes\n", conversion.from);
        return 2;
    }
    const UChar nul = 0;
    char zero[UCNV_GET_MAX_BYTES_FOR_STRING(1, 4)];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t zeroLength = ucnv_fromUChars(GetConverter(conversion.to), zero, sizeof zero, &nul, 1, &status);
    if (U_SUCCESS(status)) {
        conversion.zero.assign(zero, static_cast<size_t>(zeroLength));
    }

    int result = 0;
    if (first == argc) {
        result = convertStream(conversion, stdin, "standard input");
    }
    for (int i = first; i < argc && result != 1; ++i) {
        if (strcmp(argv[i], "-") == 0) {
            result = convertStream(conversion, stdin, "standard input");
            continue;
        }
        FILE* file = fopen(argv[i], "rb");
        if (file == nullptr) {
            fprintf(stderr, "qxi18n convert: cannot open '%s': %s\n", argv[i], strerror(errno));
            result = 2;
            continue;
        }
        const int status = convertStream(conversion, file, argv[i]);
        fclose(file);
        result = status != 0 ? status : result;
    }
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "qxi18n convert: cannot write standard output: %s\n", strerror(errno));
        return 1;
    }
    return result;
}

}  // namespace
