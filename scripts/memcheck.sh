#!/usr/bin/env bash
# Runs every test program of the default build once under valgrind memcheck:
# each program with all its cases in one process (not once per case, which
# would start Qt under valgrind some 750 times), the window tests offscreen.
#
#   scripts/memcheck.sh [label regex]     e.g. scripts/memcheck.sh 'unit|gui'
#
# A program fails on any invalid read or write, use of an uninitialised value,
# or a definite leak that tests/valgrind.supp does not name (the suppressions
# are the libraries' own process-long allocations and what valgrind cannot
# follow, never ours). Logs go to build/default/memcheck/<program>.log; the
# summary lists every program. A program whose log already shows a clean run
# of the same build is not run again, so a stopped run goes on where it
# stopped (remove the folder to start over).
set -euo pipefail
cd "$(dirname "$0")/.."
labels="${1:-.}"
command -v valgrind >/dev/null || { echo "valgrind is not installed (scripts/install-deps.sh)"; exit 2; }
cmake --preset default >/dev/null
cmake --build --preset default
out=build/default/memcheck
mkdir -p "$out"
list="$(cd build/default && ctest --show-only=json-v1 | python3 -c '
import json, re, sys
labels = re.compile(sys.argv[1])
seen = set()
for t in json.load(sys.stdin)["tests"]:
    cmd = t.get("command") or []
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    if not cmd or not any(labels.search(l) for l in props.get("LABELS", [])):
        continue
    # A discovered case runs its whole program once; a replay keeps its corpus.
    run = cmd if t["name"].startswith("fuzz_replay_") else cmd[:1]
    if run[0] in seen and len(run) == 1:
        continue
    seen.add(run[0])
    env = " ".join(props.get("ENVIRONMENT", []))
    print("\x1f".join([t["name"].split(".")[0], props.get("WORKING_DIRECTORY", ""), env] + run))
' "$labels")"
failed=()
total=0
while IFS=$'\x1f' read -r name dir env program args; do
  [ -n "$program" ] || continue
  total=$((total + 1))
  log="$out/$(basename "$program")${args:+_$(basename "$args")}.log"
  if [ "$log" -nt "$program" ] && grep -qs "ERROR SUMMARY: 0 errors" "$log"; then
    echo "== $(basename "$log" .log): clean in an earlier run"
    continue
  fi
  echo "== $(basename "$program") $([ -n "$args" ] && basename "$args")"
  status=0
  (
    [ -n "$dir" ] && cd "$dir"
    # shellcheck disable=SC2086
    # Code that regular expressions compile at run time is invisible to
    # valgrind and reads as uninitialised jumps: interpret them instead.
    env QT_QPA_PLATFORM=offscreen QT_ENABLE_REGEXP_JIT=0 $env valgrind --tool=memcheck --error-exitcode=99 \
      --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
      --suppressions="$OLDPWD/tests/valgrind.supp" --gen-suppressions=all \
      --num-callers=30 --log-file="$OLDPWD/$log" "$program" ${args:+"$args"} >/dev/null 2>&1
  ) || status=$?
  if [ "$status" = 99 ]; then
    echo "!! memory errors: $log"
    failed+=("$(basename "$program")")
  elif [ "$status" != 0 ]; then
    echo "!! exit $status under valgrind: $log"
    failed+=("$(basename "$program") (exit $status)")
  fi
done <<<"$list"
echo "$total programs, ${#failed[@]} failed"
[ "${#failed[@]}" = 0 ] || { printf '  %s\n' "${failed[@]}"; exit 1; }
