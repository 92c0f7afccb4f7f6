// The directive grammar of the format engine, apart from what the engine does
// with a directive: after a "%", optional flags, a width, a precision, one
// length-modifier group (skipped) and the conversion letter.
#pragma once

namespace qx {

// One directive as parsed.
struct FormatDirective {
    int flags = 0;              // QX_FMT_* bits from the flag characters and the letter
    int width = -1;             // -1: absent; values beyond INT_MAX are held at INT_MAX
    int precision = -1;         // -1: absent; a "." without digits gives 0
    bool readAsNumber = false;  // the argument must be read as a number: digits were given, or the letter needs one
    bool numeric = false;       // a number conversion; any other letter converts text
    int parseBase = 10;         // base the argument text is read in
    int printBase = 10;         // base the number is written in
    char letter = '\0';         // the conversion letter
};

enum class DirectiveKind {
    Percent,     // "%%": one "%", no argument
    Conversion,  // a complete directive, which takes the next argument
    Unfinished,  // the format ends inside the directive, which produces nothing
};

// Parses the directive whose "%" is just before `at` and moves `at` past it (to
// the terminating NUL for an unfinished one). `directive` is filled for a
// conversion only.
DirectiveKind parseDirective(const char*& at, FormatDirective& directive);

}  // namespace qx
