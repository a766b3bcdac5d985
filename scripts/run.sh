#!/usr/bin/env bash
# Sets up, builds and opens the administration console on the demo
# installation (build/demo-installation, created by corvanta-ctl with demo
# domains and accounts on the first run), in local mode. Only the two
# programs are built (the console, and ctl for the demo installation);
# scripts/test.sh builds and runs everything else.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
configure_and_build default corvanta-console corvanta-ctl
DEMO="$ROOT/build/demo-installation"
if [ ! -f "$DEMO/config/settings.cfg" ]; then
  "$ROOT/build/default/src/app/corvanta-ctl" init "$DEMO" --demo --admin-password admin
fi
exec "$ROOT/build/default/src/app/corvanta-console" --home "$DEMO" "$@"
