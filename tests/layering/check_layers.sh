#!/bin/sh
# usage: check_layers.sh SOURCE_DIR OBJECT_LIST RULE...
# Every subsystem uses only itself and the subsystems it may use, each RULE
# naming one subsystem and those (SUBSYSTEM=USED,USED...), as
# cmake/Subsystems.cmake declares them. Two views of "uses":
# - includes: in the library's sources (src/<subsystem>/) and its public
#   headers (include/qxi18n/<subsystem>.h);
# - symbols: an object of src/<subsystem>/ (OBJECT_LIST names the library's
#   objects, one a line) refers to a function or variable that another
#   subsystem's object defines. This catches what no include shows, such as a
#   declaration in a lower subsystem's header of a function an upper one
#   defines.
# Prints each use that reaches up or sideways and fails when there is one.
set -eu
top=$1
objects=$2
shift 2
rules=" $* "

# The subsystems that $1 may use, separated by spaces.
allowed() {
  case $rules in
    *" $1="*) rule=${rules#*" $1="}; rule=${rule%% *}; echo "$rule" | tr ',' ' ' ;;
    *) echo "unknown subsystem '$1' (not declared in cmake/Subsystems.cmake)" >&2; exit 2 ;;
  esac
}

# The subsystem of a public header.
owner() {
  case $1 in
    export|frame|resultholder|version) echo frame ;;
    qxi18n) echo all ;;
    *) echo "$1" ;;
  esac
}

failed=0
report() {  # WHAT SUBSYSTEM DEPENDENCY
  case " $(allowed "$2") " in
    *" $3 "*) ;;
    *) echo "$1" >&2; failed=1 ;;
  esac
}

check_includes() {  # FILE SUBSYSTEM
  used=$(sed -n -e 's|^#include "\([a-z]*\)/.*|\1|p' -e 's|^#include <qxi18n/\([a-z0-9]*\)\.h>.*|public:\1|p' "$1" | sort -u)
  for dependency in $used; do
    case $dependency in
      public:*) dependency=$(owner "${dependency#public:}") ;;
    esac
    [ "$dependency" = "$2" ] && continue
    report "${1#$top/}: $2 includes $dependency" "$2" "$dependency"
  done
}

# A subsystem's files include those in its folders (unicode/<level>/).
for dir in "$top"/src/*/; do
  subsystem=$(basename "$dir")
  allowed "$subsystem" >/dev/null
  for file in $(find "$dir" -name '*.h' -o -name '*.cpp' | sort); do
    check_includes "$file" "$subsystem"
  done
done
for header in "$top"/include/qxi18n/*.h; do
  name=$(basename "$header" .h)
  subsystem=$(owner "$name")
  [ "$subsystem" = all ] && continue
  allowed "$subsystem" >/dev/null
  check_includes "$header" "$subsystem"
done

# The subsystem of an object is the folder under the target's object folder
# (.../qxi18n_objects.dir/<subsystem>/File.cpp.o).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/defined"
: >"$work/undefined"
count=0
while IFS= read -r object; do
  [ -n "$object" ] || continue
  subsystem=$(echo "$object" | sed -n 's|.*\.dir/\([^/]*\)/.*|\1|p')
  [ -n "$subsystem" ] || { echo "cannot tell the subsystem of $object" >&2; exit 2; }
  file=${object##*.dir/}
  file=${file%.o}
  # Strong definitions only: weak ones (inline functions, templates) come from
  # headers, whose includes are checked above.
  nm -P --defined-only "$object" | awk -v s="$subsystem" '$2 ~ /^[TDBRG]$/ { print $1, s }' >>"$work/defined"
  nm -P --undefined-only "$object" | awk -v s="$subsystem" -v f="$file" '{ print $1, s, f }' >>"$work/undefined"
  count=$((count + 1))
done <"$objects"
[ "$count" -gt 0 ] || { echo "no objects listed in $objects" >&2; exit 2; }

# Each reference to a symbol another subsystem defines, as
# "FILE SUBSYSTEM DEFINER SYMBOL".
awk 'NR == FNR { definer[$1] = $2; next }
     ($1 in definer) && definer[$1] != $2 { print $3, $2, definer[$1], $1 }' \
  "$work/defined" "$work/undefined" | sort -u >"$work/uses"
while read -r file subsystem definer symbol; do
  name=$(echo "$symbol" | c++filt)
  report "src/$file: $subsystem refers to $definer's $name" "$subsystem" "$definer"
done <"$work/uses"

if [ $failed -ne 0 ]; then
  echo "some subsystems use a subsystem they must not use" >&2
  exit 1
fi
echo "every subsystem uses only itself and the subsystems below it ($count objects)"
