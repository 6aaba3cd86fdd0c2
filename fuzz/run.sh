#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/ and runs
# each for a while, starting from its committed corpus. New inputs go to build-fuzz/work/<name>/,
# findings to build-fuzz/findings/<name>-crash-*. Exit status 1 when any target found something.
#   fuzz/run.sh [SECONDS per target, default 180] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
shift || true
build="${TILL_FUZZ_BUILD:-build-fuzz}"
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=($(sed -n 's/^till_fuzz_target(\([a-z_0-9]*\).*/\1/p' fuzz/CMakeLists.txt))
fi
bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DTILL_FUZZ=ON -DTILL_BUILD_TESTS=OFF \
  -DTILL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/findings"
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$build/work/$t"
  echo "fuzz: $t for ${seconds}s"
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/fuzz/fuzz_$t" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" "$build/work/$t" "fuzz/corpus/$t" \
      >"$build/work/$t.log" 2>&1; then
    echo "fuzz: $t FOUND a problem, see $build/work/$t.log and $build/findings/" >&2
    failed=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/work/$t.log" | sed "s/^/  /" || true
done
exit "$failed"
