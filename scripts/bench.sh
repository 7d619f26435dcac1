#!/usr/bin/env bash
# Builds the Release benchmarks and runs them. Other builds may share the machine, so figures
# are medians of repetitions; callgrind's instruction counts do not depend on the load.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'TEXT'
usage: scripts/bench.sh native [GOOGLE-BENCHMARK-OPTIONS...]
       scripts/bench.sh callgrind [FILTER]
       scripts/bench.sh compare [--rounds R] [TIMER-OPTIONS...]
       scripts/bench.sh profile CASE

  native     Google Benchmark over the native library (build/bench), 9 repetitions, medians
  callgrind  instructions per operation of each case, from callgrind (needs valgrind); they
             do not depend on the machine's load
  compare    the DLL under Wine (build/bench-windows) and the .so timed in interleaved rounds:
             a .so process, then a DLL process, R times (default 7). Per case and build the
             median across the rounds of each process's median, the spread (lowest-highest
             across the rounds), the ratio DLL / .so of the medians and the heap blocks per
             operation. TIMER-OPTIONS go to every kv-bench-timer process (default
             --repetitions 3 --min-time 0.1); the machine's load is printed before and after.
  profile    where the DLL's time goes in one case under Wine: perf samples of the benchmark
             process (needs perf), each named after the function of the PE image or of Wine's
             DLL it fell in, by the images' symbol tables; the share of the samples per function

examples:
  scripts/bench.sh native --benchmark_filter=CheckTag
  scripts/bench.sh callgrind ChannelSetup/distinct
  scripts/bench.sh compare
  scripts/bench.sh compare --rounds 11 --filter Transaction --repetitions 5
  scripts/bench.sh profile ReadTransaction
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

# One table from the rounds' outputs: so.N and dll.N in `dir`, each kv-bench-timer's lines.
compare_table() {
  python3 - "$1" "$2" <<'PYTHON'
import statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
times = {"so": {}, "dll": {}}
blocks = {"so": {}, "dll": {}}
order = []
for build in ("so", "dll"):
    for r in range(1, rounds + 1):
        with open(f"{folder}/{build}.{r}") as lines:
            for line in list(lines)[1:]:
                fields = line.split()
                if len(fields) < 4:
                    continue
                name = fields[0]
                if name not in order:
                    order.append(name)
                times[build].setdefault(name, []).append(float(fields[1]))
                blocks[build][name] = fields[3]

def ns(value):
    if value >= 1e6:
        return f"{value / 1e6:.2f} ms"
    if value >= 1e4:
        return f"{value / 1e3:.1f} us"
    if value >= 1e3:
        return f"{value / 1e3:.2f} us"
    return f"{value:.0f} ns"

print(f"{'case':<34} {'DLL median':>11} {'DLL spread':>21} {'.so median':>11} "
      f"{'.so spread':>21} {'DLL/.so':>7} {'DLL blocks':>10} {'.so blocks':>10}")
for name in order:
    dll, so = times["dll"].get(name), times["so"].get(name)
    if not dll or not so:
        continue
    dm, sm = statistics.median(dll), statistics.median(so)
    print(f"{name:<34} {ns(dm):>11} {ns(min(dll)) + ' - ' + ns(max(dll)):>21} {ns(sm):>11} "
          f"{ns(min(so)) + ' - ' + ns(max(so)):>21} {dm / sm:>7.2f} "
          f"{blocks['dll'][name]:>10} {blocks['so'][name]:>10}")
PYTHON
}

cmd_compare() {
  local rounds=7
  if [[ ${1:-} == --rounds ]]; then
    [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "bench.sh: --rounds: not a positive number: ${2:-}" >&2; exit 2; }
    rounds=$2
    shift 2
  fi
  local options=("$@")
  ((${#options[@]})) || options=(--repetitions 3 --min-time 0.1)
  build_native
  build_windows
  local out
  out=$(mktemp -d)
  echo "== load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; $rounds rounds of: run ${options[*]}"
  for ((r = 1; r <= rounds; r++)); do
    echo "== round $r of $rounds: the .so, then the DLL under Wine" >&2
    run_timer_native run "${options[@]}" >"$out/so.$r"
    run_timer_windows run "${options[@]}" >"$out/dll.$r"
  done
  echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  compare_table "$out" "$rounds"
  rm -rf "$out"
}

# Names the sampled addresses of the benchmark process after the functions of the images, which
# Wine maps at their preferred bases; perf knows no symbols of PE images.
profile_table() {
  python3 - "$@" <<'PYTHON'
import bisect, collections, subprocess, sys
samples, images = sys.argv[1], sys.argv[2:]
functions = []
for image in images:
    listing = subprocess.run(["i686-w64-mingw32-nm", "-C", image], capture_output=True,
                             text=True).stdout
    for line in listing.splitlines():
        fields = line.split(None, 2)
        if len(fields) == 3 and fields[1] in "tT":
            functions.append((int(fields[0], 16), fields[2], image.rsplit("/", 1)[-1]))
functions.sort()
starts = [f[0] for f in functions]
counts = collections.Counter()
modules = collections.Counter()
total = 0
for line in open(samples):
    fields = line.split()
    if len(fields) != 2 or not fields[0].startswith("kv-bench"):
        continue
    total += 1
    address = int(fields[1], 16)
    at = bisect.bisect_right(starts, address) - 1
    if at < 0 or address - starts[at] > 0x20000:
        counts[("(other)", "unnamed: the kernel, the loader, Wine's Unix side")] += 1
        modules["(other)"] += 1
        continue
    counts[(functions[at][2], functions[at][1])] += 1
    modules[functions[at][2]] += 1
print(f"{total} samples of the benchmark process")
for module, n in modules.most_common():
    print(f"{100.0 * n / total:5.1f}%  {module}")
print()
for (module, name), n in counts.most_common(40):
    print(f"{100.0 * n / total:5.1f}%  {module:<20} {name[:100]}")
PYTHON
}

cmd_profile() {
  local name=${1:-}
  [[ -n $name ]] || { usage >&2; exit 2; }
  command -v perf >/dev/null || { echo "bench.sh: perf: not installed" >&2; exit 1; }
  build_windows
  local out wine_dlls=/usr/lib/i386-linux-gnu/wine/i386-windows
  out=$(mktemp -d)
  KV_WINE_PATH="$PWD/$windows_dir/standin-kernel:$PWD/$windows_dir/hostlibs:$PWD/$windows_dir" \
    perf record -F 20000 -o "$out/perf.data" -- tests/wine/run-under-wine.sh \
    --prefix "$PWD/$windows_dir/wineprefix" "$windows_dir/bench/kv-bench-timer.exe" run \
    --case "$name" --repetitions 3 --min-time 1 >"$out/log" 2>&1 || { cat "$out/log" >&2; exit 1; }
  perf script -i "$out/perf.data" -G -F comm,ip 2>/dev/null >"$out/samples"
  profile_table "$out/samples" "$windows_dir/Korvadine.dll" "$windows_dir/bench/kv-bench-timer.exe" \
    "$windows_dir/standin-kernel/Quorvane.dll" "$wine_dlls"/{ntdll,msvcrt,oleaut32,combase,kernelbase,kernel32}.dll
  rm -rf "$out"
}

case "${1:-}" in
  native) shift; cmd_native "$@" ;;
  callgrind) shift; cmd_callgrind "$@" ;;
  compare) shift; cmd_compare "$@" ;;
  profile) shift; cmd_profile "$@" ;;
  -h | --help | help) usage ;;
  *) usage >&2; exit 2 ;;
esac
