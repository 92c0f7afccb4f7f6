#!/bin/sh
# usage: check_layers.sh SOURCE_DIR
# Every subsystem includes only its own headers and those of the subsystems
# below it, in the library's sources (src/<subsystem>/) and in its public
# headers (include/qxi18n/<subsystem>.h). Prints each include that reaches up
# or sideways and fails when there is one.
set -eu
top=$1

# The subsystems each one may use (README, Layout).
allowed() {
  case $1 in
    frame) echo "" ;;
    os|conversion|text|localeformat) echo "frame" ;;
    pattern) echo "frame text" ;;
    output) echo "frame os" ;;
    dynalib) echo "frame os conversion" ;;
    *) echo "unknown subsystem '$1'" >&2; exit 2 ;;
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
check() {  # FILE SUBSYSTEM
  used=$(sed -n -e 's|^#include "\([a-z]*\)/.*|\1|p' -e 's|^#include <qxi18n/\([a-z0-9]*\)\.h>.*|public:\1|p' "$1" | sort -u)
  for dependency in $used; do
    case $dependency in
      public:*) dependency=$(owner "${dependency#public:}") ;;
    esac
    if [ "$dependency" = "$2" ]; then
      continue
    fi
    case " $(allowed "$2") " in
      *" $dependency "*) ;;
      *) echo "${1#$top/}: $2 includes $dependency" >&2; failed=1 ;;
    esac
  done
}

for dir in "$top"/src/*/; do
  subsystem=$(basename "$dir")
  for file in "$dir"*.h "$dir"*.cpp; do
    [ -e "$file" ] && check "$file" "$subsystem"
  done
done
for header in "$top"/include/qxi18n/*.h; do
  name=$(basename "$header" .h)
  subsystem=$(owner "$name")
  [ "$subsystem" = all ] && continue
  check "$header" "$subsystem"
done
if [ $failed -ne 0 ]; then
  echo "some subsystems include a subsystem they must not use" >&2
  exit 1
fi
echo "every subsystem includes only itself and the subsystems below it"
