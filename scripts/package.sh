#!/usr/bin/env bash
# Builds the Debian package: a release build of the three programs in build-deb/ (or $1), then
# `cpack -G DEB` there, and checks it with lintian (scripts/package_lint.sh: any error fails).
# Prints the .deb's path; install it with `sudo apt-get install ./FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-deb}"
scripts/deps.sh run
command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-shlibdeps is missing (package dpkg-dev)" >&2; exit 1; }
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKURVANA_TESTS=OFF -DKURVANA_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"
(cd "$dir" && cpack -G DEB >/dev/null)
deb="$(ls "$dir"/kurvana_*.deb)"
scripts/package_lint.sh "$deb"
echo "$deb"
