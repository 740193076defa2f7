#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages the build and
# the tests need (only those missing), then configures and builds one tree.
set -euo pipefail

QUORVELIX_PACKAGES=(
  cmake g++ make ninja-build pkg-config
  libwxgtk3.2-dev libcairo2-dev libglib2.0-dev libgtk-3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  fonts-noto-cjk fonts-liberation
  # A session bus and the accessibility bus it starts on demand: the start-up
  # test that closes the program beside an assistive technology.
  dbus-daemon dbus-bin at-spi2-core
  # setfacl: the settings tests give a file an ACL, as a user may have;
  # test.sh lets its ordinary user into a tree behind a closed folder.
  acl
  # setpriv, useradd: test.sh runs the plain tests again as an ordinary user,
  # an account of its own.
  util-linux passwd
  # The Japanese locale a user of the program may have: the settings tests
  # read the file in it too (quorvelix_japanese_locale).
  locales
  # The Unicode Character Database: the platform tests compare the table of
  # characters that show nothing (src/platform/DefaultIgnorableTable.cpp)
  # with it, and tools/default_ignorable_table.py writes the table from it.
  unicode-data
)

quorvelix_missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done
}

quorvelix_install_packages() {
  local missing
  missing=$(quorvelix_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  # shellcheck disable=SC2086
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
}

# quorvelix_japanese_locale: compiles ja_JP.UTF-8 when the system lacks it.
quorvelix_japanese_locale() {
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Compiling the locale ja_JP.UTF-8"
  $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
}

# quorvelix_configure DIR [cmake options...]: a new tree uses Ninja when it is
# installed (it compiles the tests while the library is still being built);
# an existing tree keeps the generator it was made with.
quorvelix_configure() {
  local dir=$1; shift
  local generator=()
  if [ ! -f "$QUORVELIX_ROOT/$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S "$QUORVELIX_ROOT" -B "$QUORVELIX_ROOT/$dir" "${generator[@]}" "$@" >/dev/null
}

# quorvelix_build_program DIR [cmake options...]: builds the program and what it
# links, nothing else (the tests are test.sh's). Only a new tree is configured: an
# existing one re-runs CMake by itself when a CMake file changed, so a tree that
# is up to date starts the program without any build step.
quorvelix_build_program() {
  local dir=$1
  [ -f "$QUORVELIX_ROOT/$dir/CMakeCache.txt" ] || quorvelix_configure "$@"
  cmake --build "$QUORVELIX_ROOT/$dir" -j "$(nproc)" --target quorvelix
}

QUORVELIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
