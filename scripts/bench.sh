#!/usr/bin/env bash
# Builds the default preset and runs every benchmark (tests/bench). Figures
# only: benchmarks are never a pass/fail gate.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
for b in build/default/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
