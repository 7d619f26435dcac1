#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over the driver and the host-side libraries, as the
# given builds compile them, and fails on any finding. A native build must be built with clang
# (the asan preset); the Windows build's MinGW commands are handed to clang with the MinGW target.
# It also fails when the list of functions no exception may leave (in .clang-tidy) lacks an
# export or an interface method of the tree.
#
# Usage: scripts/clang-tidy.sh BUILD_DIR...
#   scripts/clang-tidy.sh build/asan
#   scripts/clang-tidy.sh build/asan build/windows
set -euo pipefail
cd "$(dirname "$0")/.."
program=clang-tidy.sh
sources='(base|platform|line|host|model|event|wizard|entry|hostlibs)/'
jobs=${KV_JOBS:-$(nproc)}

if [ $# -eq 0 ] || [ "$1" = --help ]; then
  sed -n '2,10s/^# \{0,1\}//p' "$0"
  [ $# -eq 0 ] && exit 2 || exit 0
fi

# Every export and every interface method must be listed as a function that does not throw.
required=$({
  grep -v '^#' entry/exports.txt
  grep -rhE --include='*.h' --include='*.cpp' '^ *KV_EXPORT ' \
    base platform host model event wizard entry hostlibs |
    sed -nE 's/^[^(]*\b([A-Za-z_][A-Za-z0-9_]*)\(.*/\1/p'
  grep -rhoE --include='*.h' 'virtual [^(]*KV_CALL [A-Za-z_][A-Za-z0-9_]*' host hostlibs | awk '{print $NF}'
} | grep -vE '^(Reserved[0-9]+)?$' | sort -u)
listed=$(sed -nE "s/^ *value: *'([A-Za-z0-9_,]*)' *\$/\1/p" .clang-tidy |
  awk 'length > 200' | tr ',' '\n' | sort -u)
missing=$(comm -23 <(echo "$required") <(echo "$listed"))
if [ -n "$missing" ]; then
  echo "$program: .clang-tidy: bugprone-exception-escape.FunctionsThatShouldNotThrow lacks:" \
    $missing >&2
  exit 1
fi

# The compile commands of one build, as clang reads them, in a folder of their own.
prepare_database() {
  local build=$1 out=$2
  python3 - "$build/compile_commands.json" "$out/compile_commands.json" <<'EOF'
import json, re, sys
entries = json.load(open(sys.argv[1]))
mingw = "/usr/lib/gcc/i686-w64-mingw32/12-posix/include/c++"
for entry in entries:
    command = entry["command"]
    if "mingw32-g++" in command.split()[0]:
        clang = ["clang++", "--target=i686-w64-mingw32",
                 "-isystem", mingw, "-isystem", mingw + "/i686-w64-mingw32",
                 "-isystem", mingw + "/backward"]
        words = command.split()
        words = clang + [w for w in words[1:] if w != "-fno-keep-inline-dllexport"]
        entry["command"] = " ".join(words)
json.dump(entries, open(sys.argv[2], "w"))
EOF
}

status=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for build in "$@"; do
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "$program: $build: no compile_commands.json (configure it first)" >&2
    exit 2
  fi
  database=$scratch/$(basename "$build")
  mkdir -p "$database"
  prepare_database "$build" "$database"
  python3 -c '
import json, re, sys
for entry in json.load(open(sys.argv[1])):
    if re.search(sys.argv[2], entry["file"]): print(entry["file"])
' "$database/compile_commands.json" "^$PWD/$sources" | sort -u >"$database/files"
  count=$(wc -l <"$database/files")
  echo "clang-tidy: $count files of $build"
  # Each run's report is printed whole, without clang-tidy's count of the warnings it hid.
  if ! xargs -P "$jobs" -n 2 sh -c 'report=$(clang-tidy -p "$0" --quiet "$@" 2>&1); status=$?
      [ -z "$report" ] || printf "%s\n" "$report" | grep -vE "^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$"
      exit $status' "$database" <"$database/files"; then
    status=1
  fi
done
[ $status -eq 0 ] || echo "$program: findings above" >&2
exit $status
