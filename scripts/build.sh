#!/usr/bin/env bash
# Configures and builds everything (program, tests, benchmarks) into build/ (or $1), after
# installing what is missing; warnings are errors. Further arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
scripts/deps.sh all
cmake -S . -B "$dir" -DKURVANA_TESTS=ON -DKURVANA_BENCH=ON -DKURVANA_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
