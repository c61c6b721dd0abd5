#!/usr/bin/env bash
# Checks a Debian package with lintian and fails on any error it reports (warnings are shown).
# Installs lintian when it is missing. Usage: scripts/package_lint.sh FILE.deb
set -euo pipefail
deb="$1"
if ! command -v lintian >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "installing lintian…" >&2
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian >&2
fi
# --fail-on error: the exit status is non-zero for errors only; the report goes to standard error
# so that standard output keeps only the package's name for the callers.
lintian --fail-on error --tag-display-limit 0 "$deb" >&2
