#!/usr/bin/env bash
# Sets up, builds and runs the project's main program on the demo installation.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
configure_and_build default
DEMO="$ROOT/build/demo-installation"
mkdir -p "$DEMO"
exec "$ROOT/build/default/src/app/corvanta-ctl" --home "$DEMO" paths "$@"
