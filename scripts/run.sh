#!/usr/bin/env bash
# Sets up, builds and opens the administration console on the demo
# installation (build/demo-installation, created by corvanta-ctl with demo
# domains and accounts on the first run), in local mode.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
configure_and_build default
DEMO="$ROOT/build/demo-installation"
if [ ! -f "$DEMO/config/settings.cfg" ]; then
  "$ROOT/build/default/src/app/corvanta-ctl" init "$DEMO" --demo --admin-password admin
fi
exec "$ROOT/build/default/src/app/corvanta-console" --home "$DEMO" "$@"
