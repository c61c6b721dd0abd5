#!/usr/bin/env bash
# Starts the program in this terminal, in the folder it is called from (the printer file, the
# option file and the function files belong there). Installs what building and running need and
# builds only the program, quietly: one line, or the build's output when it fails. Options pass
# through to kurvana.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
"$root/scripts/deps.sh" run
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
echo "building kurvana…"
# A build folder of its own making (no tests, no benchmarks: their packages may be missing), or
# the one scripts/test.sh made: either way only the program is built here.
if [ ! -f "$build/CMakeCache.txt" ]; then
  if ! cmake -S "$root" -B "$build" -DKURVANA_TESTS=OFF -DKURVANA_BENCH=OFF >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
fi
if ! cmake --build "$build" --target kurvana -j"$(nproc)" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$build/bin/kurvana" "$@"
