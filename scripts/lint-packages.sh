#!/usr/bin/env bash
# Builds the Debian packages (scripts/package.sh) and checks them with lintian; fails on any
# error. Warnings and notes are shown but do not fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package.sh
if ! dpkg-query -W -f='${Status}' lintian 2>/dev/null | grep -q 'install ok installed'; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "lint-packages: installing lintian" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends lintian >/dev/null
fi
# Running as root is what the machines here do; lintian only warns about it.
lintian --fail-on error --allow-root --info build-pkg/*.deb
echo "lintian: no errors in $(ls build-pkg/*.deb | wc -l) packages"
