#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test, then builds the Debian package and checks it.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
configure_and_build asan
cd "$ROOT"
ctest --preset asan -j"$(nproc)"
"$ROOT/scripts/package.sh"
