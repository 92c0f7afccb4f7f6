#!/bin/sh
# usage: check_abi_guard.sh CMAKE SOURCE_DIR WORK_DIR CXX BASELINE
# Shows that the ABI check guards what it must: builds the library from
# copies of SOURCE_DIR with deliberate changes and runs check_abi.sh on each.
#   breaking    a data member added to CQxRegExp, two QxDateFormat::Type
#               enumerators swapped, a virtual function put before
#               CQxDirectoryVisitor::Visit, number2string no longer exported:
#               the check must fail and its report name every change
#   compatible  an enumerator added after the others and a new function
#               exported: the check must pass
set -eu
cmake=$1 source=$2 work=$3 cxx=$4 baseline=$5
here=$(cd "$(dirname "$0")" && pwd)

# copy NAME: a fresh copy of the library's sources in $work/NAME/source.
copy() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/source"
  for part in CMakeLists.txt cmake docs include src; do
    cp -R "$source/$part" "$work/$1/source/"
  done
}

# edit NAME FILE SED_SCRIPT: applies the script, which must change the file.
edit() {
  file=$work/$1/source/$2
  cp "$file" "$file.orig"
  sed -i "$3" "$file"
  if cmp -s "$file" "$file.orig"; then
    echo "the change to $2 no longer applies: '$3'" >&2
    exit 1
  fi
  rm "$file.orig"
}

# build NAME: the library of the copy, as the project builds it.
build() {
  "$cmake" -S "$work/$1/source" -B "$work/$1/build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCHMARKS=OFF -DQX_BUILD_TOOLS=OFF > "$work/$1/build.log" 2>&1 &&
    "$cmake" --build "$work/$1/build" --target qxi18n --parallel 4 >> "$work/$1/build.log" 2>&1 ||
    { cat "$work/$1/build.log" >&2; echo "the $1 copy does not build" >&2; exit 1; }
  library=$(find "$work/$1/build/src" -name 'libqxi18n.so' | head -n 1)
}

copy breaking
edit breaking include/qxi18n/pattern.h 's/^\( *\)qx::QXMatcher\* m_matcher;$/&\n\1int m_added;/'
edit breaking include/qxi18n/localeformat.h 's/Date = 0, Time = 1,/Date = 1, Time = 0,/'
edit breaking include/qxi18n/os.h 's/^\( *\)virtual bool Visit(/\1virtual bool Added(int) { return false; }\n&/'
edit breaking include/qxi18n/output.h 's/^QX_EXPORT void number2string(/void number2string(/'
build breaking
status=0
"$here/check_abi.sh" check "$library" "$work/breaking/source/include/qxi18n" "$baseline" > "$work/breaking/report" 2>&1 ||
  status=$?
cat "$work/breaking/report"
[ $status -eq 1 ] || { echo "the check did not fail on the breaking changes (status $status)" >&2; exit 1; }
failed=0
expect() {  # WHAT PATTERN
  grep -q -e "$2" "$work/breaking/report" || { echo "the report does not show $1" >&2; failed=1; }
}
expect "CQxRegExp's new size" "type size changed from 128 to 192"
expect "CQxRegExp's new member" "'int m_added'"
expect "the swapped enumerators" "'QxDateFormat::Type::Date' from value '0' to '1'"
expect "the moved virtual function" "vtable offset of method virtual bool CQxDirectoryVisitor::Visit"
expect "the removed function" "number2string"
[ $failed -eq 0 ] || exit 1
echo "=== the check fails on the breaking changes, naming each"

copy compatible
edit compatible include/qxi18n/localeformat.h 's/DateTime = 2 };/DateTime = 2, Later = 3 };/'
edit compatible include/qxi18n/output.h 's/^QX_EXPORT void number2string(.*/&\nQX_EXPORT int qxAddedFunction(int value);/'
printf '\nint qxAddedFunction(int value)\n{\n    return value;\n}\n' >> "$work/compatible/source/src/output/NumberToString.cpp"
build compatible
"$here/check_abi.sh" check "$library" "$work/compatible/source/include/qxi18n" "$baseline" ||
  { echo "the check fails on compatible additions" >&2; exit 1; }
echo "=== the check passes compatible additions"
