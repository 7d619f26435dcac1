#!/usr/bin/env bash
# The soak (a benchmark, not part of the test command): builds the native build and runs kv_soak,
# the driver and its kernel polling two paced simulated inverters with faults injected, for 10
# minutes unless told otherwise. Its figures go to BENCHMARKS.md by hand.
#
# Usage: scripts/soak.sh [kv_soak options]
#   scripts/soak.sh                        10 minutes, 1% faults
#   scripts/soak.sh --minutes 1 --seed 3   a short run
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --help ]; then
  sed -n '2,8s/^# \{0,1\}//p' "$0"
  exit 0
fi
scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j"${KV_JOBS:-$(nproc)}" --target kv_soak
LD_LIBRARY_PATH=$PWD/build/native/hostlibs:$PWD/build/native \
  build/native/tests/soak/kv_soak run "$@"
