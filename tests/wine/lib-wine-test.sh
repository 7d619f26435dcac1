#!/usr/bin/env bash
# What the Windows end-to-end scripts share: their options, read into shell variables, the skip
# (exit 77) when the native simulator they run against has not been built, and the failure
# report.
# shellcheck disable=SC2034  # the variables are the sourcing script's

# wine_test_options NAME ARGS...: --prefix, --simulator, --program, --driver, --host-libs and
# --config into prefix, simulator, program, driver, host_libs and config.
wine_test_options() {
  local name=$1
  wine_test_name=$name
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

# fail MESSAGE: the message, then the host program's and the simulator's output of the scratch
# folder $work where there is any, and exit 1.
fail() {
  echo "$wine_test_name: $*" >&2
  echo "--- host program output" >&2
  cat "$work/host.out" >&2 || true
  [ ! -e "$work/host.err" ] || cat "$work/host.err" >&2
  if [ -e "$work/sim.out" ]; then
    echo "--- simulator output" >&2
    cat "$work/sim.out" >&2
  fi
  exit 1
}
