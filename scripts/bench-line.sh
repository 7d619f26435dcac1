#!/usr/bin/env bash
# The line benchmark: the host program against the simulated line's limit and against a
# fixed-sleep poller (see BENCHMARKS.md). Takes about a minute.
#   scripts/bench-line.sh [--reads N] [--scans N] [--sleep MS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j8 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard inverter-sim inverter-host line-bench \
  >/dev/null
build=build/native
exec $build/tools/line-bench/line-bench --simulator $build/tools/inverter-sim/inverter-sim \
  --host $build/tools/inverter-host/inverter-host --driver $build/libKorvadine.so \
  --host-libs $build/hostlibs "$@"
