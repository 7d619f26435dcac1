#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need, and for the Windows tests the locale
# zh_CN.GBK (Wine's code page 936). As root it runs apt-get and locale-gen; otherwise it prints
# what to run and stops. Usage: install-deps.sh [native|all]
set -euo pipefail
scope=${1:-all}

native_pkgs=(cmake g++ make libgtest-dev libgmock-dev googletest clang libclang-rt-14-dev clang-tidy
  python3 libbenchmark-dev valgrind libtomlplusplus-dev libncurses-dev tmux libmodbus-dev
  libmosquitto-dev mosquitto mosquitto-clients mbpoll python3-pymodbus nlohmann-json3-dev
  libcpp-httplib-dev libjs-dygraphs chromium)
windows_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine
  wine32:i386 locales)
windows_locale=zh_CN.GBK

missing=()
need() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' || missing+=("$1"); }
has_locale() { locale -a 2>/dev/null | grep -qix "${windows_locale/./\\.}"; }
for p in "${native_pkgs[@]}"; do need "$p"; done
needs_i386=0
needs_locale=0
if [ "$scope" = all ]; then
  for p in "${windows_pkgs[@]}"; do need "$p"; done
  dpkg --print-foreign-architectures | grep -qx i386 || needs_i386=1
  has_locale || needs_locale=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $needs_locale -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages or locales. Run as root:" >&2
  [ $needs_i386 -eq 1 ] && echo "  dpkg --add-architecture i386" >&2
  [ ${#missing[@]} -gt 0 ] && echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  [ $needs_locale -eq 1 ] && echo "  localedef -i zh_CN -f GBK $windows_locale" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  [ $needs_i386 -eq 1 ] && dpkg --add-architecture i386
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
if [ $needs_locale -eq 1 ]; then
  # Enabled in locale.gen, so that a later locale-gen keeps it.
  sed -i "s/^# *\\($windows_locale GBK\\)\$/\\1/" /etc/locale.gen
  grep -qx "$windows_locale GBK" /etc/locale.gen || echo "$windows_locale GBK" >>/etc/locale.gen
  locale-gen
  has_locale || localedef -i zh_CN -f GBK "$windows_locale"
fi
