#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (ASan and UBSan on) and runs
# each for a while, starting from its checked-in corpus.
# Usage: scripts/fuzz.sh [seconds] [target]; with a target only that one is
# built and run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
only="${2:-}"
cmake --preset fuzz >/dev/null
if [ -n "$only" ]; then
  cmake --build --preset fuzz --target "fuzz_$only"
else
  cmake --build --preset fuzz
fi
for bin in build/fuzz/fuzz/fuzz_*; do
  name="$(basename "$bin")"; name="${name#fuzz_}"
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  echo "== $name for ${seconds}s"
  "$bin" -max_total_time="$seconds" "$work" "tests/fuzz/corpus/$name"
done
