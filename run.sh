#!/usr/bin/env bash
# Installs what is missing, builds Quorvelix in build/ and starts it.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
quorvelix_install_packages "${QUORVELIX_PACKAGES[@]}"
quorvelix_build_program build -DQUORVELIX_BUILD_BENCH=OFF
cd "$QUORVELIX_ROOT"
exec ./build/quorvelix
