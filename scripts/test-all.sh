#!/usr/bin/env bash
# Installs what is missing, builds every build and runs every test suite: the native build
# first, the release build, then the bridge stress test under ThreadSanitizer, then the
# Windows DLL cross-built with MinGW and tested under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all
jobs=$(nproc)

echo "== native build"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs" --timeout 600

echo "== release build (-O3): warnings stay errors with the optimiser's view"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"

echo "== ThreadSanitizer: many host threads on the bridges at once"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs" --target kv_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ctest --preset tsan -R Stress --timeout 600

echo "== Windows build (MinGW, tests under Wine)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs" --timeout 700
