#!/usr/bin/env bash
# Starts the program in this terminal, in the folder it is called from (the printer file, the
# option file and the function files belong there). Installs what building and running need and
# builds only the program, showing one line that counts the files built, or the build's output
# when it fails. Options pass through to kurvana.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
"$root/scripts/deps.sh" run
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

# The one progress line: rewritten in place on a terminal, printed once at the end elsewhere.
status() {
  if [ -t 1 ]; then printf '\r\033[Kbuilding kurvana… %s' "$1"; fi
}

# Reads the build's output into the log and counts the files: Ninja says "[built/to build]" on
# every line; Make says nothing of the kind, so its files to build are counted beforehand from a
# dry run and each "Building"/"Linking" line is one built.
count_build() {
  local total="$1" built=0 line
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      built="${BASH_REMATCH[1]}" total="${BASH_REMATCH[2]}"
    elif [[ "$line" == *"Building CXX object"* || "$line" == *"Linking CXX"* ]]; then
      built=$((built + 1))
    else
      continue
    fi
    [ "$built" -le "$total" ] || total="$built"
    status "$built of $total files"
  done
}

status "configuring"
# A build folder of its own making (no tests, no benchmarks: their packages may be missing), or
# the one scripts/test.sh made: either way only the program is built here.
if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  if ! cmake -S "$root" -B "$build" "${generator[@]}" -DKURVANA_TESTS=OFF -DKURVANA_BENCH=OFF >"$log" 2>&1; then
    [ -t 1 ] && echo
    cat "$log" >&2
    exit 1
  fi
fi
total=0
if [ ! -f "$build/build.ninja" ]; then
  total="$(cmake --build "$build" --target kurvana -- -n 2>/dev/null | grep -cE 'Building CXX object|Linking CXX' || true)"
fi
status "0 of $total files"
export NINJA_STATUS="[%f/%t] "
if ! cmake --build "$build" --target kurvana -j"$(nproc)" 2>&1 | count_build "$total"; then
  [ -t 1 ] && echo
  cat "$log" >&2
  exit 1
fi
if [ -t 1 ]; then printf '\r\033[K'; else echo "built kurvana"; fi
rm -f "$log"
trap - EXIT
exec "$build/bin/kurvana" "$@"
