#!/usr/bin/env bash
# The server's tests once more, built with ThreadSanitizer (in build-tsan/): the line, the
# request handling, the shell and the integration tests, which run tillhubd and ecrsim as
# processes built the same way. Slower than scripts/test.sh; not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath -m "${TILL_TSAN_BUILD:-build-tsan}")"
bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DTILL_TSAN=ON -DTILL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target test_line test_requests test_shell test_integration tillhubd ecrsim
# An exception that crosses threads (Reactor::Invoke hands one back through a future) is
# reference-counted inside libstdc++, which is not instrumented: TSan cannot see that count
# order the last release after the catching thread's reads.
suppressions="$build/tsan.supp"
echo 'race:std::__exception_ptr::exception_ptr::_M_release' >"$suppressions"
# halt_on_error makes a race fail its test instead of scrolling past in the output. Programs
# not built here (their placeholders end in _NOT_BUILT) and the corpus replays are left out.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$suppressions ${TSAN_OPTIONS:-}" \
  ctest --test-dir "$build" --output-on-failure --timeout 900 --parallel "$(nproc)" \
  -E '_NOT_BUILT|^fuzz_corpus_' "$@"
