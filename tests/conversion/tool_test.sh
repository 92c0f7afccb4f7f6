#!/bin/sh
# usage: tool_test.sh QXI18N ICONV
# The tool's text commands: convert against glibc's iconv program on a test
# file, its failure statuses, and the case and escape commands.
set -eu
tool=$1
iconv=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A latin1 file: every byte 01..FF (the newline ends a line), a line longer than
# the holders' inline capacity, an empty line and a last line without a newline.
byte=1
while [ $byte -le 255 ]; do
  printf "\\$(printf %03o $byte)"
  byte=$((byte + 1))
done > "$work/latin1.txt"
{
  printf '\n\n'
  i=0
  while [ $i -lt 700 ]; do printf 'caf\351 na\357ve \374ber '; i=$((i + 1)); done
  printf '\nlast line \377'
} >> "$work/latin1.txt"

"$tool" convert -f latin1 -t UTF-8 "$work/latin1.txt" > "$work/tool.out"
"$iconv" -f LATIN1 -t UTF-8 "$work/latin1.txt" > "$work/iconv.out"
cmp "$work/tool.out" "$work/iconv.out" || fail "convert latin1 to UTF-8 differs from iconv"

# Standard input, '-' and several files give the concatenation.
"$tool" convert -f latin1 -t UTF-8 < "$work/latin1.txt" | cmp - "$work/iconv.out" || fail "standard input"
cat "$work/iconv.out" "$work/iconv.out" > "$work/twice.out"
"$tool" convert -f latin1 -t UTF-8 "$work/latin1.txt" - < "$work/latin1.txt" | cmp - "$work/twice.out" || fail "two inputs"

# Back again, and to encodings with zero bytes and multi-byte characters.
"$tool" convert -f UTF-8 -t latin1 "$work/iconv.out" | cmp - "$work/latin1.txt" || fail "UTF-8 to latin1"
"$tool" convert -f UTF-8 -t UTF-16BE "$work/iconv.out" > "$work/tool16.out"
"$iconv" -f UTF-8 -t UTF-16BE "$work/iconv.out" | cmp - "$work/tool16.out" || fail "UTF-8 to UTF-16BE"
printf '\346\227\245\346\234\254\350\252\236 text\n\343\201\202\n' > "$work/japanese.txt"
for encoding in Shift_JIS EUC-JP GB18030; do
  "$iconv" -f UTF-8 -t "$encoding" "$work/japanese.txt" > "$work/iconv.$encoding"
  "$tool" convert -t "$encoding" -f UTF-8 "$work/japanese.txt" | cmp - "$work/iconv.$encoding" || fail "UTF-8 to $encoding"
  "$tool" convert -f"$encoding" -tUTF-8 "$work/iconv.$encoding" | cmp - "$work/japanese.txt" || fail "$encoding to UTF-8"
done

# An unknown encoding: status 2 and a message naming it.
for args in "-f no-such-encoding -t UTF-8" "-f UTF-8 -t no-such-encoding"; do
  status=0
  # shellcheck disable=SC2086
  "$tool" convert $args "$work/latin1.txt" > "$work/out" 2> "$work/err" || status=$?
  [ $status -eq 2 ] || fail "unknown encoding ($args) gives status $status"
  grep -q "unknown encoding 'no-such-encoding'" "$work/err" || fail "unknown encoding message: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "unknown encoding ($args) writes output"
done
status=0
"$tool" convert -f latin1 -t UTF-8 "$work/missing.txt" 2> "$work/err" || status=$?
[ $status -eq 2 ] && grep -q "missing.txt" "$work/err" || fail "missing file gives status $status"
status=0
"$tool" convert -f 2> /dev/null || status=$?
[ $status -eq 2 ] || fail "missing option value gives status $status"

# Case and escape commands, from arguments and from standard input.
[ "$("$tool" upper "$(printf 'stra\303\237e')" i)" = "$(printf 'STRASSE\nI')" ] || fail "upper"
[ "$(printf 'ABC\nDEF\n' | "$tool" lower)" = "$(printf 'abc\ndef')" ] || fail "lower of standard input"
[ "$("$tool" escape "$(printf 'a\303\251\\')")" = 'a\u00E9\u005C' ] || fail "escape"
[ "$("$tool" unescape 'x\U0001F600y')" = "$(printf 'x\360\237\230\200y')" ] || fail "unescape"
"$tool" escape < "$work/iconv.out" | "$tool" unescape | cmp - "$work/iconv.out" || fail "escape then unescape"
echo "tool conversions match iconv"
