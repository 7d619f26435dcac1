#!/usr/bin/env bash
# Installs what is missing, builds every build and runs every test suite: the native build
# first, the release builds with GCC and clang, the whole native suite under AddressSanitizer
# and UBSan and again under ThreadSanitizer (the stress test of many host threads and the
# kernel's tests among it), then the Windows DLL cross-built with MinGW and tested under Wine,
# and clang-tidy over the driver and the host-side libraries of both builds. KV_JOBS sets the
# parallel jobs (all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all
jobs=${KV_JOBS:-$(nproc)}
export KV_JOBS=$jobs

echo "== native build"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs" --timeout 600

echo "== release builds (-O3) with GCC and clang: warnings stay errors with the optimiser's view"
for preset in release release-clang; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done

echo "== AddressSanitizer and UBSan: the whole native suite"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
  ctest --preset asan -j"$jobs" --timeout 600

echo "== ThreadSanitizer: the whole native suite, many host threads on the bridges at once"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ctest --preset tsan -j"$jobs" --timeout 600

echo "== Windows build (MinGW, tests under Wine)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs" --timeout 700

echo "== clang-tidy: the driver and the host-side libraries, native and Windows"
scripts/clang-tidy.sh build/asan build/windows
