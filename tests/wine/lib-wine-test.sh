#!/usr/bin/env bash
# What the Windows end-to-end scripts share: their options, read into shell variables, and the
# skip (exit 77) when the native simulator they run against has not been built.
# shellcheck disable=SC2034  # the variables are the sourcing script's

# wine_test_options NAME ARGS...: --prefix, --simulator, --program, --driver, --host-libs and
# --config into prefix, simulator, program, driver, host_libs and config.
wine_test_options() {
  local name=$1
  shift
  while [ $# -gt 0 ]; do
    case "$1" in
      --prefix) prefix=$2 ;;
      --simulator) simulator=$2 ;;
      --program) program=$2 ;;
      --driver) driver=$2 ;;
      --host-libs) host_libs=$2 ;;
      --config) config=$2 ;;
      *) echo "$name: unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
  done
  if [ ! -x "${simulator:-}" ]; then
    echo "$name: no native simulator at ${simulator:-?}; build the native preset first" >&2
    exit 77
  fi
}
