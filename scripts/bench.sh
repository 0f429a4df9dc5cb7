#!/usr/bin/env bash
# Builds the benchmarks (tests/bench) in their own Release tree, build/bench,
# and runs each; arguments go to every benchmark (--benchmark_filter=...).
# Figures only: benchmarks are never a pass/fail gate.
#
#   scripts/bench.sh [ARGS...]          every benchmark, figures on the terminal
#   scripts/bench.sh --report [--whole] every benchmark, then docs/performance.md
#                                       from their results; --whole adds the
#                                       full-size transfers (about 90 minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
report=0
whole=0
args=()
for a in "$@"; do
  case "$a" in
    --report) report=1 ;;
    --whole) whole=1 ;;
    *) args+=("$a") ;;
  esac
done
cmake --preset bench >/dev/null
cmake --build --preset bench
results=build/bench/results
if [ "$report" = 1 ]; then
  rm -rf "$results"
  mkdir -p "$results"
  git rev-parse --short HEAD > "$results/commit.txt" 2>/dev/null || true
  # The transfers register their full-size runs only when "Whole" is asked for.
  [ "$whole" = 1 ] && args+=("--benchmark_filter=.|Whole")
fi
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  name="$(basename "$b")"
  echo "== $name"
  if [ "$report" = 1 ]; then
    # One benchmark that fails to run leaves its figures "not run" in the
    # report; the others still go in.
    "$b" ${args[@]+"${args[@]}"} --benchmark_out="$results/$name.json" --benchmark_out_format=json ||
      echo "   $name failed (exit $?)"
  else
    "$b" ${args[@]+"${args[@]}"}
  fi
done
if [ "$report" = 1 ]; then
  python3 scripts/perf_report.py "$results" docs/performance.md
  echo "wrote docs/performance.md"
fi
