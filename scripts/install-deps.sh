#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need. As root it runs apt-get; otherwise it
# prints the apt-get line and stops. Usage: install-deps.sh [native|all]
set -euo pipefail
scope=${1:-all}

native_pkgs=(cmake g++ make libgtest-dev libgmock-dev googletest clang-14 libclang-rt-14-dev)
windows_pkgs=(g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32 locales)

missing=()
need() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' || missing+=("$1"); }
for p in "${native_pkgs[@]}"; do need "$p"; done
needs_i386=0
if [ "$scope" = all ]; then
  for p in "${windows_pkgs[@]}"; do need "$p"; done
  dpkg --print-foreign-architectures | grep -qx i386 || needs_i386=1
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  [ $needs_i386 -eq 1 ] && echo "  dpkg --add-architecture i386" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
[ $needs_i386 -eq 1 ] && dpkg --add-architecture i386
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
