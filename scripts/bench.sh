#!/usr/bin/env bash
# Builds the benchmarks (tests/bench) in their own Release tree, build/bench,
# and runs each; arguments go to every benchmark (--benchmark_filter=...).
# Figures only: benchmarks are never a pass/fail gate.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
