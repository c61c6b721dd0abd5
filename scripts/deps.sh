#!/usr/bin/env bash
# Installs the Debian packages that are missing: `deps.sh run` only what building and running the
# program needs, `deps.sh` (or `deps.sh all`) also what the tests, benchmarks and fuzzing need.
set -euo pipefail
run_packages=(
  cmake g++ make ninja-build pkg-config
  libpng-dev zlib1g-dev
  console-data
  libsdl2-dev libx11-dev
  libcairo2-dev libcups2-dev fonts-dejavu-core
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libmuparser-dev
  clang libclang-rt-14-dev
  tmux
  cups printer-driver-cups-pdf poppler-utils
  xvfb xterm kitty xdotool x11-apps imagemagick xfonts-base
  emscripten node-acorn
  chromium chromium-driver python3-selenium
  dpkg-dev lintian
)
case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}…"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
