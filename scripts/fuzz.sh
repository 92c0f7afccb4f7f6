#!/bin/bash
# Runs every fuzz target built in BUILD_DIR (BUILD_DIR/fuzz/fuzz_*) for
# SECONDS_PER_TARGET seconds (default 20), starting from a copy of its seed
# corpus fuzz/corpus/<target>/, so the checked-in corpus is never changed.
# Targets run side by side, QX_FUZZ_JOBS at a time (default: the number of
# processors). Any crash, leak, sanitizer report, timeout or oracle mismatch
# fails the run; the input that caused it is kept under
# BUILD_DIR/fuzz-artifacts/<target>/ and the command that replays it is shown.
# At the end a table gives each target's executions and running time.
#   usage: scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
set -u
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS_PER_TARGET]" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd) || exit 2
seconds=${2:-20}
jobs=${QX_FUZZ_JOBS:-$(nproc)}
supp=$top/scripts/sanitizers

targets=$(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort)
if [ -z "$targets" ]; then
  echo "no fuzz targets in $build/fuzz (configure with clang and -DQX_BUILD_FUZZERS=ON)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"

# run_target PROGRAM: one bounded run; its log and exit status go to $work.
run_target() {
  local program=$1 name corpus seeds
  name=$(basename "$program")
  corpus=$work/$name.corpus
  seeds=$top/fuzz/corpus/$name
  rm -rf "${artifacts:?}/$name"
  mkdir -p "$corpus" "$artifacts/$name"
  if [ -d "$seeds" ]; then
    cp -R "$seeds/." "$corpus/"
  else
    echo "warning: $name has no seed corpus in fuzz/corpus/$name" >&2
  fi
  local start status
  start=$(date +%s)
  # -timeout: one input may take this long (the slowest seed takes well under
  # a second); -rss_limit_mb: the target's memory bound.
  "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name/" "$corpus" >"$work/$name.log" 2>&1
  status=$?
  echo "$status $(( $(date +%s) - start ))" >"$work/$name.result"
}

running=0
for program in $targets; do
  run_target "$program" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
passed=0
printf '%-28s %12s %8s  %s\n' target executions seconds result
for program in $targets; do
  name=$(basename "$program")
  read -r status took <"$work/$name.result"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    result=passed
    passed=$((passed + 1))
  else
    result="FAILED (exit $status)"
    failed=$((failed + 1))
  fi
  printf '%-28s %12s %8s  %s\n' "$name" "${runs:-?}" "$took" "$result"
done
echo "fuzz: $passed passed, $failed failed"
if [ "$failed" -ne 0 ]; then
  for program in $targets; do
    name=$(basename "$program")
    read -r status took <"$work/$name.result"
    [ "$status" -eq 0 ] && continue
    echo
    echo "=== $name failed; the end of its log:"
    grep -v -E '^(#[0-9]+|INFO:|MS:|\s*NEW_FUNC)' "$work/$name.log" | tail -n 40
    for artifact in "$artifacts/$name"/*; do
      [ -e "$artifact" ] && echo "replay: $program $artifact"
    done
  done
  exit 1
fi
echo "all fuzz targets passed ($seconds s each)"
