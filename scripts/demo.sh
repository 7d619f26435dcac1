#!/usr/bin/env bash
# Builds the native library and runs the main job: load it as a host does and show what it
# hands out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j"$(nproc)"
build/native/tools/korvadine-info build/native/libKorvadine.so
