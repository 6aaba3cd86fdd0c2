#!/usr/bin/env bash
# Pictures of tillprog for review: the main window with a few ECR models, the progress dialog,
# the create-command-file dialog with a built set and the FTP browser, taken by tillprog's
# hidden --screenshots option under a virtual X server and saved as PNG files into the folder
# given (default /tmp/tillprog-shots). The settings of the run stay in a temporary home.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-/tmp/tillprog-shots}")
bin=${TILL_BIN_DIR:-build/bin}
[ -x "$bin/tillprog" ] || { echo "screenshots: $bin/tillprog is not built" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (scripts/setup.sh)" >&2; exit 1; }
home=$(mktemp -d /tmp/tillprog-shots-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1024x768x24" "$bin/tillprog" --home "$home" --screenshots "$out"
ls "$out"/tillprog-*.png
