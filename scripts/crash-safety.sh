#!/usr/bin/env bash
# Kills kovra-cli with SIGKILL at random moments of runs that save the article
# table, settings.ini, a store and the text export, many times per kind (200
# unless KOVRA_CRASH_RUNS says otherwise), and checks each file comes out old
# or new and the program starts on it. KOVRA_CRASH_SEED repeats a printed
# seed. Builds what it needs in build/default; arguments go to the test
# (--gtest_filter='*store*').
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j2 --target crash_safety_test kovra-cli kovra-emu
export KOVRA_CRASH_RUNS="${KOVRA_CRASH_RUNS:-200}"
exec build/default/tests/integration/crash/crash_safety_test "$@"
