#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/fuzz_<name>/.

The targets read their input through libFuzzer's FuzzedDataProvider: strings and
byte runs from the front, integers from the back (the last bytes first). Input
builds one seed in that layout, so each seed below reads as the values the
target will see. Run it from anywhere; it replaces the seed files it owns.
"""
import hashlib
import os

HERE = os.path.dirname(os.path.abspath(__file__))


class Input:
    def __init__(self):
        self.front = bytearray()
        self.back = []  # integer encodings in the order the target consumes them

    def string(self, text, terminated=True):
        """A ConsumeRandomLengthString value; `terminated` ends it explicitly."""
        data = text.encode("utf-8", "surrogateescape") if isinstance(text, str) else bytes(text)
        self.front += data.replace(b"\\", b"\\\\")
        if terminated:
            self.front += b"\\ "
        return self

    def raw(self, data):
        """Bytes read with ConsumeBytes or ConsumeRemainingBytesAsString."""
        self.front += data.encode("utf-8", "surrogateescape") if isinstance(data, str) else bytes(data)
        return self

    def integer(self, value, lo, hi):
        """A ConsumeIntegralInRange(lo, hi) value."""
        span = hi - lo
        value -= lo
        assert 0 <= value <= span
        # Read from the end of the input, most significant byte first, so that
        # in address order each value is little-endian.
        encoded = bytearray()
        offset = 0
        while offset < 64 and (span >> offset) > 0:
            encoded.append((value >> offset) & 0xFF)
            offset += 8
        self.back.append(bytes(encoded))
        return self

    def u8(self, value):
        return self.integer(value, 0, 0xFF)

    def u32(self, value):
        return self.integer(value & 0xFFFFFFFF, 0, 0xFFFFFFFF)

    def boolean(self, value):
        return self.u8(1 if value else 0)

    def bytes(self):
        # The value consumed first is the one at the very end.
        return bytes(self.front) + b"".join(reversed(self.back))


def write(target, seeds):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.startswith("seed-"):
            os.remove(os.path.join(folder, name))
    for seed in seeds:
        data = seed.bytes() if isinstance(seed, Input) else seed
        digest = hashlib.sha1(data).hexdigest()[:16]
        with open(os.path.join(folder, "seed-" + digest), "wb") as out:
            out.write(data)


def regexp(pattern, subjects, operations, ill_formed=(0, 0), copies=2):
    """operations: (op, subject index) or (op, subject index, start); op 0
    RegFind, 1 RegFind on a copy, 2 Match, 3 IsMatch, 4 one-shot Match, 5
    static IsMatch, 6 IsPatternValid, 7 RegFind from a start, 8 that search
    three times. The target adds to the subjects the first one with an
    ill-formed sequence inserted (at, kind) and a long one of `copies` copies
    of that, then (for a pattern that is not empty) one made of the pattern's
    own bytes, here empty."""
    raw = pattern.encode("utf-8", "surrogateescape") if isinstance(pattern, str) else bytes(pattern)
    seed = Input().boolean(False).string(pattern).integer(len(subjects), 1, 3)
    for subject in subjects:
        seed.string(subject)
    first = subjects[0].encode("utf-8", "surrogateescape") if isinstance(subjects[0], str) else bytes(subjects[0])
    seed.integer(ill_formed[0], 0, len(first)).integer(ill_formed[1], 0, 4).integer(copies, 2, 60)
    kinds = [b"\xff", b"\xc3", b"\xa9", b"\xe2\x82", b"\xed\xa0\x80"]
    ill = first[:ill_formed[0]] + kinds[ill_formed[1]] + first[ill_formed[0]:]
    longer = b""
    while len(longer) < 1500 and len(longer) < copies * (len(ill) + 1):
        longer += ill + b" "
    every = [x.encode("utf-8", "surrogateescape") if isinstance(x, str) else bytes(x) for x in subjects]
    every += [ill, longer]
    if raw:
        seed.integer(0, 0, 12)
        every.append(b"")
    count = len(every)
    seed.integer(len(operations), 1, 8)
    for operation in operations:
        op, index = operation[0], operation[1]
        seed.integer(op, 0, 8).integer(index, 0, count - 1)
        if op in (7, 8):
            size = len(every[index])
            seed.integer(operation[2], 0, size + 1 if op == 7 else size)
    return seed


REGEXP = [
    regexp("a(b+)c", ["xxabbbc", "ac"], [(0, 0), (2, 1), (1, 0), (6, 0)]),
    regexp("^\\w+$", ["h\u00e9llo", "a b"], [(3, 0), (3, 1), (4, 0)]),
    regexp("a(", ["a"], [(0, 0), (6, 0)]),
    regexp(b"\xc3(", ["a"], [(0, 0), (6, 0)]),
    regexp("(x)|(y)", ["y", "x"], [(0, 0), (0, 1), (0, 0)]),
    regexp("b", [b"a\xffb", "abc"], [(0, 0), (0, 1), (6, 0)]),
    regexp("(?<=\\d{2})x|\\p{Lu}+", ["12x", "\u00c9T\u00c9"], [(0, 0), (4, 1), (1, 0), (5, 1)]),
    regexp("(?<=(?<!foo)bar)baz", ["foobarbaz", "xbarbaz"], [(7, 0, 4), (8, 0, 4), (7, 1, 3)]),
    regexp("\\b|(?<=\\w)", [b"bb\xa9", b"b\xa9"], [(8, 0, 1), (8, 1, 1), (7, 2, 0)], ill_formed=(1, 0)),
    regexp("\\z|$|(?m)^", [b"\xff", b"a\n\xffb"], [(7, 0, 0), (8, 1, 1), (7, 3, 5)], ill_formed=(0, 1), copies=40),
    regexp("(?:const|static)\\s+char", ["static const char *s;", "(?:ab|a)x*b"], [(2, 0), (2, 0), (8, 0, 3)]),
    regexp("(?:ab|a)x*b", ["ab", "zaab"], [(4, 0), (4, 0), (4, 1), (7, 1, 1)]),
    regexp(".*[^a]", [b"1\xffxy\n"], [(7, 0, 0), (7, 0, 1), (8, 0, 2)]),
]


ENCODINGS = ["UTF-8", "utf8", "latin1", "ISO-8859-1", "ISO-8859-7", "US-ASCII", "windows-1252", "UTF-16BE",
             "UTF-16LE", "UTF-16", "UTF-32", "UTF-7", "CESU-8", "SCSU", "BOCU-1", "Shift_JIS", "EUC-JP", "GB18030",
             "Big5", "EUC-KR", "ISO-2022-JP", "ISO-2022-KR", "ISO-2022-CN", "HZ", "x11-compound-text",
             "IMAP-mailbox-name", "ibm-1047", "ibm-1047,swaplfnl", "LMBCS-1", "ISCII,version=0",
             "UTF-16BE,version=1", "ebcdic-xml-us", "KOI8-R", "TIS-620"]
LOCALES = ["tr", "lt", "el", "en"]


def encoding_holders(locale, operations):
    """operations: (op, encoding, text, repeat); op 0 to UTF-8, 1 from UTF-8,
    2 native to UTF-8, 3 UTF-8 to native, 4 upper, 5 lower, 6 GetConverter,
    7 null texts. encoding: a listed name, ("raw", text), ("long", count) or None."""
    seed = Input().integer(LOCALES.index(locale), 0, 3).integer(len(operations), 1, 6)
    for op, encoding, text, repeat in operations:
        seed.integer(op, 0, 7)
        if encoding is None:
            seed.integer(5, 0, 5)
        elif isinstance(encoding, tuple) and encoding[0] == "raw":
            seed.integer(2, 0, 5).string(encoding[1])
        elif isinstance(encoding, tuple):
            seed.integer(3, 0, 5).integer(encoding[1], 60, 3000)
        else:
            seed.integer(0, 0, 5).integer(ENCODINGS.index(encoding), 0, len(ENCODINGS) - 1)
        seed.integer(1, 0, 9).string(text)
        if repeat == 1:
            seed.integer(1, 0, 3)
        else:
            seed.integer(0, 0, 3).integer(repeat, 1, 60)
    return seed


ENCODING_HOLDERS = [
    encoding_holders("en", [(0, "latin1", b"\xe9", 1), (1, "latin1", "\u00e9", 1), (1, "UTF-16BE", "A", 1)]),
    encoding_holders("tr", [(4, None, "i\u0131I\u0130 stra\u00dfe", 1), (5, None, "I\u0130 \u03a3\u03a3", 1)]),
    encoding_holders("lt", [(5, None, "\u00cc\u00cd\u0128 I\u0307", 1), (4, None, "i\u0307 j\u0307", 1)]),
    encoding_holders("el", [(4, None, "\u03ac\u03ad\u03ae \u1f00", 1), (5, None, "\u039f\u0394\u039f\u03a3", 1)]),
    # Results around the inline capacity of 4096 bytes.
    encoding_holders("en", [(0, "UTF-8", "a" * 70, 60), (1, "UTF-16BE", "ab" * 32, 32), (4, None, "x" * 128, 32),
                            (5, None, "X" * 127, 32)]),
    encoding_holders("en", [(1, "ISO-2022-JP", "\u3042\u3044A\u3046", 1), (0, "ISO-2022-JP", b"\x1b$B$\"$$\x1b(BA", 1),
                            (0, "Shift_JIS", b"\x82\xa0\x82\xa2", 1), (1, "GB18030", "\U0001f600", 1)]),
    # A stateful converter used in both directions on one thread.
    encoding_holders("en", [(0, "ISO-2022-JP", b"\x1b$B$\"\x1b(B", 1), (1, "ISO-2022-JP", "\u3042", 1),
                            (0, "ISO-2022-JP", b"\x1b$B$\"\x1b(B", 1), (1, "ISO-2022-JP", "\u3042", 1)]),
    # One byte per supplementary character: the UTF-16 form outgrows its first
    # estimate just as the input ends.
    encoding_holders("en", [(0, "BOCU-1", b"\xfb\xef\x36\x51\x52\x53\x54\x55\x56\x57\x58\x59\x5a\x5b\x5c\x5d", 1),
                            (1, "BOCU-1", "".join(chr(0x10000 + i) for i in range(14)), 1),
                            (1, "SCSU", "".join(chr(0x10000 + i) for i in range(40)), 1)]),
    encoding_holders("en", [(0, "UTF-7", "+AGEAYgBj-x", 1), (1, "UTF-7", "a\u00e9b", 1), (1, "HZ", "\u4e2d", 1),
                            (0, "HZ", "~{VP~}", 1)]),
    encoding_holders("en", [(0, ("raw", "no-such-encoding"), "abc", 1), (6, ("raw", "u-t-f-8"), "", 1),
                            (6, ("long", 3000), "", 1), (1, ("long", 200), "abc", 1), (7, "latin1", "", 1)]),
    encoding_holders("en", [(2, None, "abc\u00e9", 1), (3, None, "abc\u00e9", 1), (0, None, "abc", 1)]),
]


def text_only(text, integers=()):
    """Integers (value, lo, hi) first, then the text as the remaining bytes."""
    seed = Input()
    for value, lo, hi in integers:
        seed.integer(value, lo, hi)
    return seed.raw(text)


UTF8_SAMPLES = [b"A", b"\xc3\xa9", b"\xf0\x9f\x98\x80", b"\xe2\x41", b"\xe2\x82", b"\xc0\xaf", b"\xed\xa0\x80",
                b"\xf4\x90\x80\x80", b"a\xc3\xa9", b"x\xe2\x82", b"\xf0\x90\x80", b"\xe1\x80\xe1\x80\x80",
                b"\xc2\x80\x80", b"\xef\xbf\xbe\xf4\x8f\xbf\xbf", b"h\xc3\xa9llo w\xc3\xb6rld \xe4\xb8\xad\xe6\x96\x87",
                b"\xff\xfe\xf5\x80\xf8\x88\x80\x80\x80"]


def iterator(text, walk):
    return Input().integer(len(walk), 0, 64).raw(bytes(walk)).raw(text)


UTF8_ITERATOR = [iterator(t, [1, 1, 0, 1, 0, 0, 1, 1, 1, 0]) for t in UTF8_SAMPLES]


def trim(text, flags, kind, picks=()):
    """kind 0: white space, 1-2: the picked set, 3: a set with count 0.
    picks: p % 3 == 0 takes entry (p / 3) % 20 of the target's list (0: -1,
    57: 'x'), 1 takes unit (p / 3) of the text, 2 the value p itself."""
    seed = Input().u8(flags).integer(kind, 0, 3).integer(len(picks), 0, 8)
    for pick in picks:
        seed.u32(pick)
    return seed.raw(text)


UTF8_TRIM = [
    trim(b"  abc  ", 1, 0), trim(b"  abc  ", 2, 0), trim(b"  abc  ", 3, 0), trim(b"   ", 3, 0),
    trim(b" a b  c ", 4, 0), trim(b" a b  c ", 7, 0), trim(b"\xe3\x80\x80a\xc2\xa0b\xe2\x80\x8b", 7, 0),
    trim(b"xxaxbxx", 3, 1, [57]), trim(b"xxaxbxx", 7, 2, [1, 0xFFFFFFFF]), trim(b"xxaxbxx", 7, 3, [57]),
    trim(b"a\x80", 2, 1, [0]), trim(b"\xc3\xa9  ", 2, 0), trim(b"\x80a\x80b\x80", 7, 2, [0]),
    trim(b"\xe2\x82 x\xe2\x82", 7, 1, [4, 7]), trim(b"", 7, 0),
]


def classification(text, values=()):
    seed = Input().integer(len(values), 0, 8)
    for value in values:
        seed.u32(value)
    return seed.raw(text)


CLASSIFICATION = [
    classification(b"123", [0x663, 0xB2, ord("+"), ord("$"), ord("^"), 0xB0, ord("!")]),
    classification(b"h\xc3\xa9llo", [0x80000000 | 0xFFFFFFFF, 0xD800, 0xFFFE, 0xFFFD, 0x10FFFF, 0x110000, 9, 8]),
    classification(b"abc_1"), classification(b"\xc3\xa92"), classification(b"_abc"), classification(b"1abc"),
    classification(b"a-b"), classification(b"h\xc3\xa9\x80"), classification(b" \t\xe3\x80\x80"),
    classification(b"\xd9\xa3\xd9\xa4"), classification(b"ABC\xc3\x89"),
]


def unescape(text, values=(), maximum=4):
    seed = Input().integer(len(values), 0, 4)
    for value in values:
        seed.u32(value)
    return seed.integer(maximum, 0, 12).raw(text)


def code_point(c):
    """A u32 that the target reads as code point c (even values)."""
    return (c % 0x110000) << 1


UNICODE_ESCAPE = [
    unescape(b"\\u0041\\U0001F600\\u00e9", [code_point(0x41), code_point(0xFFFF), code_point(0x10000),
                                            0xFFFFFFFF]),
    unescape(b"\\u004", [code_point(0x1F600)], 8), unescape(b"\\x41"), unescape(b"\\u0000\\UFFFFFFFF"),
    unescape(b"\\uD800\\U00110000", [code_point(0xD800)], 12), unescape(b"\\u0041rest", [], 0),
    unescape(b"\\U7fffffff\\U80000000", [0x80000001], 8), unescape(b"\\\\u12G4\\u12"),
]


def wildcard(pattern, mode, subjects):
    seed = Input().integer(mode, 0, 2).string(pattern).integer(len(subjects), 1, 4)
    for subject in subjects:
        seed.string(subject)
    return seed


WILDCARD = [
    wildcard("*.log", 0, ["a.log", "alog", "x.log\n", ".log"]), wildcard("file?.txt", 1, ["file1.txt", "file.txt"]),
    wildcard("file?.txt", 0, ["file?.txt", "file1.txt"]), wildcard("a&b", 2, ["axb", "a&b", "a\u00e9b"]),
    wildcard("(x)|[y]+^$", 1, ["(x)|[y]+^$", "x"]), wildcard("\u00e9*", 1, ["\u00e9\u00e9", "e"]),
    wildcard(b"a\x80b", 0, ["ab", b"a\x80b"]), wildcard("?", 1, ["\u00e9", "\U0001f600", "ab", "\n"]),
    wildcard("a\\*", 0, ["a"]), wildcard("*a*a*a*b", 2, ["a" * 30, "aaab"]),
]


def format_run(fmt, args, count=None, sizes=(), memstream=False):
    """args: texts or None (a null argument)."""
    seed = Input().integer(1, 0, 3).string(fmt).integer(len(args), 0, 6)
    for arg in args:
        seed.integer(0 if arg is None else 1, 0, 7).string("" if arg is None else arg)
    seed.integer(len(args) if count is None else count, 0, len(args))
    for size in sizes:
        seed.u8(size)
    return seed


def format_libc(letter, modifier, flags, width, precision, value, text=""):
    seed = Input().integer(0, 0, 3).integer("diuxXos".index(letter), 0, 6)
    seed.integer(["", "l", "ll", "h", "hh", "L"].index(modifier), 0, 5)
    for flag in "-0+ #":
        seed.boolean(flag in flags)
    seed.boolean(width is not None)
    if width is not None:
        seed.integer(width, 1, 40)
    seed.boolean(precision is not None)
    if precision is not None:
        seed.integer(precision, 0, 40)
    seed.integer(value, -2**63, 2**63 - 1)
    if letter == "s":
        seed.string(text)
    return seed


FORMAT_ENGINE = [
    format_run("%%|%-%|a%sb%dc", ["x"], 0), format_run("%5|%5.2l", []), format_run("%d|%3d|%3d|%3d|%3d",
                                                                               ["12x", "12x", "", " 7", "7 "]),
    format_run("%u %d %x", ["-1", "-1", "-1"]), format_run("%x %x %p %p", ["255", "0xff", "ff", "0xff"]),
    format_run("%zu %jd %lld %hhu", ["5", "5", "5", "5"]), format_run("%s|%8s|%8d", [None, None, None]),
    format_run("%s|%5s", [b"\xc3\x28", b"\xc3\x28"]), format_run("%.s|%.d", ["abc", "5"]),
    format_run("abcdef", [], sizes=(4, 1)), format_run("%10s|%-10s|%.2s", ["h\u00e9llo", "\u00e9", "\u00e9"]),
    format_run("%#x %#o %#b %#X|", ["0", "8", "5", "255"]), format_run("%+d % d %05d %-5d|", ["3", "3", "-42", "42"]),
    format_run("%20.10d %-#20.3x %b", ["-123", "255", "-1"], memstream=True),
    format_run("%5s %5s", [b"\xed\xa0\x80", b"\xf8\x88\x80\x80\x80"]),
    format_libc("d", "ll", "-", 10, None, -42), format_libc("x", "", "#0", 12, None, 255),
    format_libc("u", "h", "+ ", 5, 3, -5), format_libc("o", "l", "-", 8, 4, 8), format_libc("X", "L", "#", None, 10, 1 << 40),
    format_libc("s", "", "-", 12, 3, 0, "h\u00e9llo"), format_libc("i", "hh", "0+", 9, None, -9223372036854775808),
]


def formatter(fmt, args, count, mode, fields=()):
    """fields: ("n", width, precision, flags, value, base) or ("s", width, precision, flags, text or None)."""
    seed = Input().string(fmt).integer(len(args), 0, 6)
    for arg in args:
        seed.integer(0 if arg is None else 1, 0, 7).string("" if arg is None else arg)
    seed.integer(count, 0, len(args)).integer(mode, -2, 2).integer(len(fields), 0, 4)
    for field in fields:
        seed.integer(field[1], -3, 40).integer(field[2], -3, 40).integer(field[3], 0, 0x7F)
        if field[0] == "n":
            seed.boolean(True).integer(field[4], -2**63, 2**63 - 1).integer(field[5], 0, 18)
        else:
            seed.boolean(False).integer(0 if field[4] is None else 1, 0, 7).string(field[4] or "")
    return seed


FORMATTER = [
    formatter("100%%", ["a"], 1, 1), formatter("[%s][%s]", ["ab", ""], 2, 1), formatter("%d", [], 0, 1),
    formatter("%10s|%.3s|%-6s|", ["e\u0301e\u0301", "\U0001f600\u00e9abc", "\u4e2d"], 3, 2,
              [("n", -1, -1, 0x20, 255, 16), ("s", 7, -1, 0x10, "h\u00e9llo"), ("n", 8, 3, 0x09, 5, 10),
               ("n", -1, -1, 0, 1, 17)]),
    formatter("%5s", [b"\xed\xa0\x80"], 1, 0, [("s", 4, 1, 0, None), ("s", 6, 2, 0x10, b"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa!")]),
]


def help_entry(option, description, quote=False, width=None):
    return (option, description, quote, width)


def help_printer(column, line_feeds, prefix, separator, entries, use_set=False, feeds=1):
    seed = Input().integer(column, -30, 30).integer(line_feeds, 0, 3)
    for text in (prefix, separator):
        seed.integer(0 if text is None else 1, 0, 7).string(text or "")
    seed.boolean(use_set).integer(len(entries), 1, 3)
    for option, description, quote, width in entries:
        seed.integer(0 if option is None else 1, 0, 7).string(option or "")
        seed.integer(0 if description is None else 1, 0, 7).string(description or "")
        seed.boolean(quote).boolean(width is not None)
        if width is not None:
            seed.integer(width, 1, 40)
    return seed.integer(feeds, 0, 3)


HELP_PRINTER = [
    help_printer(10, 1, "  ", " ", [help_entry("-v", "verbose output")]),
    help_printer(-10, 1, "  ", " ", [help_entry("-v", "verbose output"), help_entry("--twelve-char", "desc")]),
    help_printer(10, 1, "", "", [help_entry("0123456789", "fits exactly"), help_entry(None, "x")], use_set=True),
    help_printer(0, 2, "*", " - ", [help_entry("-x", "y"), help_entry(None, "null option"), help_entry("", "empty")]),
    help_printer(8, 1, "", " ", [help_entry("--overlong-option", "quoted", True, 10),
                                 help_entry("-w", "aaa bbb ccc ddd", False, 10)]),
    help_printer(4, 0, "", " ", [help_entry("-a", "aaaaaaaaaaaa", False, 5), help_entry("-b", "foo-bar", True, 5),
                                 help_entry("-c", "line\nfeed in a description that wraps", False, 8)]),
    help_printer(6, 1, "> ", ": ", [help_entry("-m", "e\u0301t\u00e9 \u4e2d\u6587\u7684\u6587\u5b57 \U0001d400\U0001d400\U0001d400\U0001d400", False, 3)]),
    help_printer(3, 1, "", " ", [help_entry("-z", " ".join(["word"] * 40), False, 7)]),
]


DYNALIB_PIECES = ["lib", "Lib", "LIB", ".so", ".SO", ".dll", ".DLL", ".Dll", ".sl", ".a", ".so.1", "/", "\\", ":",
                  "$", "$$", "$QXF_A", "$QXF_B", "$QXF.so", "$QXF-1", "$KLOR_PS_ROOT", "${QXF_A}", "$UNSET_QXF", "a",
                  "B", "foo", "MyLib", "\u0130", "\u00c9", "x", ".", "-", "_", "opt", b"\xff", b"\xe2\x82"]


def pieces(seed, items, maximum):
    seed.integer(len(items), 0, maximum)
    for item in items:
        seed.integer(DYNALIB_PIECES.index(item), 0, len(DYNALIB_PIECES) - 1)


def dynalib(variables, name, opens, prepend=(), append=(), symbols=(), operations=(), with_list=True,
            with_paths=True, expand=((), ())):
    """variables: five of None (unset), "" (empty) or a list of pieces, for
    QXF_A, QXF_B, QXF.so, QXF-1, KLOR_PS_ROOT. opens: the index of the name
    passed to dlopen that opens (a large value: none)."""
    seed = Input()
    for value in variables:
        if value is None:
            seed.integer(0, 0, 2)
        elif value == "":
            seed.integer(1, 0, 2)
        else:
            seed.integer(2, 0, 2)
            pieces(seed, value, 4)
    for text in expand:
        pieces(seed, text, 8)
        seed.boolean(True)
    pieces(seed, name, 6)
    seed.integer(1, 0, 15)
    pieces(seed, prepend, 3)
    pieces(seed, append, 3)
    seed.boolean(with_paths).integer(len(symbols), 0, 3)
    for symbol in symbols:
        seed.integer(["LLVMFuzzerTestOneInput", "malloc", "qxfuzz_no_such_symbol", ""].index(symbol), 0, 3)
    seed.boolean(with_list)
    seed.u8(opens)
    seed.integer(len(operations), 0, 4)
    for op, text in operations:
        seed.integer(op, 0, 6)
        pieces(seed, text, 4)
    return seed


UNSET = [None] * 5
DYNALIB = [
    dynalib(UNSET, ["foo"], 0, symbols=["LLVMFuzzerTestOneInput", "qxfuzz_no_such_symbol"]),
    dynalib(UNSET, ["MyLib"], 255), dynalib(UNSET, ["lib", "foo", ".so"], 5),
    dynalib(UNSET, ["foo", ".DLL"], 1), dynalib(UNSET, ["foo", ".sl"], 3), dynalib(UNSET, ["foo", ".a"], 7),
    dynalib(UNSET, ["lib", "foo", ".so.1"], 255), dynalib(UNSET, [".", "/", "lib", "foo", ".so"], 1),
    dynalib([["/", "opt"], "", None, None, ["/", "x"]], ["$QXF_A", "/", "foo", ".so"], 0,
            expand=(["$QXF_A", "$$", "$UNSET_QXF", "$"], ["${QXF_A}", "$QXF.so", "$QXF-1"])),
    dynalib([None, None, None, None, ["/", "x"]], ["MyLib"], 6, prepend=["a"], append=["B", ":"],
            symbols=["malloc"], operations=[(1, ["foo"]), (2, ["foo"]), (0, ["foo"])]),
    dynalib(UNSET, ["\u0130", "MyLib"], 255, operations=[(3, ["a", ":", ":", "B"]), (4, ["x"]), (5, []),
                                                          (0, ["B"])]),
    dynalib(UNSET, [], 0, operations=[(6, []), (1, ["a"])]),
    dynalib(UNSET, ["lib"], 0, symbols=["malloc"]),
]


def locale_call(name, op, values=(), short=False, null=False):
    """name: a listed name, ("raw", text) or ("long", count). values: the op's
    integers as (value, lo, hi), or booleans."""
    seed_parts = []
    if isinstance(name, tuple) and name[0] == "raw":
        seed_parts.append(("int", 2, 0, 3))
        seed_parts.append(("str", name[1]))
    elif isinstance(name, tuple):
        seed_parts.append(("int", 3, 0, 3))
        seed_parts.append(("int", name[1], 100, 400))
    else:
        seed_parts.append(("int", 0, 0, 3))
        seed_parts.append(("int", LOCALE_NAMES.index(name), 0, len(LOCALE_NAMES) - 1))
    seed_parts.append(("int", 0 if null else 1, 0, 15))
    seed_parts.append(("bool", short))
    seed_parts.append(("int", op, 0, 10))
    for value in values:
        seed_parts.append(("bool", value) if isinstance(value, bool) else ("int",) + tuple(value))
    return seed_parts


def locale_format(*calls):
    seed = Input().integer(len(calls), 1, 3)
    for call in calls:
        for part in call:
            if part[0] == "int":
                seed.integer(part[1], part[2], part[3])
            elif part[0] == "bool":
                seed.boolean(part[1])
            else:
                seed.string(part[1])
    return seed


LOCALE_NAMES = ["de_DE", "en_US", "ar_EG", "fa_IR", "hi_IN", "th_TH", "th_TH@calendar=buddhist",
                "ja_JP@calendar=japanese", "he_IL@calendar=hebrew", "zh_Hant_TW", "sr_Latn_RS", "en_US_POSIX",
                "root", "", "C", "de-DE", "en@numbers=arab", "ar@numbers=latn", "my_MM", "bn_BD",
                "ko_KR@calendar=dangi", "fr_CA", "x", "_", "@", "en_US@foo=bar", "en_US@timezone=Pacific/Apia",
                "de_DE@timezone=America/Sao_Paulo"]
U32 = (0, 0xFFFFFFFF)


def tm(year, month, day, hour=0, minute=0, second=0):
    return [True, (year, -2000, 9000), (month, -13, 25), (day, -40, 70), (hour, -30, 50), (minute, -70, 130),
            (second, -70, 130)]


def seconds(value):
    return [True, (value, -4000000000, 8000000000)]


LOCALE_FORMAT = [
    locale_format(locale_call("de_DE", 0, [(1234567, -2**31, 2**31 - 1)]),
                  locale_call("ar_EG", 1, [(987654, -2**63, 2**63 - 1)]),
                  locale_call("hi_IN", 2, [False, (123456789, -2**31, 2**31 - 1)])),
    locale_format(locale_call("th_TH@calendar=buddhist", 3, tm(124, 0, 15)),
                  locale_call("ja_JP@calendar=japanese", 3, tm(89, 0, 7), short=True),
                  locale_call("fa_IR", 3, tm(124, 12, 32))),
    locale_format(locale_call("en_US", 4, seconds(0)), locale_call("de_DE", 5, seconds(-1234567890), short=True),
                  locale_call("he_IL@calendar=hebrew", 5, seconds(1700000000))),
    locale_format(locale_call("fr_CA", 6, [(0, -4000000000, 8000000000), True, (86400 * 40 + 3600, -100000000,
                                                                                 100000000)]),
                  locale_call("zh_Hant_TW", 6, [(1700000000, -4000000000, 8000000000), True, (-60, -100000000,
                                                                                            100000000)])),
    locale_format(locale_call(("long", 200), 0, [(42, -2**31, 2**31 - 1)]), locale_call(("long", 200), 3, tm(124, 5, 1)),
                  locale_call(("long", 200), 5, seconds(0))),
    locale_format(locale_call(("raw", "zz_ZZ@calendar=nonsense"), 0, [(7, -2**31, 2**31 - 1)]),
                  locale_call(("raw", "\u00e9\u00e9-@@=;"), 6, [(0, -4000000000, 8000000000), True,
                                                                (10, -100000000, 100000000)]),
                  locale_call("", 7, [(3, -1, 3)], null=True)),
    locale_format(locale_call("en@numbers=arab", 2, [False, (-2**31, -2**31, 2**31 - 1)]),
                  locale_call("my_MM", 8, []), locale_call("ko_KR@calendar=dangi", 7, [(0, -1, 3)])),
    # The default zone and the default locale changed from another thread between calls.
    locale_format(locale_call("en_US", 4, seconds(1700000000)), locale_call("en_US", 9, [(3, 0, 7)]),
                  locale_call("en_US", 4, seconds(1700000000))),
    locale_format(locale_call("", 0, [(12345, -2**31, 2**31 - 1)]), locale_call("", 10, [(1, 0, 7)]),
                  locale_call("", 6, [(1700000000, -4000000000, 8000000000), True, (5400, -100000000, 100000000)])),
    locale_format(locale_call("x", 3, tm(124, 0, 15)), locale_call("", 10, [(4, 0, 7)]),
                  locale_call("x", 5, seconds(1700000000), short=True)),
    locale_format(locale_call(("long", 200), 3, tm(7292, 5, 60)), locale_call("root", 3, tm(7292, 5, 60)),
                  locale_call(("long", 200), 3, tm(7292, 5, 60))),
]


def compare(*calls):
    """Each call: (first, second[, count[, fold[, substring[, nulls]]]])."""
    seed = Input().integer(len(calls), 1, 4)
    for call in calls:
        first, second, count, fold, substring, nulls = (tuple(call) + (3, False, False, 0)[len(call) - 2:])[:6]
        seed.string(first).string(second).integer(nulls, 0, 7).integer(count, -3, 70)
        seed.boolean(fold).boolean(substring)
    return seed


COMPARE = [
    compare(("a", "B"), ("a", "A"), ("e", "\u00e9"), ("abc", "abc")),
    compare(("abcX", "abcY", 3), ("abcX", "abcY", 4), ("abcX", "abcY", 0), ("abcX", "abcY", -1)),
    compare(("\ufb01", "fi"), ("\u212b", "\u00c5"), ("Stra\u00dfe", "STRASSE", 3, True),
            ("hello world", "world", 3, False, True)),
    compare(("", "x", 2, False, False, 1), ("y", "", 2, False, False, 2), ("a\udcff", "a\ufffd"), ("\u00e4", "z")),
    compare(("\u00f6l", "oel"), ("ch", "cz"), ("\u0131", "I"), ("\U0001f600b", "\U0001f600a", 2)),
]


def utf_holders(mode, data, repeat=1):
    seed = Input()
    if repeat == 1:
        seed.integer(1, 0, 3)
    else:
        seed.integer(0, 0, 3).integer(repeat, 1, 80)
    return seed.integer(mode, 0, 2).raw(data)


UTF_HOLDERS = [
    utf_holders(0, b"abc"), utf_holders(0, b"a" * 64, 64), utf_holders(0, b"\xe2\x82\xac" * 50, 28),
    utf_holders(0, b"\xf0\x9f\x98\x80\xff\xc3"), utf_holders(1, b"\x00\xdc\x41\x00\x00\xd8\x3d\xd8\x00\xde"),
    utf_holders(1, b"\x41\x00" * 64, 64), utf_holders(2, b"\x41\x00\x00\x00\x00" + b"\xff\xff\x10\x00\x00"
                                                     + b"\x00\xd8\x00\x00\x00" + b"\xff\xff\xff\xff\x01"),
]


if __name__ == "__main__":
    write("fuzz_regexp", REGEXP)
    write("fuzz_encoding_holders", ENCODING_HOLDERS)
    write("fuzz_utf8_iterator", UTF8_ITERATOR)
    write("fuzz_utf8_trim", UTF8_TRIM)
    write("fuzz_classification", CLASSIFICATION)
    write("fuzz_compare", COMPARE)
    write("fuzz_unicode_escape", UNICODE_ESCAPE)
    write("fuzz_wildcard", WILDCARD)
    write("fuzz_format_engine", FORMAT_ENGINE)
    write("fuzz_formatter", FORMATTER)
    write("fuzz_help_printer", HELP_PRINTER)
    write("fuzz_dynalib", DYNALIB)
    write("fuzz_locale_format", LOCALE_FORMAT)
    write("fuzz_utf_holders", UTF_HOLDERS)
