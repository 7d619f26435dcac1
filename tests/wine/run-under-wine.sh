#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, in the Wine prefix of the build tree.
#   run-under-wine.sh --prefix DIR --init            creates the prefix once, before the tests
#   run-under-wine.sh --prefix DIR PROGRAM [ARGS...] runs PROGRAM; its exit code is the result
#   run-under-wine.sh --prefix DIR --port COM1=/dev/pts/3 PROGRAM ...
#                                                    maps the prefix's COM1 to a serial device
#                                                    first (stops the prefix's running programs)
# KV_WINE_PATH: ':'-separated folders put on the DLL search path (WINEPATH).
# KV_WINE_TIMEOUT: seconds after which the program is killed (default 300).
set -euo pipefail

prefix=
init=0
ports=()
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --init) init=1; shift ;;
    --port) ports+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ -z "$prefix" ]; then
  echo "run-under-wine.sh: --prefix DIR is required" >&2
  exit 2
fi

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
# Code page 936 for the ANSI conversions.
export LC_ALL=zh_CN.GBK
# No debugger, so that a crash fails the run instead of waiting; no Mono or Gecko set-up; no
# HID bus driver, whose device thread polls every millisecond (3% of a core) for devices the
# programs never use.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winebus.sys=d"
unset DISPLAY WAYLAND_DISPLAY

if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.gbk'; then
  echo "run-under-wine.sh: locale zh_CN.GBK is missing; run scripts/install-deps.sh all" >&2
fi

if [ $init -eq 1 ]; then
  # A prefix is made once; the marker says its creation went through.
  [ -f "$prefix/.kv-ready" ] && exit 0
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  timeout -k 10 "${KV_WINE_TIMEOUT:-600}" wineboot --init
  wineserver -w
  touch "$prefix/.kv-ready"
  exit 0
fi

if [ $# -eq 0 ]; then
  echo "run-under-wine.sh: no program given" >&2
  exit 2
fi
if [ ! -f "$prefix/.kv-ready" ]; then
  echo "run-under-wine.sh: no Wine prefix in $prefix; run with --init first" >&2
  exit 2
fi

# A COM port reaches a Unix device through the prefix's Ports key; the wine server reads the key
# when it starts, so it is stopped first.
for port in "${ports[@]}"; do
  name=${port%%=*}
  device=${port#*=}
  if [ -z "$name" ] || [ "$name" = "$port" ] || [ -z "$device" ]; then
    echo "run-under-wine.sh: --port $port: expected NAME=DEVICE, e.g. COM1=/dev/pts/3" >&2
    exit 2
  fi
  timeout -k 10 120 wine reg add 'HKLM\Software\Wine\Ports' /v "$name" /d "$device" /f >/dev/null
done
if [ ${#ports[@]} -gt 0 ]; then
  wineserver -k 2>/dev/null || true
  wineserver -w
  # Started apart, so that the server that outlives the program keeps none of our output open.
  wineserver </dev/null >/dev/null 2>&1
fi

# Unix folders as seen through Wine's drive Z:, which maps the root.
winepath=
IFS=: read -r -a folders <<<"${KV_WINE_PATH:-}"
for folder in "${folders[@]}"; do
  [ -n "$folder" ] && winepath+="Z:${folder//\//\\};"
done
export WINEPATH=$winepath

# A run that hangs (a normal one takes seconds) is killed and, once, started again: a stuck
# Wine start-up must not fail the suite, while a program that fails still fails.
limit=${KV_WINE_TIMEOUT:-300}
for attempt in 1 2; do
  status=0
  timeout -k 10 "$limit" wine "$@" || status=$?
  if [ $status -ne 124 ] && [ $status -ne 137 ]; then
    exit $status
  fi
  echo "run-under-wine.sh: $1 did not finish within ${limit}s (attempt $attempt)" >&2
  wineserver -k 2>/dev/null || true
done
exit $status
