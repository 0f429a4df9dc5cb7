#!/usr/bin/env bash
# Builds the fuzz targets, and nothing else, with clang's libFuzzer (ASan and
# UBSan on) and runs each for a while, starting from its checked-in corpus.
#
#   scripts/fuzz.sh [seconds] [target] [--cpu]
#
# seconds: per target (default 60). With a target only that one is built and
# run. --cpu counts the seconds as CPU time of the fuzzer (and the children it
# starts) instead of wall time, for a machine that also does other work.
# Inputs that crash are written to build/fuzz/crashes/<target>/; the script
# exits non-zero when any target found one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
only=""
cpu=0
for a in "$@"; do
  case "$a" in
    --cpu) cpu=1 ;;
    *[!0-9]*) only="$a" ;;
    *) seconds="$a" ;;
  esac
done
cmake --preset fuzz >/dev/null
if [ -n "$only" ]; then
  cmake --build --preset fuzz --target "fuzz_$only"
else
  cmake --build --preset fuzz
fi

# CPU seconds of a process and its waited-for children.
cpu_seconds() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || { echo 0; return; }
  stat="${stat##*) }"
  # Fields 14-17 of the whole line are 12-15 after the command name.
  awk -v t="$(getconf CLK_TCK)" '{ printf "%d\n", ($12 + $13 + $14 + $15) / t }' <<<"$stat"
}

failed=()
for bin in build/fuzz/fuzz/fuzz_*; do
  name="$(basename "$bin")"; name="${name#fuzz_}"
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  work="build/fuzz/corpus/$name"
  crashes="build/fuzz/crashes/$name"
  mkdir -p "$work" "$crashes"
  echo "== $name for ${seconds}s$([ "$cpu" = 1 ] && echo " of CPU time")"
  args=(-artifact_prefix="$crashes/" -print_final_stats=1 "$work" "tests/fuzz/corpus/$name")
  status=0
  if [ "$cpu" = 1 ]; then
    "$bin" -max_total_time=$((seconds * 100)) "${args[@]}" &
    pid=$!
    stopped=0
    while kill -0 "$pid" 2>/dev/null; do
      if [ "$(cpu_seconds "$pid")" -ge "$seconds" ]; then
        # A background job ignores SIGINT; what it found so far is already
        # in its corpus folder.
        kill -TERM "$pid" 2>/dev/null || true
        stopped=1
        break
      fi
      sleep 5
    done
    wait "$pid" || status=$?
    # libFuzzer ends on it with its "interrupted" code 72 (or by the signal).
    [ "$stopped" = 1 ] && { [ "$status" = 72 ] || [ "$status" = 143 ]; } && status=0
  else
    "$bin" -max_total_time="$seconds" "${args[@]}" || status=$?
  fi
  if [ "$status" != 0 ]; then
    echo "!! $name: exit $status; inputs in $crashes"
    failed+=("$name")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "targets that failed: ${failed[*]}"
  exit 1
fi
