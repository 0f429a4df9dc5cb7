#!/usr/bin/env bash
# The whole test run, as CI does it: dependencies, the default build and every
# test, then the unit and procedure tests once more under AddressSanitizer and
# UBSan (the asan preset builds only those).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
status=0

cmake --preset default
cmake --build --preset default
ctest --preset default || status=1

cmake --preset asan
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset asan || status=1

if [ $status -ne 0 ]; then
  echo "scripts/test.sh: FAILED"
fi
exit $status
