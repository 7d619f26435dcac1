#!/usr/bin/env bash
# The soak (a benchmark, not part of the test command): builds the native build and runs kv_soak,
# the driver and its kernel polling 4 lines of paced simulated inverters at once (2 over
# pseudo-terminals, 1 over TCP whose server is restarted, 1 with an echoing adapter) with 5% of
# faults, an inverter reset every 3 minutes and writes, for 30 minutes unless told otherwise. Its
# figures go to BENCHMARKS.md by hand.
#
# Usage: scripts/soak.sh [kv_soak options]
#   scripts/soak.sh                        30 minutes, 4 lines, 5% faults
#   scripts/soak.sh --minutes 1 --seed 3   a short run
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --help ]; then
  sed -n '2,10s/^# \{0,1\}//p' "$0"
  exit 0
fi
scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j"${KV_JOBS:-6}" --target kv_soak
LD_LIBRARY_PATH=$PWD/build/native/hostlibs:$PWD/build/native \
  build/native/tests/soak/kv_soak run "$@"
