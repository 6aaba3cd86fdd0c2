#!/usr/bin/env bash
# The long load and fault test: tillhubd with selling simulated ECRs, a sales client, SET 5
# command clients, listeners, clients that come and go, never read or send garbage, the port
# lost and found, SIGTERM mid-run. The test suite runs the same test in a short version.
#   scripts/load-test.sh [--ecrs N] [--clients N] [--listeners N] [--port-losses N] [--seconds N]
# Defaults: 20 ECRs, 400 clients, 50 listeners, 3 port losses, 60 s of client churn.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath -m "${TILL_LOAD_BUILD:-build}")"
export TILL_LOAD_ECRS=20 TILL_LOAD_CLIENTS=400 TILL_LOAD_LISTENERS=50 TILL_LOAD_PORT_LOSSES=3 \
  TILL_LOAD_SECONDS=60
while (($#)); do
  case "$1" in
    --ecrs) TILL_LOAD_ECRS="$2" ;;
    --clients) TILL_LOAD_CLIENTS="$2" ;;
    --listeners) TILL_LOAD_LISTENERS="$2" ;;
    --port-losses) TILL_LOAD_PORT_LOSSES="$2" ;;
    --seconds) TILL_LOAD_SECONDS="$2" ;;
    *) echo "usage: $0 [--ecrs N] [--clients N] [--listeners N] [--port-losses N] [--seconds N]" >&2; exit 2 ;;
  esac
  shift 2
done
bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target test_integration tillhubd ecrsim
TILL_BIN_DIR="$build/bin" "$build/tests/test_integration" --gtest_filter='LoadFault.*'
