#!/usr/bin/env bash
# Builds everything (installing what is missing), the web site the browser tests load included,
# and runs the whole test suite. In a terminal the passing tests show as one progress line that
# fits its width; failures, their output and the summary print in full.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh all
# The site first: the configure step adds the browser tests (WebBrowser.*) only when it exists.
scripts/web.sh >/dev/null
scripts/build.sh build
if [ ! -t 1 ]; then
  exec ctest --test-dir build --output-on-failure -j"$(nproc)"
fi
columns="$(tput cols 2>/dev/null || echo 80)"
ctest --test-dir build --output-on-failure -j"$(nproc)" | awk -v columns="$columns" '
  /^ *Start +[0-9]+: / { next }
  /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: .* Passed / {
    split($1, n, "/")
    line = sprintf("[%d/%d] %s", n[1], n[2], $4)
    printf "\r\033[K%s", substr(line, 1, columns - 1)
    fflush()
    shown = 1
    next
  }
  {
    if (shown) printf "\r\033[K"
    shown = 0
    print
    fflush()
  }
  END { if (shown) printf "\r\033[K" }
'
