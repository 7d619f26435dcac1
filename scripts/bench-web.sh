#!/usr/bin/env bash
# The web server's load benchmark: serve polling the paced simulator, alone and with event-stream
# subscribers held open (see BENCHMARKS.md). Takes about 75 s.
#   scripts/bench-web.sh [--subscribers N] [--seconds S]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j8 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard inverter-sim inverter-host >/dev/null
build=build/native
exec python3 tests/web/sse-load.py --program $build/tools/inverter-host/inverter-host \
  --driver $build/libKorvadine.so --host-libs $build/hostlibs \
  --simulator $build/tools/inverter-sim/inverter-sim --config examples/two-inverters.toml "$@"
