#!/usr/bin/env bash
# Configures and builds into build/ (or $1), after installing what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
scripts/deps.sh
cmake -S . -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
