#!/usr/bin/env bash
# Installs what is missing, builds Quorvelix and runs every test through CTest:
# the plain build, then all tests under AddressSanitizer + UBSan, then the
# threaded subsystems under ThreadSanitizer. GUI tests run under Xvfb.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
quorvelix_install_packages "${QUORVELIX_PACKAGES[@]}"
cd "$QUORVELIX_ROOT"

run_ctest() {
  local dir=$1; shift
  (cd "$dir" && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure "$@")
}

echo "== plain build"
quorvelix_build build
run_ctest build -j 2

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
quorvelix_build build-asan -DQUORVELIX_SANITIZE=address -DQUORVELIX_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest build-asan -j 2

echo "== ThreadSanitizer"
quorvelix_build build-tsan -DQUORVELIX_SANITIZE=thread -DQUORVELIX_BUILD_BENCH=OFF
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$QUORVELIX_ROOT/tools/tsan.supp" run_ctest build-tsan -L tsan
