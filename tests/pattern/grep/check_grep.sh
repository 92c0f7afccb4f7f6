#!/bin/sh
# usage: check_grep.sh QXI18N CORPUS_DIR
# Compares `qxi18n grep` with `grep -P` (PCRE2 with Unicode properties, as the
# library compiles) on a corpus: output and exit status, line and -o modes.
set -u
tool=$1
dir=$2
export LC_ALL=C.UTF-8
corpus=$dir/corpus.txt
other=$dir/other.txt
failures=0

compare() {  # compare "DESCRIPTION" "QXI18N ARGS..." -- "GREP ARGS..."
    description=$1
    shift
    expected=$(mktemp)
    actual=$(mktemp)
    qx_args=""
    while [ "$1" != "--" ]; do qx_args="$qx_args$1
"; shift; done
    shift
    grep "$@" > "$expected"
    expected_status=$?
    (IFS='
'; set -f; "$tool" grep $qx_args) > "$actual"
    actual_status=$?
    if ! cmp -s "$expected" "$actual" || [ "$expected_status" != "$actual_status" ]; then
        echo "MISMATCH: $description (grep $expected_status, qxi18n $actual_status)"
        diff "$expected" "$actual" | head -20
        failures=$((failures + 1))
    fi
    rm -f "$expected" "$actual"
}

for pattern in 'INFO' '\d+' '\w+' '[[:upper:]]+' 'ö' '\p{Han}+' '\p{Greek}+' 'a+' 'b*' '\bfile\d+' \
               '(x)\|' 'log(\.\d)?$' '^\s' '\s+$' '[😀👍]' 'straße' '(?i)strasse' 'Köln|café' '\t' 'no such text' \
               '.' '^$' 'e\b'; do
    compare "line $pattern" "$pattern" "$corpus" -- -P "(*UCP)$pattern" "$corpus"
done
# Matched texts, including later matches that depend on the text before them
# (anchors, word boundaries, lookbehinds, backreferences).
for pattern in 'INFO' '\d+' '\w+' '[[:upper:]]+' 'ö' '\p{Han}+' '\p{Greek}+' 'a+' 'b*' '(x)\|' '\s+' \
               '[😀👍]' 'straße' '(?i)strasse' 'Köln|café' '\t' '.' '[^ ]+' '\d{2}:\d{2}' 'no such text' \
               '^a' '^\w' '\ba' 'a\b' '\b' '(?<=a)a' '(?<=\s)\w+' '(?<!a)b' '(\w)\1' '\Ba' '(*UCP)\w+' \
               '(?m)^\S+' '\Qa' 'b*$'; do
    compare "-o $pattern" -o "$pattern" "$corpus" -- -oP "(*UCP)$pattern" "$corpus"
done
compare "two files" 'caf.' "$corpus" "$other" -- -P '(*UCP)caf.' "$corpus" "$other"
compare "two files -o" -o 'log' "$corpus" "$other" -- -oP '(*UCP)log' "$corpus" "$other"
# Wildcards against the regular expressions they translate to.
compare "wildcard *.log" -w '*.log' "$other" -- -P '^.*\.log$' "$other"
compare "wildcard file?.txt*" --wildcard 'file?.txt*' "$corpus" -- -P '^file.\.txt.*$' "$corpus"
compare "wildcard *(x)|[y]*" -w '*(x)|[y]*' "$corpus" -- -P '^.*\(x\)\|\[y\].*$' "$corpus"
compare "stdin" 'café' -- -P 'café' "$corpus" < "$corpus"

# A pattern that does not compile: status 2 and the error offset.
message=$("$tool" grep 'a(' "$corpus" 2>&1 >/dev/null)
status=$?
if [ "$status" != 2 ] || ! printf '%s' "$message" | grep -q 'offset 2'; then
    echo "MISMATCH: bad pattern gave status $status and '$message'"
    failures=$((failures + 1))
fi
if [ "$failures" != 0 ]; then
    echo "$failures mismatches"
    exit 1
fi
echo "qxi18n grep agrees with grep -P"
