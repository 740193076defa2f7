#!/usr/bin/env bash
# Installs what is missing, builds Quorvelix and runs every test through CTest:
# the plain build (run by root, as in CI, its tests run a second time as an
# ordinary user; the benchmarks are built after them, not run), then all tests
# under AddressSanitizer + UBSan, then the threaded subsystems under
# ThreadSanitizer, then the two libFuzzer targets side by side. Each stage
# builds only what it runs, and never while tests run. GUI tests run under
# Xvfb; CTest runs the test cases side by side (each case is a process of its
# own).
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

# run_ctest_as_user DIR [ctest options...]: the tests of a tree root built, run
# by an ordinary user: root reads, writes and enters past every file mode, so
# only a user meets a read-only file or a folder that cannot be entered. The
# user is the account quorvelix-test (made on the first run; a session bus
# wants its user to have one), without root's groups and capabilities; it gets
# a folder of its own for its home, its runtime folder and CTest's records
# (CTest writes them beside the CTestTestfile it starts from, which here names
# the tree), and starts its own Xvfb.
# What run_ctest_as_user opened and made, undone however the run ends (a
# failure, Ctrl-C, a kill by TERM): the ACL entries it gave folders above the
# tree, and the user's own folder.
AS_USER_UID=
AS_USER_OWN=
AS_USER_OPENED=()
undo_as_user() {
  local folder
  for folder in "${AS_USER_OPENED[@]}"; do
    setfacl -x "u:$AS_USER_UID" "$folder" 2>/dev/null || true
  done
  AS_USER_OPENED=()
  if [ -n "$AS_USER_OWN" ]; then
    rm -rf "$AS_USER_OWN"
    AS_USER_OWN=
  fi
}

run_ctest_as_user() {
  local dir=$1; shift
  local user=quorvelix-test
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  local uid gid own
  uid=$(id -u "$user")
  gid=$(id -g "$user")
  AS_USER_UID=$uid
  trap undo_as_user EXIT
  trap 'undo_as_user; exit 130' INT
  trap 'undo_as_user; exit 143' TERM
  own=$(mktemp -d /tmp/quorvelix-as-user-XXXXXX)
  AS_USER_OWN=$own
  mkdir -p "$own/home" "$own/runtime" "$own/ctest"
  echo "subdirs(\"$QUORVELIX_ROOT/$dir\")" >"$own/ctest/CTestTestfile.cmake"
  chown -R "$uid:$gid" "$own"
  chmod 700 "$own/runtime"
  # Nothing of root's session: its bus and its temporary folder are not the user's.
  local as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all
    env -u DBUS_SESSION_BUS_ADDRESS -u TMPDIR HOME="$own/home" XDG_RUNTIME_DIR="$own/runtime"
    XDG_CONFIG_HOME="$own/home/.config" XDG_CACHE_HOME="$own/home/.cache"
    XDG_DATA_HOME="$own/home/.local/share" USER="$user" LOGNAME="$user")
  # A tree behind a folder others may not enter (a clone under /root) is
  # opened to this user alone, for searching only, while the tests run; so is
  # the test programs' folder, where they run and leave their screenshots.
  # Each is listed before it is opened, so that an end at any moment undoes it.
  local folder=$QUORVELIX_ROOT
  while [ "$folder" != / ]; do
    if ! "${as_user[@]}" test -x "$folder"; then
      AS_USER_OPENED+=("$folder")
      setfacl -m "u:$uid:x" "$folder"
    fi
    folder=$(dirname "$folder")
  done
  AS_USER_OPENED+=("$QUORVELIX_ROOT/$dir/tests")
  setfacl -m "u:$uid:rwx" "$QUORVELIX_ROOT/$dir/tests"
  # CTest lists each program's cases into the tree when the program is newer
  # than its list: root does that first, as the user may not write there.
  (cd "$QUORVELIX_ROOT/$dir" && ctest -N >/dev/null)
  # Xvfb makes its socket folder only as root.
  [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
  local status=0
  (cd "$own/ctest" && "${as_user[@]}" xvfb-run -a -s "-noreset -screen 0 1600x1200x24" \
    ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
  undo_as_user
  trap - EXIT INT TERM
  return "$status"
}

# build_tests DIR [cmake options...]: the program, every test program and the
# test child, nothing else.
build_tests() {
  local dir=$1
  quorvelix_configure "$@"
  cmake --build "$dir" -j "$(nproc)" --target quorvelix quorvelix_tests
}

# stage NAME: a stage's heading, with the minutes and seconds since the start,
# so that a run's log shows where its time went.
stage() {
  echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"
}

stage "plain build"
build_tests build
run_ctest build

if [ "$(id -u)" -eq 0 ]; then
  stage "plain tests as an ordinary user"
  run_ctest_as_user build
fi

stage "benchmarks (built, not run)"
cmake --build build -j "$(nproc)"

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
build_tests build-asan -DQUORVELIX_SANITIZE=address -DQUORVELIX_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest build-asan

stage "ThreadSanitizer"
# Only what the threaded subsystems' tests need (the program: the start-up test runs it).
quorvelix_configure build-tsan -DQUORVELIX_SANITIZE=thread -DQUORVELIX_BUILD_BENCH=OFF
cmake --build build-tsan -j "$(nproc)" --target quorvelix test_platform test_store test_device test_display test_log test_export test_app test_crosslayer
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$QUORVELIX_ROOT/tools/tsan.supp" run_ctest build-tsan -L tsan

# The frame reader and reply handler under libFuzzer, when clang and its runtime are here.
if command -v clang++ >/dev/null && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  stage "libFuzzer (frame reader and reply handler; settings-file loader)"
  CC=clang CXX=clang++ quorvelix_configure build-fuzz -DQUORVELIX_FUZZ=ON -DQUORVELIX_SANITIZE=fuzzer -DQUORVELIX_BUILD_BENCH=OFF
  cmake --build build-fuzz -j "$(nproc)" --target fuzz_FrameFuzz fuzz_SettingsFuzz
  # The two run side by side, each on a core of its own. The first corpus
  # folder gathers what the run finds; fuzz/corpus/<name>, when there, holds
  # the seeds kept in the repository (read only).
  fuzz_targets=(FrameFuzz SettingsFuzz)
  fuzz_pids=()
  for target in "${fuzz_targets[@]}"; do
    mkdir -p "build-fuzz/corpus-$target"
    seeds=fuzz/corpus/$(echo "${target%Fuzz}" | tr '[:upper:]' '[:lower:]')
    [ -d "$seeds" ] || seeds=
    ./build-fuzz/fuzz/fuzz_$target -max_total_time=15 -print_final_stats=0 "build-fuzz/corpus-$target" $seeds \
      >"build-fuzz/$target.log" 2>&1 &
    fuzz_pids+=($!)
  done
  # Each one's last line, as it ends; a crash with its report.
  fuzz_status=0
  for i in "${!fuzz_targets[@]}"; do
    target=${fuzz_targets[$i]}
    if wait "${fuzz_pids[$i]}"; then
      tail -1 "build-fuzz/$target.log"
    else
      fuzz_status=1
      echo "fuzz_$target failed:"
      tail -60 "build-fuzz/$target.log"
    fi
  done
  [ "$fuzz_status" -eq 0 ] || exit 1
else
  stage "libFuzzer skipped: clang with its fuzzer runtime is not installed"
fi
stage "all passed"
