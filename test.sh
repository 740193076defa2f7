#!/usr/bin/env bash
# Installs what is missing, builds Quorvelix and runs every test through CTest:
# the plain build, then all tests under AddressSanitizer + UBSan, then the
# threaded subsystems under ThreadSanitizer. GUI tests run under Xvfb; CTest
# runs the test cases side by side (each case is a process of its own).
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
quorvelix_install_packages "${QUORVELIX_PACKAGES[@]}"
quorvelix_japanese_locale
cd "$QUORVELIX_ROOT"

# -noreset: by default the X server resets whenever its last client leaves, and
# a test process connecting during that reset fails to open the display.
run_ctest() {
  local dir=$1; shift
  (cd "$dir" && xvfb-run -a -s "-noreset -screen 0 1600x1200x24" ctest --output-on-failure -j "$(nproc)" "$@")
}

echo "== plain build"
quorvelix_build build
run_ctest build

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
quorvelix_build build-asan -DQUORVELIX_SANITIZE=address -DQUORVELIX_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest build-asan

echo "== ThreadSanitizer"
# Only what the threaded subsystems' tests need (the program: the start-up test runs it).
quorvelix_configure build-tsan -DQUORVELIX_SANITIZE=thread -DQUORVELIX_BUILD_BENCH=OFF
cmake --build build-tsan -j "$(nproc)" --target quorvelix test_platform test_store test_device test_display test_log test_app test_crosslayer
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$QUORVELIX_ROOT/tools/tsan.supp" run_ctest build-tsan -L tsan

# The frame reader and reply handler under libFuzzer, when clang and its runtime are here.
if command -v clang++ >/dev/null && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "== libFuzzer (frame reader and reply handler; settings-file loader)"
  CC=clang CXX=clang++ quorvelix_configure build-fuzz -DQUORVELIX_FUZZ=ON -DQUORVELIX_SANITIZE=fuzzer -DQUORVELIX_BUILD_BENCH=OFF
  cmake --build build-fuzz -j "$(nproc)" --target fuzz_FrameFuzz fuzz_SettingsFuzz
  # The first corpus folder gathers what the run finds; fuzz/corpus/<name>, when
  # there, holds the seeds kept in the repository (read only).
  for target in FrameFuzz SettingsFuzz; do
    mkdir -p "build-fuzz/corpus-$target"
    seeds=fuzz/corpus/$(echo "${target%Fuzz}" | tr '[:upper:]' '[:lower:]')
    [ -d "$seeds" ] || seeds=
    ./build-fuzz/fuzz/fuzz_$target -max_total_time=15 -print_final_stats=0 "build-fuzz/corpus-$target" $seeds 2>&1 | tail -1
  done
else
  echo "== libFuzzer skipped: clang with its fuzzer runtime is not installed"
fi
