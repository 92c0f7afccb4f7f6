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


def regexp(pattern, subjects, operations):
    """operations: (op, subject index); op 0 RegFind, 1 RegFind on a copy,
    2 Match, 3 IsMatch, 4 one-shot Match, 5 static IsMatch, 6 IsPatternValid."""
    seed = Input().string(pattern).integer(len(subjects), 1, 3)
    for subject in subjects:
        seed.string(subject)
    seed.integer(len(operations), 1, 8)
    for op, index in operations:
        seed.integer(op, 0, 6).integer(index, 0, len(subjects) - 1)
    return seed


REGEXP = [
    regexp("a(b+)c", ["xxabbbc", "ac"], [(0, 0), (2, 1), (1, 0), (6, 0)]),
    regexp("^\\w+$", ["h\u00e9llo", "a b"], [(3, 0), (3, 1), (4, 0)]),
    regexp("a(", ["a"], [(0, 0), (6, 0)]),
    regexp(b"\xc3(", ["a"], [(0, 0), (6, 0)]),
    regexp("(x)|(y)", ["y", "x"], [(0, 0), (0, 1), (0, 0)]),
    regexp("b", [b"a\xffb", "abc"], [(0, 0), (0, 1), (6, 0)]),
    # Patterns on which a compiled and an interpreted match have disagreed:
    # every call must give the interpreter's answer.
    regexp("(a)*+b|a\\1", ["aa"], [(2, 0), (2, 0), (2, 0), (0, 0)]),
    regexp("(b*)\\X\\X(?R)\\X\\X\\X\\X|",
           [b"\xc3\x89\xc3\x89\x63\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89"], [(0, 0), (0, 0), (0, 0)]),
    regexp("(?<=\\d{2})x|\\p{Lu}+", ["12x", "\u00c9T\u00c9"], [(0, 0), (4, 1), (1, 0), (5, 1)]),
]


if __name__ == "__main__":
    write("fuzz_regexp", REGEXP)
