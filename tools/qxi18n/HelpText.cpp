// The text of every command's help. Each example is a real session: the tool's
// tests run the commands and compare their output with the lines below them.
#include "Help.h"

namespace qx::tool {

namespace {

// Short spellings of the three argument kinds, so that a row of an option table stays readable:
// id, long name, kind, argument name, text and, where the argument has fixed words, those words. A
// kNone row carries a null argument name. That is allowed because optionLabel() reads the name
// only for the other two kinds.
constexpr Argument kNone = Argument::None;
// The argument is required, so the row needs a non-null argument name: optionLabel() appends it to
// a std::string, which must not be given a null pointer. 'o', "output" and "FILE" give the label
// "-o, --output=FILE".
constexpr Argument kValue = Argument::Required;
// The argument may be left out. The label shows it in brackets, "--color[=WHEN]", because
// getopt_long takes an optional argument only when it is attached: in "--color always" the word
// "always" is an operand, not the value of WHEN.
constexpr Argument kMaybe = Argument::Optional;

// The table of a command without options of its own holds just the end marker. Such a command
// points here rather than at null, because printCommandHelp() reads option->id before it can tell
// that the list is over. The common options are still printed after it.
const OptionHelp kNoOptions[] = {{0, nullptr, kNone, nullptr, nullptr}};

// Rows are printed in the order they have here. A label such as "-f, --from-code=ENCODING" takes
// 24 of the 26 columns kept for it, and the text is wrapped beside it: on an 80-column terminal to
// 79 - 30 = 49 columns. The row of 'c' has no long name, so its label is plain "-c". The last row,
// with id 0, ends the loop in printCommandHelp(), and a table without it would be read past its
// end.
const OptionHelp kConvertOptions[] = {
    {'f', "from-code", kValue, "ENCODING", "read the input as ENCODING (default: the locale's encoding)"},
    {'t', "to-code", kValue, "ENCODING",
     "write ENCODING (default: the locale's encoding); a suffix //TRANSLIT writes what ENCODING lacks as its "
     "nearest equivalent (\"EUR\" for the euro sign, \"?\" when there is none), //IGNORE drops it"},
    {'c', nullptr, kNone, nullptr, "drop input that is invalid or cannot be converted instead of stopping"},
    {'o', "output", kValue, "FILE",
     "write to FILE instead of standard output: to a new file beside it, which takes FILE's place (and "
     "permissions) only when everything converted"},
    {'l', "list", kNone, nullptr, "list the encodings that can be named, one a line, and exit"},
    {0, nullptr, kNone, nullptr, nullptr}};

// upper and lower share their option ids (Case.cpp); the texts show each one's rule.
const OptionHelp kUpperOptions[] = {
    {kLongOnly + 1, "locale", kValue, "LOCALE",
     "use the case rules of LOCALE's language (tr: i becomes \xC4\xB0) instead of those of the locale "
     "environment"},
    {0, nullptr, kNone, nullptr, nullptr}};

const OptionHelp kLowerOptions[] = {
    {kLongOnly + 1, "locale", kValue, "LOCALE",
     "use the case rules of LOCALE's language (tr: I becomes \xC4\xB1) instead of those of the locale "
     "environment"},
    {0, nullptr, kNone, nullptr, nullptr}};

// The remark about wc -l is there because the letter is the same and the meaning is not: for the
// two-line sample in kCountHelp, -l prints 4 and 2, the lengths of the lines, where wc -l prints
// 2, their number.
const OptionHelp kCountOptions[] = {
    {'l', "lines", kNone, nullptr,
     "print the count of each line instead, without its line end (not wc -l's count of lines)"},
    {0, nullptr, kNone, nullptr, nullptr}};

// 'l' and 't' narrow the removal to one end, 'a' widens it to the characters in between, and 's'
// replaces the set of characters that the other three work on. The example in kTrimHelp shows 'a',
// so a change to its meaning has to reach that text too.
const OptionHelp kTrimOptions[] = {
    {'l', "leading", kNone, nullptr, "remove the run at the start only"},
    {'t', "trailing", kNone, nullptr, "remove the run at the end only"},
    {'a', "all", kNone, nullptr, "also remove every such character between the first and last other character"},
    {'s', "set", kValue, "CHARACTERS", "remove these characters instead of white space"},
    {0, nullptr, kNone, nullptr, nullptr}};

// The option changes more than the unit that is classified: punct and symbol are reported only
// with it, as the description in kClassifyHelp says. Keep the two texts in step.
const OptionHelp kClassifyOptions[] = {
    {'c', "chars", kNone, nullptr, "classify each character: its code point and the classes it is in"},
    {0, nullptr, kNone, nullptr, nullptr}};

// Ids above kLongOnly have a meaning within one table only. Here --locale is kLongOnly + 2,
// because + 1 is taken by --normalized, while in the tables of upper, lower, sort and format it is
// + 1. The count of 'n' is in UTF-16 code units, so a character beyond U+FFFF, such as U+1F600,
// uses up two of it.
const OptionHelp kCompareOptions[] = {
    {'i', "ignore-case", kNone, nullptr, "ignore case and accents (primary strength; with --normalized: case only)"},
    {'n', "count", kValue, "N", "compare the first N UTF-16 code units of each text only"},
    {kLongOnly + 1, "normalized", kNone, nullptr, "compare the NFKC forms code point by code point instead"},
    {'s', "substring", kNone, nullptr, "with --normalized: TEXT2 only has to occur in TEXT1"},
    {kLongOnly + 2, "locale", kValue, "LOCALE", "collate by the rules of LOCALE (default: the locale environment)"},
    {0, nullptr, kNone, nullptr, nullptr}};

// The letters follow sort(1), not the other commands of this tool: 'f' ignores case here and 'i'
// ignores characters that are not printable, whereas 'i' means ignoring case for compare and grep.
// The text of 'u' promises the first line in input order, which the second example of kSortHelp
// relies on.
const OptionHelp kSortOptions[] = {
    {'f', "ignore-case", kNone, nullptr, "ignore case (ICU's secondary strength: accents still count)"},
    {'i', "ignore-nonprinting", kNone, nullptr,
     "compare as if the characters that are not printable (controls, format characters, unassigned code "
     "points) were not there"},
    {'r', "reverse", kNone, nullptr, "print the lines in reverse order"},
    {'u', "unique", kNone, nullptr, "print only the first, in input order, of lines that collate as equal"},
    {'o', "output", kValue, "FILE",
     "write to FILE instead of standard output (it may be an input): to a new file beside it, which takes "
     "FILE's place (and permissions) only when everything was written"},
    {kLongOnly + 1, "locale", kValue, "LOCALE", "collate by the rules of LOCALE (default: the locale environment)"},
    {0, nullptr, kNone, nullptr, nullptr}};

// Options without a letter take ids from kLongOnly + 1 to + 12 in no particular order, so look
// through the whole table before giving out a new one. --color and --colour share + 2 on purpose:
// code that looks at the id sees one option with two spellings. --silent and 'y' have ids of their
// own although they repeat another option, so the command has to treat them as --quiet and -i
// itself. The sixth field lists the words for completion and must name the same words as the text
// beside it, as in "read recurse skip" for 'd'.
const OptionHelp kGrepOptions[] = {
    {'e', "regexp", kValue, "PATTERN", "search for PATTERN; may be given several times, any of them matches"},
    {'f', "file", kValue, "FILE", "search for the patterns in FILE, one a line (- : standard input)"},
    {'P', "perl-regexp", kNone, nullptr,
     "the patterns are Perl-compatible regular expressions, as they always are (for scripts written for grep -P)"},
    {'F', "fixed-strings", kNone, nullptr, "the patterns are plain texts, not regular expressions"},
    {kLongOnly + 1, "wildcard", kNone, nullptr,
     "the patterns are wildcards that must match whole lines (* any text, ? any character)"},
    {'i', "ignore-case", kNone, nullptr, "ignore case"},
    {'y', nullptr, kNone, nullptr, "the same as -i (an old spelling)"},
    {kLongOnly + 12, "no-ignore-case", kNone, nullptr, "do not ignore case (the default)"},
    {'w', "word-regexp", kNone, nullptr, "match whole words only: no word character just before or after"},
    {'x', "line-regexp", kNone, nullptr, "match whole lines only"},
    {'v', "invert-match", kNone, nullptr, "select the lines that do not match"},
    {'o', "only-matching", kNone, nullptr, "print each match (not empty) on a line of its own"},
    {'c', "count", kNone, nullptr, "print the number of selected lines of each file"},
    {'l', "files-with-matches", kNone, nullptr, "print the names of the files with a selected line"},
    {'L', "files-without-match", kNone, nullptr, "print the names of the files without a selected line"},
    {'m', "max-count", kValue, "NUM",
     "stop reading a file after NUM selected lines (standard input is left just after the last of them)"},
    {'A', "after-context", kValue, "NUM", "print NUM lines of context after each selected line"},
    {'B', "before-context", kValue, "NUM", "print NUM lines of context before each selected line"},
    {'C', "context", kValue, "NUM", "print NUM lines of context before and after (-NUM is the same)"},
    {kLongOnly + 4, "group-separator", kValue, "SEP", "print SEP between groups of context (default: --)"},
    {kLongOnly + 5, "no-group-separator", kNone, nullptr, "print nothing between groups of context"},
    {'n', "line-number", kNone, nullptr, "put the line number before each output line"},
    {'b', "byte-offset", kNone, nullptr, "put the byte offset in the file before each output line (or match)"},
    {'H', "with-filename", kNone, nullptr, "put the file name before each output line (default for several files)"},
    {'h', "no-filename", kNone, nullptr, "never put the file name before output lines"},
    {kLongOnly + 6, "label", kValue, "LABEL", "call standard input LABEL in output"},
    {'T', "initial-tab", kNone, nullptr, "put a tab before each line's text, and align the numbers before it"},
    {'Z', "null", kNone, nullptr, "write a zero byte after each file name instead of ':' (or a line end)"},
    {'z', "null-data", kNone, nullptr, "lines end with a zero byte, in the input and the output, not a line end"},
    {'q', "quiet", kNone, nullptr, "print nothing; exit 0 at the first selected line, even after an error"},
    {kLongOnly + 3, "silent", kNone, nullptr, "the same as --quiet"},
    {'s', "no-messages", kNone, nullptr, "say nothing about files that are missing or unreadable"},
    {'r', "recursive", kNone, nullptr,
     "search the files under each directory (default: the current one); links below it are not followed"},
    {'R', "dereference-recursive", kNone, nullptr, "the same as -r, following every link"},
    {'d', "directories", kValue, "ACTION",
     "what a directory operand is: read (the default: an error), skip, or recurse (-r)", "read recurse skip"},
    {'D', "devices", kValue, "ACTION", "read (the default) or skip the devices, FIFOs and sockets given as operands",
     "read skip"},
    {kLongOnly + 8, "include", kValue, "GLOB",
     "search only the files whose name matches GLOB (the last --include or --exclude that matches decides)"},
    {kLongOnly + 9, "exclude", kValue, "GLOB", "skip the files whose name matches GLOB"},
    {kLongOnly + 10, "exclude-dir", kValue, "GLOB", "skip the directories whose name matches GLOB under -r"},
    {'a', "text", kNone, nullptr, "search binary files as text and print their lines"},
    {'I', nullptr, kNone, nullptr, "take a binary file as one without a selected line (--binary-files=without-match)"},
    {kLongOnly + 7, "binary-files", kValue, "TYPE",
     "binary (the default: say \"binary file matches\"), text (-a) or without-match (-I)", "binary text without-match"},
    {'U', "binary", kNone, nullptr, "accepted for GNU grep's sake: files are always read as they are"},
    {kLongOnly + 11, "line-buffered", kNone, nullptr, "write each output line at once"},
    {kLongOnly + 2, "color", kMaybe, "WHEN",
     "mark matches, file names and line numbers in colour (GREP_COLORS): never, always or auto (when standard "
     "output is a terminal); --color alone means auto",
     "never always auto"},
    {kLongOnly + 2, "colour", kMaybe, "WHEN", "the same as --color", "never always auto"},
    {0, nullptr, kNone, nullptr, nullptr}};

// The words in the last field are offered by completion, so they have to be the very words that
// the text explains. The text also says which one holds when the option is missing: question, the
// mode that the example of kWildcardHelp uses without naming it.
const OptionHelp kWildcardOptions[] = {
    {'m', "mode", kValue, "MODE",
     "which character matches any one character: question (?, the default), ampersand (&) or both",
     "question ampersand both"},
    {0, nullptr, kNone, nullptr, nullptr}};

// Neither option has a letter, so both labels start with four spaces, which puts their "--" under
// that of labels such as "-l, --lines". The numbers are the reverse of compare's, where + 2 is
// --locale.
const OptionHelp kFormatOptions[] = {
    {kLongOnly + 1, "locale", kValue, "LOCALE", "format for LOCALE (default: ICU's default locale)"},
    {kLongOnly + 2, "short", kNone, nullptr, "the short style for dates and times"},
    {0, nullptr, kNone, nullptr, nullptr}};

// The backslashes are doubled so that the help shows \n, \t and \ooo as two or more visible
// characters. A single one would put a real line end and a tab into the text. 'b' and 'N' both
// replace the shell quoting that kLsHelp describes as the default.
const OptionHelp kLsOptions[] = {
    {'a', "all", kNone, nullptr, "also list names that start with \".\", and . and .. themselves"},
    {'b', "escape", kNone, nullptr, "write special characters of names as C escapes (\\n, \\t, \\ooo)"},
    {'N', "literal", kNone, nullptr, "print names as they are, without quoting"},
    {0, nullptr, kNone, nullptr, nullptr}};

// The ids are the characters '4' and '6', not the numbers. optionLabel() turns an id below
// kLongOnly into a char, so '4' gives "-4, --ipv4", while the number 4 would put a control
// character into the label.
const OptionHelp kResolveOptions[] = {{'4', "ipv4", kNone, nullptr, "IPv4 addresses only"},
                                      {'6', "ipv6", kNone, nullptr, "IPv6 addresses only"},
                                      {0, nullptr, kNone, nullptr, nullptr}};

// PATH comes before the default directories, not instead of them. Those defaults are described
// under KLOR_PS_ROOT in kEnvironment, so a change to the search order concerns both texts and the
// description in kDlsymHelp.
const OptionHelp kDlsymOptions[] = {
    {'p', "path", kValue, "PATH", "search the directories of PATH (separated by \":\") before the default ones"},
    {0, nullptr, kNone, nullptr, nullptr}};

}  // namespace

// The help objects stand outside the unnamed namespace, and the extern declarations in Help.h give
// them external linkage, which a const object would not have by itself. Their initializers are
// constants, so they are ready before any dynamic initialization, in whatever order the files
// come. The empty usage still counts as one form: splitLines("") returns one empty line, and
// printCommandHelp() then leaves out the space after "info". The example filters out the other
// values, which depend on the machine.
const CommandHelp kInfoHelp = {
    "info",
    "",
    "print the version banner and the locale defaults",
    "Prints the library's version banner, the default encoding taken from the locale environment, the "
    "administrative locale (QX_ADMIN_LOCALE), ICU's default locale and ICU's version, one \"name: value\" "
    "a line.",
    kNoOptions,
    "$ QX_ADMIN_LOCALE=de_DE qxi18n info | grep administrative\nadministrative locale: de_DE"};

// The last two fields go together: printCommandHelp() tests differences, then joins standard to a
// heading, so a help with differences needs a tool name as well. In the first example FF FE is the
// byte-order mark, and each of the five characters takes two bytes, low byte first, so the
// accented e is E9 00. The space before "ff" is od's and part of the output compared. The second
// command is 91 columns wide. At 80 columns it may take 77, so wrapCommand() cuts it after the
// second "qxi18n" and goes on with "convert -f ISO-8859-1".
const CommandHelp kConvertHelp = {
    "convert",
    "[OPTION...] [FILE...]",
    "convert text between encodings, like iconv",
    "Converts each FILE (standard input when there is none, or for -) from one encoding to another and "
    "writes the result to standard output. Each input is converted as one text, whatever its line "
    "lengths: a byte-order mark is written once, at its start, and the state of an encoding with shift "
    "sequences carries across lines. Memory stays bounded however long a line is.\n"
    "ENCODING is any name ICU knows (convert -l lists them). UTF-16 and UTF-32 input takes its byte order "
    "from a byte-order mark, and is little-endian without one; as output they get a byte-order mark and "
    "little-endian order, as iconv writes them. UCS-2 and UCS-4 are iconv's: two bytes a character in the "
    "machine's byte order, with no character beyond U+FFFF, and four bytes big-endian, both without a "
    "byte-order mark; UCS-2LE, UCS-2BE, UCS-4LE and UCS-4BE fix the order.\n"
    "Input that is invalid in its encoding, or a character that the output encoding cannot represent, "
    "stops the conversion with a message that gives the byte position in that input and exit status 1; "
    "what came before it is written. With -c or //IGNORE such input is dropped, and with //TRANSLIT a "
    "character is transliterated first. A character that the end of the input cuts short stops the "
    "conversion even then, with exit status 1, as iconv stops.\n"
    "An output that is one of the inputs (-o FILE FILE, or FILE >> FILE) is refused before anything is written, "
    "with exit status 1. With -o, FILE is left as it was when the conversion stops or fails.",
    kConvertOptions,
    "$ printf 'caf\xC3\xA9\\n' | qxi18n convert -t UTF-16 | od -An -tx1\n"
    " ff fe 63 00 61 00 66 00 e9 00 0a 00\n"
    "$ printf 'caf\xC3\xA9 \xE2\x82\xAC\\n' | qxi18n convert -t ISO-8859-1//TRANSLIT | qxi18n convert -f "
    "ISO-8859-1\n"
    "caf\xC3\xA9 EUR",
    "iconv",
    "Encodings are ICU's: its names and aliases (convert -l; glibc's ISO-8859-16, VISCII and ARMSCII-8 are "
    "not among them), and its tables, which map some characters otherwise than glibc's or lack them: "
    "Shift_JIS, EUC-JP and ISO-2022-JP (the wave dash, the minus sign, the yen sign and the overline; glibc "
    "reads Shift_JIS 0x5C as the yen sign), GB18030 (what glibc maps outside the private use area), Big5, "
    "Big5-HKSCS, EUC-KR, CP949, EUC-TW, TIS-620 and many IBM and Macintosh code pages. ICU reads some bytes "
    "that glibc rejects (0x8E of CP1253 and CP1255 as a C1 control, unassigned EUC-KR and Big5 codes as "
    "private use characters), and does not compose CP1258 input (glibc reads U+01AF U+0303 as U+1EEE).\n"
    "Where invalid input in a multibyte or stateful encoding (EUC-KR, EUC-JP, GB18030, ISO-2022-JP, UTF-7) "
    "stops the conversion, ICU's decoder may take a byte more or less as the invalid sequence than glibc's: the "
    "position differs by as much, and -c drops as much more or less. Whether UTF-7 input ends inside a "
    "character is judged by ICU's rules.\n"
    "Stateful targets may get other, equally valid sequences: ICU's UTF-7 writes optional direct "
    "characters ($ ; [ ] { }) as themselves, and its ISO-2022-JP keeps JIS X 0201 Roman for a space where "
    "glibc switches back to ASCII.\n"
    "//TRANSLIT is ICU's transliteration (Any-Latin, then Latin-ASCII), with \"EUR\" for the euro sign and "
    "\"?\" where it has nothing; glibc's tables give other forms for some characters.\n"
    "//IGNORE drops what cannot be converted, converts the whole input and exits with 0, as -c does; "
    "glibc's iconv reports an error after it, exits with 1, and on a long input stops soon after the first "
    "character it drops.\n"
    "-c exits with 0 when all that an input held was dropped; glibc's iconv -c then exits with 1, without "
    "a message.\n"
    "An unknown encoding, an input that cannot be read and an error writing the output give exit status 2, "
    "as bad usage does; iconv exits with 1 for them (64 for bad usage).\n"
    "A character that the target encoding lacks is named in the message (\"cannot convert U+20AC at "
    "position 4 to ISO-8859-1\"), and every message names its input; iconv calls it an \"illegal input "
    "sequence\" too.\n"
    "UCS-4 input above U+10FFFF is invalid; glibc reads values up to 0x7FFFFFFF.\n"
    "An output that is one of the inputs is refused; iconv -o FILE FILE reads FILE whole first. With -o, "
    "FILE stays as it was when the conversion stops; iconv leaves what came before the stop."};

// The literal is broken after \x9F because a hexadecimal escape takes in every hex digit that
// follows, and the "e" of the word would be read as part of it. No break is needed before
// "STANBUL", as S is no hex digit. The first example shows that the result can be longer than the
// input: six letters become seven, with SS for the sharp s.
const CommandHelp kUpperHelp = {
    "upper",
    "[--locale=LOCALE] [TEXT...]",
    "print text in upper case",
    "Prints each TEXT, or each line of standard input, in upper case by Unicode's full case mapping (\xC3\x9F "
    "becomes SS), with the rules of the language of LOCALE or of the locale environment. Text that is not "
    "UTF-8 is copied unchanged.",
    kUpperOptions,
    "$ qxi18n upper 'stra\xC3\x9F"
    "e'\nSTRASSE\n$ qxi18n upper --locale=tr istanbul\n\xC4\xB0STANBUL"};

// The Greek sample holds the sigma rule: the last letter, CE A3, becomes CF 82, the form for the
// end of a word, and not CF 83, the form used inside one. In the second, the first letter becomes
// C4 B1, the dotless i, because of --locale=tr. With English rules it would be a plain i.
const CommandHelp kLowerHelp = {
    "lower",
    "[--locale=LOCALE] [TEXT...]",
    "print text in lower case",
    "Prints each TEXT, or each line of standard input, in lower case by Unicode's full case mapping (a "
    "final capital sigma becomes \xCF\x82), with the rules of the language of LOCALE or of the locale "
    "environment. Text that is not UTF-8 is copied unchanged.",
    kLowerOptions,
    "$ qxi18n lower '\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3'\n\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82\n"
    "$ qxi18n lower --locale=tr ISPARTA\n\xC4\xB1sparta"};

// In the example the space and the letters "caf" are printable ASCII and stay, the accented e is
// U+00E9 and fits four digits, and F0 9F 98 80 is U+1F600, which needs the form with eight. The
// doubled backslashes in the source print as single ones.
const CommandHelp kEscapeHelp = {
    "escape",
    "[TEXT...]",
    "write text with Unicode escapes",
    "Prints each TEXT, or each line of standard input, with every character other than printable ASCII, "
    "and the backslash, written as \\uXXXX (or \\UXXXXXXXX beyond U+FFFF). Ill-formed UTF-8 is written "
    "as \\uFFFD.",
    kNoOptions,
    "$ qxi18n escape 'caf\xC3\xA9 \xF0\x9F\x98\x80'\ncaf\\u00E9 \\U0001F600"};

// The pair in the example is worked out as 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00)
// = 0x1F600, the bytes F0 9F 98 80 in the output. The digits are in lower case here, while escape
// writes them in upper case, so the example also shows that both are read.
const CommandHelp kUnescapeHelp = {
    "unescape",
    "[TEXT...]",
    "decode Unicode escapes",
    "Prints each TEXT, or each line of standard input, with each \\uXXXX and \\UXXXXXXXX escape replaced by "
    "its character in UTF-8; other bytes are copied. A surrogate pair written as two \\u escapes (as JSON "
    "and Java write characters beyond U+FFFF) becomes the one character it stands for; an unpaired "
    "surrogate becomes U+FFFD, and \\u0000 a zero byte.",
    kNoOptions,
    "$ qxi18n unescape 'caf\\u00e9 \\ud83d\\ude00'\ncaf\xC3\xA9 \xF0\x9F\x98\x80"};

// The input of both examples is the same, so that the two counts can be compared: four characters
// and a line end, then two characters and a line end, make 8, although they are 13 bytes. With -l
// the line ends are left out, which gives 4 and 2. One input has no total line. In the source
// "\\n" is the text the shell's printf decodes, and a single "\n" separates lines of the example.
const CommandHelp kCountHelp = {
    "count",
    "[-l] [FILE...]",
    "count characters, like wc -m",
    "Prints the number of characters (code points) of each FILE, or of standard input, as wc -m does: the "
    "count and the file name, and a total for several files; for an input that cannot be read to its end "
    "(a directory), what was read, after the message. Characters are those glibc's UTF-8 decoder reads: "
    "a byte that is not part of one is not counted, and a sequence of up to six bytes for a value beyond "
    "U+10FFFF is one.\n"
    "With -l, prints the count of each line instead, in the same form: after each count the name of its "
    "FILE, and for several files a last line with the total of the counts.",
    kCountOptions,
    "$ printf 'caf\xC3\xA9\\n\xE6\x97\xA5\xE6\x9C\xAC\\n' | qxi18n count\n8\n$ printf "
    "'caf\xC3\xA9\\n\xE6\x97\xA5\xE6\x9C\xAC\\n' | qxi18n count -l\n4\n2",
    "wc -m",
    "Input is UTF-8 whatever the locale; wc -m counts the characters of the locale's encoding.\n"
    "Input that starts with a UTF-16 or UTF-32 byte-order mark is decoded, and its characters counted; wc "
    "-m counts its bytes as the locale reads them.\n"
    "-l counts the characters of each line; wc -l counts lines.\n"
    "An input that cannot be opened or read gives exit status 2; wc exits with 1."};

// The octal bytes 343 200 200 are U+3000, the ideographic space. It is written as an escape for
// printf so that a reader of the help can see it, and it shows that more than ASCII white space is
// removed. Because of -a the two spaces between the words go as well, not just those at the ends.
const CommandHelp kTrimHelp = {
    "trim",
    "[OPTION...] [TEXT...]",
    "remove white space around text",
    "Prints each TEXT, or each line of standard input, without the Unicode white space (or the characters "
    "of --set) at its start and end.",
    kTrimOptions,
    "$ printf '\\343\\200\\200 two  words \\n' | qxi18n trim -a\ntwowords"};

// The classes appear in the fixed order of the description, which the test of the example depends
// on. "42" is not an identifier because it starts with a digit, and a class is printed for a text
// only if all its characters are in it. The euro sign, U+20AC, shows one of the two classes that
// need -c.
const CommandHelp kClassifyHelp = {
    "classify",
    "[-c] [TEXT...]",
    "tell which character classes text belongs to",
    "For each TEXT, or each line of standard input, prints the classes that every one of its characters "
    "belongs to: lower, upper, digit, alpha, alnum, space and print (Unicode properties), and identifier "
    "when it is a letter followed by letters, digits and _; \"none\" when there is none. An empty text has "
    "no character, so it is in no class. With -c, prints one line for each character instead: its code "
    "point, the character and its classes, which also include punct and symbol.",
    kClassifyOptions,
    "$ qxi18n classify \xC3\xA9t\xC3\xA9 42\nlower alpha alnum print identifier\ndigit alnum print\n"
    "$ qxi18n classify -c '\xE2\x82\xAC'\nU+20AC \xE2\x82\xAC symbol print"};

// Both examples print 0 for texts with different bytes. At primary strength the sharp s equals
// "ss" and the capital equals the small letter. In the second, EF AC 81 is the ligature U+FB01,
// whose NFKC form is the two letters "fi". The literal is broken before "e strasse" because e is a
// hex digit and would extend the escape.
const CommandHelp kCompareHelp = {
    "compare",
    "[OPTION...] TEXT1 TEXT2",
    "compare two texts by collation",
    "Compares TEXT1 with TEXT2 by the collation rules of a locale and prints -1, 0 or 1 when TEXT1 sorts "
    "before, equal to or after TEXT2. Exit status 0 when they are equal, 1 when they are not.",
    kCompareOptions,
    "$ qxi18n compare -i Stra\xC3\x9F"
    "e strasse\n0\n$ qxi18n compare --normalized "
    "'\xEF\xAC\x81' fi\n0"};

// In the first example the accent decides only between words that are otherwise the same, so the
// accented form follows "Eclair" and both stand before "zebra", where byte order would put the
// capital E first and the accented letter last. In the second, b and B are equal under -f, and -u
// keeps the b because it came first in the input. The literals are broken before "clair" because c
// is a hex digit.
const CommandHelp kSortHelp = {
    "sort",
    "[OPTION...] [FILE...]",
    "sort lines by collation",
    "Writes the lines of all FILEs (or of standard input) sorted by ICU's collator for LOCALE or for the "
    "locale environment: the order of a dictionary of that language, by the Unicode Collation Algorithm "
    "and CLDR's rules, not the order of the bytes nor that of the C library's strcoll(), which sort(1) "
    "follows. Lines that collate as equal are written in the order of their bytes; with -u only the first "
    "of them, in input order, is written.\n"
    "The input is held in memory. An input that cannot be read ends the command before anything is "
    "written, with exit status 2, as sort does.",
    kSortOptions,
    "$ printf 'zebra\\n\xC3\x89"
    "clair\\napple\\nEclair\\n' | qxi18n sort\napple\nEclair\n\xC3\x89"
    "clair\nzebra\n"
    "$ printf 'b\\nB\\na\\n' | qxi18n sort -fu\na\nb",
    "sort",
    "The order is ICU's collation, not strcoll()'s: lines with punctuation, spaces or letters of several "
    "cases often land elsewhere than sort puts them in the same locale.\n"
    "The C locale (LC_ALL=C, --locale=C) collates as US English, not in byte order.\n"
    "-f ignores case as ICU's secondary strength does, which also ignores the width and the superscript "
    "forms of a character; sort -f folds lower case to upper case.\n"
    "-i ignores the characters that Unicode does not call printable; sort -i ignores the bytes that the "
    "locale does not call printable, which in UTF-8 are all those of a non-ASCII character.\n"
    "Only whole lines are compared: there are no keys or fields (-k, -t), no numeric or month order and "
    "no merging of sorted inputs.\n"
    "Input that starts with a UTF-16 or UTF-32 byte-order mark is decoded, and its lines written in "
    "UTF-8.\n"
    "The input is held in memory; sort spills to temporary files."};

const CommandHelp kGrepHelp = {
    "grep",
    "[OPTION...] PATTERN [FILE...]\n[OPTION...] -e PATTERN... [FILE...]\n[OPTION...] -f FILE... [FILE...]",
    "print the lines that match a regular expression, like grep -P",
    "Searches each FILE (standard input when there is none, or for -; with -r the current directory) for "
    "lines that match PATTERN, a Perl-compatible regular expression on UTF-8 text in which \\w, \\d, \\b and "
    "[[:alpha:]] follow Unicode properties, and prints them. Options, output and exit status are those of "
    "GNU grep -P, which scripts may call qxi18n grep in place of. Bytes that are not well-formed UTF-8 never "
    "match a character, and a match never crosses them.\n"
    "A zero byte makes a file binary from the block of 96 KiB of the file that it is in, as GNU grep reads "
    "it: the lines before that block are printed, no line after it, and grep says \"binary file matches\" "
    "on standard error when it selected one there. A selected line that is not valid UTF-8 is not printed "
    "either, and said so. -a prints them all; -I takes a binary file as one without a selected line. A "
    "match that exceeds PCRE2's resource limits is an error.\n"
    "An input that is the regular file standard output writes (grep PATTERN FILE >> FILE) is not searched, "
    "as grep does not search it: \"input file is also the output\", and exit status 2. It is searched "
    "with -c, -l, -L, -q and -m 1, which cannot read back what they write. After -m, standard input is "
    "left just after the last selected line, for the next command to read on.",
    kGrepOptions,
    "$ printf 'caf\xC3\xA9 cr\xC3\xA8me\\nt\xC3\xA9\\nna\xC3\xAFve caf\xC3\xA9\\n' | qxi18n grep -n 'caf\\w'\n"
    "1:caf\xC3\xA9 cr\xC3\xA8me\n3:na\xC3\xAFve caf\xC3\xA9\n$ printf 'x=12, y=345\\n' | qxi18n grep -o '\\d+'\n12\n345",
    "grep -P",
    "\\w, \\d, \\s, \\b and the POSIX classes follow Unicode's properties, as grep -P's do only after "
    "(*UCP); under -i, [[:lower:]] and [[:upper:]] do not take the other case.\n"
    "Input and patterns are UTF-8 whatever the locale; grep reads bytes in the C locale. Input that starts "
    "with a UTF-16 or UTF-32 byte-order mark is decoded and searched as text, and its lines are printed in "
    "UTF-8.\n"
    "Several patterns (-e, -f, the lines of PATTERN) are searched together, as grep -E and grep -F search "
    "them; grep -P takes one. Each numbers its groups as it would alone. Of regular expressions that match "
    "at one place the first given is the match (grep -E takes the longest); of fixed strings the longest, "
    "as in grep -F.\n"
    "Each pattern must compile as it stands: -x 'a)(b' is an error, which grep -P wraps into one that "
    "compiles. A pattern that is not UTF-8 is an error, also a fixed string that is part of a character, "
    "whose bytes grep -F matches.\n"
    "A pattern that starts with .* finds a match that starts after a byte that is not UTF-8, and ^ matches "
    "at the start of a line that begins with such bytes; grep -P finds neither.\n"
    "With -z, $ also matches before a line end that ends a record; grep -P sets PCRE2_DOLLAR_ENDONLY.\n"
    "-r searches the files below a directory in the order of their names, grep in the directory's order.\n"
    "Messages are the tool's own: a pattern error names the pattern as given and the offset in it.\n"
    "-m below 0 (no limit) is refused where the input is the output, as without -m; grep lets it read its "
    "own output."};

// The example has both meanings of a dot side by side. In "file?.txt" the question mark becomes a
// bare dot, which matches any one character, and the dot of the name becomes "\.", which matches
// itself, giving ^file.\.txt$. Since ^ and $ are added, the expression has to match a whole text.
const CommandHelp kWildcardHelp = {
    "wildcard",
    "[-m MODE] WILDCARD...",
    "print the regular expression of a wildcard",
    "Prints the anchored regular expression that each WILDCARD translates to: * becomes .*, the wildcard "
    "character ., and the characters $ ( ) + . [ ] ^ | are escaped.",
    kWildcardOptions,
    "$ qxi18n wildcard '*.log' 'file?.txt'\n^.*\\.log$\n^file.\\.txt$"};

// The first example puts --locale after the values and -42 before it, to show that options may
// stand anywhere and that a negative number is still a value. German grouping turns 1234567.5 into
// 1.234.567,5. The second sets TZ so that the day printed does not depend on the time zone of the
// machine.
const CommandHelp kFormatHelp = {
    "format",
    "[OPTION...] number|date|time|datetime|interval VALUE...",
    "format values for a locale",
    "Formats each VALUE for a locale and prints one result a line. Numbers are integers or decimals in C "
    "syntax. Dates, times and date-times are YYYY-MM-DD[THH:MM:SS] in local time or seconds since the "
    "epoch; an interval takes two such values, FROM and TO. A negative number is a value, not an option.",
    kFormatOptions,
    "$ qxi18n format number 1234567.5 -42 --locale de_DE\n1.234.567,5\n-42\n"
    "$ TZ=UTC qxi18n format date 2024-03-01 --locale fr_FR\n1 mars 2024"};

// The first format takes two arguments and gets four, so it is used twice. The padding counts
// characters: the four of the first word, which are five bytes, get two spaces to reach six, and
// the single accented letter gets two to reach three. In the second example 255 is ff, 8 in octal
// is 10 with the prefix 0 that # adds, and 5 is 101 in binary.
const CommandHelp kPrintfHelp = {
    "printf",
    "FORMAT [ARGUMENT...]",
    "format text by a printf-style format",
    "Formats the ARGUMENTs by FORMAT with the library's format engine and prints the result without a "
    "line end. Backslash escapes in FORMAT are read as printf(1) reads them (\\n \\t \\\\ \\a \\b \\f \\r \\v "
    "\\e \\\" \\NNN octal, \\xHH, \\uHHHH, \\UHHHHHHHH, and \\c, which ends the output). When ARGUMENTs remain "
    "after FORMAT has taken its share, FORMAT is used again for them.\n"
    "Directives are %[flags][width][.precision][length]letter with the flags - + space # 0 of C. Every "
    "argument is a text: %s prints it, and its width and precision count characters, not bytes; %d and %i "
    "(signed), %u and %z (unsigned) print it as a decimal number, %x and %X in hexadecimal, %o in octal and "
    "%b in binary; %p reads it as hexadecimal and prints it in decimal; any other letter prints the "
    "argument as text.",
    kNoOptions,
    "$ qxi18n printf '[%-6s|%3s]\\n' caf\xC3\xA9 \xC3\xA9 ab cd\n[caf\xC3\xA9  |  \xC3\xA9]\n[ab    | cd]\n"
    "$ qxi18n printf '%x %#o %b\\n' 255 8 5\nff 010 101",
    "printf(1)",
    "Widths and precisions count characters, not bytes.\n"
    "%b prints a number in binary (printf(1): its argument with escapes read), %z as unsigned, and %p "
    "reads hexadecimal and prints decimal; any other letter prints its argument as text.\n"
    "There is no * width or precision and no positional argument (%1$s).\n"
    "A directive left without an argument prints as written (%s); printf(1) gives it an empty or zero "
    "argument.\n"
    "%d of a text that is not a number prints the text, and with a width (%5d) prints <NAN>; printf(1) "
    "reports an error and prints 0.\n"
    "%d, %i, %u and %z without a width or precision print a number as it is written: the + and space flags "
    "add nothing, and 010, -0 and ' 42' stay as they are; printf(1) prints their values.\n"
    "Numbers are read in decimal (%p's in hexadecimal), not as C constants: %x of 0x1F prints <NAN> and %5d "
    "of 010 prints 10; printf(1) reads 0x1F as hexadecimal and 010 as octal.\n"
    "The # flag writes its prefix for 0 too (0x0, 00) and before the zeros of a precision (%#.3o of 8 is "
    "0010), a precision of 0 still writes the digit 0, and the 0 flag pads a number that has a precision "
    "(%010.3d); printf(1) follows C's rules.\n"
    "A text that is not UTF-8 under a width prints <Not a UTF-8 string> before it."};

// The example makes its own directory, and because mkdir -p and touch both succeed when their
// target is already there, it can be run again in the same place. The quotes around the second
// name are output, added because of the space in it, and the slash marks sub as a directory.
const CommandHelp kLsHelp = {
    "ls",
    "[OPTION...] [DIRECTORY...]",
    "list directories",
    "Lists the entries of each DIRECTORY (default: the current one), sorted by name, one a line with \"/\" "
    "after the name of a directory (not of a symbolic link to one, as ls -p marks them). An operand that is "
    "no directory is listed by its own name, before the directories, and the entries of each directory "
    "follow its name when there are several operands, as ls lists them. Names that hold spaces, quotes, "
    "control characters or other characters special to the shell are quoted for it, as ls quotes them for "
    "a terminal; -b writes escapes instead. Which characters are printable is ICU's: a format character "
    "such as U+200B is written as an escape, and a separator such as U+2028 as itself.",
    kLsOptions,
    "$ mkdir -p demo/sub && touch 'demo/two words' && qxi18n ls demo\nsub/\n'two words'"};

// A numeric address keeps the example independent of name servers. One address can give a line for
// each socket type, so head -1 keeps the first. In the line shown, 6 is the protocol number of
// TCP, and the last field repeats the address as the canonical name.
const CommandHelp kResolveHelp = {
    "resolve",
    "[-4|-6] HOST [SERVICE]",
    "resolve a host name into addresses",
    "Resolves HOST (and SERVICE, a name or a port number) and prints one address a line: family, socket "
    "type, protocol, address, port and the canonical name. Exit status 1 when HOST has no address.",
    kResolveOptions,
    "$ qxi18n resolve -4 127.0.0.1 80 | head -1\ninet stream 6 127.0.0.1 80 127.0.0.1"};

// The address of a symbol changes from one run to the next, so sed puts the word ADDRESS in its
// place and the example keeps a fixed output. The line of the missing symbol has no 0x and passes
// through unchanged. The exit status seen after the pipe is that of sed, not the 1 that the
// description gives for a missing symbol.
const CommandHelp kDlsymHelp = {
    "dlsym",
    "[-p PATH] LIBRARY SYMBOL...",
    "load a library and look up symbols",
    "Loads LIBRARY through the library's loader, by its short name (m, libm.so), a file name with a "
    "version (libm.so.6) or a path, and prints the address of each SYMBOL, or \"missing\". A short name is "
    "tried as libNAME.so and NAME.so where the dynamic loader looks, then along the search path, then in "
    "lower case. Exit status 1 when a symbol is missing, 2 when the library does not load; the message "
    "then gives the loader's reason.",
    kDlsymOptions,
    "$ qxi18n dlsym libm.so.6 cos no_such_symbol | sed 's/0x[0-9a-f]*/ADDRESS/'\ncos ADDRESS\n"
    "no_such_symbol missing"};

// The assignment in front of the command sets the variable for that one run, so the example
// neither needs nor changes anything in the reader's environment.
const CommandHelp kEnvHelp = {
    "env",
    "NAME...",
    "print environment variables",
    "Prints the value of each variable NAME, one a line, as the library reads it. Exit status 1 when one is "
    "not set.",
    kNoOptions,
    "$ GREETING=hello qxi18n env GREETING\nhello"};

namespace {

// The order of the command list.
const CommandHelp* const kCommands[] = {&kInfoHelp,     &kConvertHelp, &kUpperHelp,    &kLowerHelp,    &kEscapeHelp,
                                        &kUnescapeHelp, &kCountHelp,   &kTrimHelp,     &kClassifyHelp, &kCompareHelp,
                                        &kSortHelp,     &kGrepHelp,    &kWildcardHelp, &kFormatHelp,   &kPrintfHelp,
                                        &kLsHelp,       &kResolveHelp, &kDlsymHelp,    &kEnvHelp};

// These are the meanings for the tool as a whole. A command whose status says more, such as dlsym
// or resolve, explains it in its own description, which must agree with this list. The terms are
// printed in a column of three, and the null term ends the loop in printProgramHelp().
const Entry kExitStatus[] = {
    {"0", "success: a line selected, texts equal, everything converted"},
    {"1", "a negative answer: no line selected, texts not equal, a variable or symbol missing, or a conversion "
          "stopped by invalid input or refused because its output is one of its inputs"},
    {"2", "bad usage, input that cannot be read or used, or an error writing the output"},
    {nullptr, nullptr}};

// The first term is 22 characters long, exactly the width of kVariableColumn, so a longer one
// calls for a wider column there. The text of COLUMNS describes terminalWidth() and lineWidth(): a
// value of 100 wraps the help to 99 columns, and a value that is no number from 1 to 1000 is
// passed over in favour of the terminal's own width, then 80. Change those functions and this text
// together.
const Entry kEnvironment[] = {
    {"LC_ALL, LC_CTYPE, LANG",
     "the locale: the default encoding of convert, and ICU's default locale, whose rules upper, lower, compare "
     "and sort follow unless --locale says otherwise"},
    {"QX_ADMIN_LOCALE", "the administrative locale (shown by info), whose line-break rules wrap the help text"},
    {"KLOR_PS_ROOT",
     "the root of the loader's default search path, $KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin, "
     "along which dlsym looks for a library by short name; any $NAME in a library name or path is expanded"},
    {"GREP_COLORS",
     "the colours of grep --color, as GNU grep reads them: entries separated by \":\", each NAME=SGR (such as "
     "ms=01;31) for ms (matches in selected lines), mc (in context lines), mt (both), sl and cx (the lines), fn "
     "(file names), ln (line numbers), bn (byte offsets), se (separators), or a flag: rv (-v swaps sl and cx), "
     "ne (no erase to the end of the line)"},
    {"GREP_COLOR", "deprecated: the colour of the matches where GREP_COLORS does not set it; grep warns of it"},
    {"COLUMNS", "the terminal's width; help text is wrapped to one column less (default: the width of the "
                "terminal on standard output, else 80)"},
    {"TZ", "the time zone of format's dates and times"},
    {nullptr, nullptr}};

// printProgramHelp() prints the description, the exit statuses and the environment from here, so a
// change to the summary, the conventions or the examples does not show in --help. In the examples
// \351 is 0xE9, the accented e in Latin-1, the umlaut sorts just after the plain letter, and the
// last count is 6 because the line end is a character too, though the input has 7 bytes.
const ProgramHelp kProgram = {
    "Unicode text, locale and system tools on the qxi18n library",
    "qxi18n gives the command line the library's conversions, comparisons, pattern matching and formatting. "
    "Each COMMAND reads its TEXT arguments or its input as UTF-8 (input that starts with a UTF-16 or UTF-32 "
    "byte-order mark as such; convert reads what -f says) and streams it with bounded memory (sort holds "
    "its input). Where a command stands beside a standard tool (iconv, grep -P, wc -m, sort, printf), it "
    "answers as that tool does, except where its help lists a difference.",
    "Options follow the GNU conventions: they may come anywhere among the operands, single-letter ones may "
    "be bundled (-in 3), a long one may be shortened to a prefix that names it alone, and -- ends them.\n"
    "A --locale that ICU has no data for is refused with exit status 2; where ICU serves a more general "
    "locale than the one named (de for de_XX), a message says which, and the command goes on.",
    kExitStatus,
    kEnvironment,
    "# Latin-1 text to UTF-8:\n"
    "$ printf 'caf\\351\\n' | qxi18n convert -f ISO-8859-1 -t UTF-8\n"
    "caf\xC3\xA9\n"
    "# The lines that hold a Greek word:\n"
    "$ printf 'alpha\\n\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1\\n' | qxi18n grep '\\p{Greek}+'\n"
    "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1\n"
    "# German words in the order of a German dictionary:\n"
    "$ printf 'Zebra\\n\xC3\x84pfel\\nApfel\\n' | qxi18n sort --locale=de\n"
    "Apfel\n\xC3\x84pfel\nZebra\n"
    "# Characters, not bytes:\n"
    "$ printf 'na\xC3\xAFve\\n' | qxi18n count\n"
    "6"};

// Their ids are 511 and 510, at the upper end of the range, so a command can number its own long
// options from kLongOnly + 1 without meeting them as long as it stays below kLongOnly + 254. They
// have no letters, which leaves 'h' and 'v' free for commands such as grep. printCommandHelp()
// adds them after a command's own rows, so a command table must not list them again.
const OptionHelp kCommon[] = {{kHelpOption, "help", kNone, nullptr, "print this help and exit"},
                              {kVersionOption, "version", kNone, nullptr, "print the version and exit"},
                              {0, nullptr, kNone, nullptr, nullptr}};

}  // namespace

// Together with end() this lets a range-based for loop go over the commands. The CommandHelps
// object holds no data: the pointers lead into the static kCommands array, so they stay valid
// after the temporary that commandHelps() returns is gone.
const CommandHelp* const* CommandHelps::begin() const
{
    return kCommands;
}

// One past the last entry, not an entry itself, so it must not be dereferenced. The list has no
// null at its end, unlike the option and entry tables, and a loop has to compare with this
// pointer.
const CommandHelp* const* CommandHelps::end() const
{
    // The number of entries comes from the size of the array, now 19, so adding a command to
    // kCommands needs no change here. A new help object that is defined and declared but not added
    // to that array still compiles, and is then absent from the command list.
    return kCommands + sizeof kCommands / sizeof kCommands[0];
}

// Returns a reference to the one static object, so callers may keep it or pointers into it for the
// whole run and must not free anything. The function is the way in from other files, as kProgram
// has internal linkage.
const ProgramHelp& programHelp()
{
    return kProgram;
}

// Gives a pointer to the first row without a count, so a caller walks it until the id is 0, just
// as it walks CommandHelp::options. That is why printCommandHelp() can use the same loop for both
// tables.
const OptionHelp* commonOptions()
{
    return kCommon;
}

}  // namespace qx::tool
