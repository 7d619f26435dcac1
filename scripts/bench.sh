#!/usr/bin/env bash
# Builds the Release benchmarks and runs them. Other builds may share the machine, so figures
# are medians of repetitions; callgrind's instruction counts do not depend on the load.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'TEXT'
usage: scripts/bench.sh native [GOOGLE-BENCHMARK-OPTIONS...]
       scripts/bench.sh callgrind [FILTER]
       scripts/bench.sh compare [TIMER-OPTIONS...]

  native     Google Benchmark over the native library (build/bench), 9 repetitions, medians
  callgrind  instructions per operation of each case, from callgrind (needs valgrind); they
             do not depend on the machine's load
  compare    the same cases timed in one run with the .so and with the DLL under Wine
             (build/bench-windows), and the ratio DLL / .so

examples:
  scripts/bench.sh native --benchmark_filter=CheckTag
  scripts/bench.sh callgrind ChannelSetup/distinct
  scripts/bench.sh compare --repetitions 9
TEXT
}

jobs=${KV_BENCH_JOBS:-6}
native_dir=build/bench
windows_dir=build/bench-windows
targets=(Korvadine kv_hostlib_kernel kv-bench-timer)

build_native() {
  echo "== Release build in $native_dir" >&2
  cmake -S . -B "$native_dir" -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$native_dir" -j"$jobs" --target "${targets[@]}" kv-bench >/dev/null
}

build_windows() {
  echo "== Release build in $windows_dir" >&2
  cmake -S . -B "$windows_dir" --toolchain cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
    -DKV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$windows_dir" -j"$jobs" --target "${targets[@]}" >/dev/null
  tests/wine/run-under-wine.sh --prefix "$PWD/$windows_dir/wineprefix" --init
}

native_path() { echo "$PWD/$native_dir/standin-kernel:$PWD/$native_dir/hostlibs:$PWD/$native_dir"; }

run_timer_native() { LD_LIBRARY_PATH=$(native_path) "$native_dir/bench/kv-bench-timer" "$@"; }

run_timer_windows() {
  KV_WINE_PATH="$PWD/$windows_dir/standin-kernel:$PWD/$windows_dir/hostlibs:$PWD/$windows_dir" \
    tests/wine/run-under-wine.sh --prefix "$PWD/$windows_dir/wineprefix" \
    "$windows_dir/bench/kv-bench-timer.exe" "$@" | tr -d '\r'
}

cmd_native() {
  build_native
  LD_LIBRARY_PATH=$(native_path) "$native_dir/bench/kv-bench" --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true "$@"
}

# Instructions inside Run() with `reps` measured operations, beside the one that checks the
# outcome first.
instructions() {
  local name=$1 reps=$2 out=$3
  LD_LIBRARY_PATH=$(native_path) valgrind --tool=callgrind --collect-atstart=no \
    --toggle-collect='kv::bench::*::Run()' --callgrind-out-file="$out/cg" \
    "$native_dir/bench/kv-bench-timer" run --min-time 0 --repetitions "$reps" --case "$name" \
    >/dev/null 2>"$out/log" || { cat "$out/log" >&2; return 1; }
  grep -m1 '^summary:' "$out/cg" | awk '{print $2}'
}

# The difference between 3 and 1 measured operations, halved: the first operation's lazy
# binding and first-use costs stay out.
cmd_callgrind() {
  command -v valgrind >/dev/null || { echo "bench.sh: valgrind: not installed" >&2; exit 1; }
  build_native
  local out
  out=$(mktemp -d)
  printf '%-34s %16s\n' case "instructions/op"
  run_timer_native list | grep -e "${1:-}" | while read -r name; do
    local one three
    one=$(instructions "$name" 1 "$out") || exit 1
    three=$(instructions "$name" 3 "$out") || exit 1
    printf '%-34s %16d\n' "$name" $(((three - one) / 2))
  done
  rm -rf "$out"
}

cmd_compare() {
  build_native
  build_windows
  local so dll
  so=$(mktemp)
  dll=$(mktemp)
  echo "== the .so" >&2
  run_timer_native run "$@" | tee "$so" >&2
  echo "== the DLL under Wine" >&2
  run_timer_windows run "$@" | tee "$dll" >&2
  echo
  awk 'NR == FNR { if (FNR > 1) { so[$1] = $2; soa[$1] = $4 } next }
       FNR == 1 { printf "%-34s %12s %12s %8s %10s %10s\n", "case", ".so ns/op", "DLL ns/op",
                  "DLL/.so", ".so allocs", "DLL allocs"; next }
       ($1 in so) { printf "%-34s %12.0f %12.0f %8.2f %10s %10s\n", $1, so[$1], $2,
                    $2 / so[$1], soa[$1], $4 }' "$so" "$dll"
  rm -f "$so" "$dll"
}

case "${1:-}" in
  native) shift; cmd_native "$@" ;;
  callgrind) shift; cmd_callgrind "$@" ;;
  compare) shift; cmd_compare "$@" ;;
  -h | --help | help) usage ;;
  *) usage >&2; exit 2 ;;
esac
