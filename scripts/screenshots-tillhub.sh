#!/usr/bin/env bash
# Pictures of tillhub for review: ecrsim plays a few selling ECRs on a pseudo-terminal, tillhub
# serves that line on Qt's offscreen platform (no display needed; with no tray there it shows its
# small window), a client takes SET 1 of the ECRs, and tillhub's
# hidden --screenshots option saves the menus, the status window with the served ECRs and each
# dialog as PNG files into the folder given (default /tmp/tillhub-shots): English there, and
# Bulgarian in its subfolder bg/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-/tmp/tillhub-shots}")
bin=${TILL_BIN_DIR:-build/bin}
[ -x "$bin/tillhub" ] || { echo "screenshots: $bin/tillhub is not built" >&2; exit 1; }
home=$(mktemp -d /tmp/tillhub-shots-home.XXXXXX)
ecrs=1,2,3
pids=()
cleanup() {
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT INT TERM
# The language choice of this run stays in the temporary home, not in the user's settings.
export XDG_CONFIG_HOME="$home/config"

"$bin/ecrsim" --ecrs "$ecrs" --link "$home/line" --shop --shop-interval 500 >/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -e "$home/line" ] && break; sleep 0.1; done

# shoot LANG FOLDER: one tillhub run; the client connects once tillhub listens, and tillhub
# waits for served ECRs before its pictures.
shoot() {
  local lang=$1 dir=$2 port=$((20000 + RANDOM % 20000)) client
  mkdir -p "$dir"
  ( for _ in $(seq 100); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
      sleep 0.2
    done
    exec /usr/bin/python3 scripts/demo_client.py "$port" "$ecrs" >/dev/null 2>&1 ) &
  client=$!
  pids+=("$client")
  LANG=$lang LC_ALL= LC_MESSAGES= LANGUAGE= QT_QPA_PLATFORM=offscreen \
    "$bin/tillhub" --home "$home" --device "$home/line" --tcp-port "$port" --screenshots "$dir" \
    2> >(grep -v -e 'XDG_RUNTIME_DIR' -e 'propagateSizeHints' -e 'This plugin does not support' >&2)
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  echo "screenshots: $(ls "$dir"/*.png | wc -l) pictures in $dir"
}

shoot en_US.UTF-8 "$out"
shoot bg_BG.UTF-8 "$out/bg"
