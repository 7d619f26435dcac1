#!/usr/bin/env bash
# The Windows soak (a benchmark, not part of the test command): builds the native simulator and
# the Windows build, then runs scripts/soak_windows.py: inverter-host.exe, Korvadine.dll and the
# Windows kernel under Wine poll two paced simulated inverters on COM1 (mapped to the native
# simulator's pseudo-terminal) for 10 minutes with 5% faults, station 2 reset every 3 minutes
# and writes every 3 s, checked against the simulator's record. Its figures go to BENCHMARKS.md.
#
# Usage: scripts/soak-windows.sh [--minutes N] [--fault-rate P] [--seed S]
#   scripts/soak-windows.sh                 10 minutes, 5% faults
#   scripts/soak-windows.sh --minutes 1     a short run
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --help ]; then
  sed -n '2,11s/^# \{0,1\}//p' "$0"
  exit 0
fi
scripts/install-deps.sh all
cmake --preset native >/dev/null
cmake --build --preset native -j"${KV_JOBS:-6}" --target inverter-sim
cmake --preset windows >/dev/null
cmake --build --preset windows -j"${KV_JOBS:-6}" --target inverter-host Korvadine kv_hostlib_kernel
prefix=$PWD/build/windows/wineprefix-soak
tests/wine/run-under-wine.sh --prefix "$prefix" --init
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-soak-windows.XXXXXX")
echo "soak-windows.sh: the run's files go to $work" >&2
exec python3 scripts/soak_windows.py --simulator build/native/tools/inverter-sim/inverter-sim \
  --program build/windows/tools/inverter-host/inverter-host.exe \
  --driver build/windows/Korvadine.dll --host-libs build/windows/hostlibs \
  --prefix "$prefix" --runner tests/wine/run-under-wine.sh \
  --config examples/two-inverters.toml --work "$work" "$@"
