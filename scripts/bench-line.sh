#!/usr/bin/env bash
# The line benchmark: the host program against the simulated line's limit and against a
# fixed-sleep poller (see BENCHMARKS.md). Takes about a minute.
#   scripts/bench-line.sh [--reads N] [--scans N] [--sleep MS]
#   scripts/bench-line.sh --windows [...]   the Windows host program, driver and kernel under
#                                           Wine, COM1 of a Wine prefix mapped to the simulator
set -euo pipefail
cd "$(dirname "$0")/.."
windows=0
if [ "${1:-}" = "--windows" ]; then
  windows=1
  shift
fi
scripts/install-deps.sh $([ $windows -eq 1 ] && echo all || echo native)
cmake --preset native >/dev/null
cmake --build --preset native -j6 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard inverter-sim inverter-host line-bench \
  >/dev/null
build=build/native
if [ $windows -eq 0 ]; then
  exec $build/tools/line-bench/line-bench --simulator $build/tools/inverter-sim/inverter-sim \
    --host $build/tools/inverter-host/inverter-host --driver $build/libKorvadine.so \
    --host-libs $build/hostlibs "$@"
fi
cmake --preset windows >/dev/null
cmake --build --preset windows -j6 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard kv_hostlib_borlndmm inverter-host \
  >/dev/null
windows_build=build/windows
prefix=$(pwd)/$windows_build/wineprefix-bench
tests/wine/run-under-wine.sh --prefix "$prefix" --init
exec $build/tools/line-bench/line-bench --simulator $build/tools/inverter-sim/inverter-sim \
  --host $windows_build/tools/inverter-host/inverter-host.exe \
  --driver $windows_build/Korvadine.dll --host-libs $windows_build/hostlibs \
  --wine-prefix "$prefix" --wine-runner tests/wine/run-under-wine.sh "$@"
