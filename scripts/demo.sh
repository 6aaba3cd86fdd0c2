#!/usr/bin/env bash
# The main job on a simulated line: ecrsim plays a few selling ECRs on a pseudo-terminal,
# tillhubd serves that line, and a short client session takes SET 1 and prints what the ECRs
# report. Everything lives in a temporary home; Ctrl+C ends it all.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
home=$(mktemp -d /tmp/tillhub-demo.XXXXXX)
port=${TILL_DEMO_PORT:-4999}
ecrs=1,2,3
pids=()
cleanup() {
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  echo "demo: the log and settings stay in $home"
}
trap cleanup EXIT INT TERM

shop_args=()
if "$bin/ecrsim" --help | grep -q -- --shop; then shop_args=(--shop); fi
"$bin/ecrsim" --ecrs "$ecrs" --link "$home/line" "${shop_args[@]}" &
pids+=($!)
for _ in $(seq 50); do [ -e "$home/line" ] && break; sleep 0.1; done

"$bin/tillhubd" --home "$home" --device "$home/line" --tcp-port "$port" &
pids+=($!)
touch "$home/tillhubd.log"
tail -n +1 -f "$home/tillhubd.log" | sed -u 's/^/log: /' &
pids+=($!)

echo "demo: tillhubd serves ECRs $ecrs on TCP port $port (home $home); Ctrl+C ends the demo"

# Tillprog without a window: the model list, then ECR 1's operators read into a CSV file.
if [ -x "$bin/tillprog-cli" ]; then
  for _ in $(seq 50); do grep -q "started on" "$home/tillhubd.log" 2>/dev/null && break; sleep 0.1; done
  cli=("$bin/tillprog-cli" --home "$home" --model KL-200 --server "127.0.0.1:$port" --ecr 1)
  echo "demo: tillprog-cli models (the first two of 19)"
  "${cli[@]}" models > "$home/models.txt"
  sed -n '1,/^ 3 /p' "$home/models.txt" | sed '$d'
  echo "demo: tillprog-cli --model KL-200 --ecr 1 operators read -o $home/operators.csv"
  if "${cli[@]}" operators read -o "$home/operators.csv"; then
    head -n 6 "$home/operators.csv"
  fi
fi
# With a display, the desktop tool too, set up for this server (its settings in $home/gui).
if [ -n "${DISPLAY:-}" ] && [ -x "$bin/tillprog" ]; then
  mkdir -p "$home/gui"
  printf '[SETTINGS]\r\nServerIP=127.0.0.1\r\nServerPort=%s\r\nEcrLogNo=1\r\nEcrModel=KL-200\r\n' "$port" \
    > "$home/gui/tillprog.INI"
  echo "demo: tillprog --home $home/gui (KL-200, ECR 1 on this server)"
  "$bin/tillprog" --home "$home/gui" &
  pids+=($!)
fi
/usr/bin/python3 scripts/demo_client.py "$port" "$ecrs" &
pids+=($!)
wait "${pids[1]}"
