#!/usr/bin/env bash
# Pictures of tillprog for review: the main window with a few ECR models, the logo page, the
# progress dialog in the middle of a read, the create-command-file dialog with a built set and
# the FTP browser, taken by tillprog's hidden --screenshots option under a virtual X server and
# saved as PNG files into the folder given (default /tmp/tillprog-shots): English there, Bulgarian
# in its bg/ folder. The settings of the run stay in a temporary home.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-/tmp/tillprog-shots}")
bin=${TILL_BIN_DIR:-build/bin}
[ -x "$bin/tillprog" ] || { echo "screenshots: $bin/tillprog is not built" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (scripts/setup.sh)" >&2; exit 1; }
home=$(mktemp -d /tmp/tillprog-shots-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
for lang in en_US bg_BG; do
  dir=$out
  [ "$lang" = en_US ] || dir=$out/${lang%_*}
  mkdir -p "$dir"
  rm -f "$home"/*.INI
  LANG=$lang.UTF-8 LC_ALL=$lang.UTF-8 LANGUAGE= \
    xvfb-run -a -s "-screen 0 1280x800x24" "$bin/tillprog" --home "$home" --screenshots "$dir"
  ls "$dir"/tillprog-*.png
done
