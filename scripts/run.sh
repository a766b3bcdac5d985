#!/usr/bin/env bash
# Sets up, builds and opens the administration console on the demo
# installation (build/demo-installation, created and seeded with the
# console's installation data on the first run), in local mode.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
configure_and_build default
DEMO="$ROOT/build/demo-installation"
mkdir -p "$DEMO"
exec "$ROOT/build/default/src/app/corvanta-console" --home "$DEMO" "$@"
