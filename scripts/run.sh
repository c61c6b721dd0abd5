#!/usr/bin/env bash
# Sets everything up, builds, and starts the program in this terminal (host options pass through).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
exec build/bin/kurvana "$@"
