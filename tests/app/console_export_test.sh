#!/usr/bin/env bash
# corvanta-console /exportlanguage on a demo installation, with every view
# composed: the program ends by itself (no dialog built for the export may
# stop it with a question) and the file holds the main window and dialogs
# that open only on demand.
# Usage: console_export_test.sh CORVANTA_CTL CORVANTA_CONSOLE
set -euo pipefail
ctl="$1"
console="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
"$ctl" init "$home/installation" --demo --admin-password export-test >/dev/null
export QT_QPA_PLATFORM=offscreen
# The console keeps its options under the user's configuration folder; the
# test's own folder stands in for it.
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime"
mkdir -m 700 "$home/runtime"
if ! timeout 120 "$console" --home "$home/installation" /exportlanguage "$home/out.lng" \
    >"$home/console.log" 2>&1; then
  echo "corvanta-console /exportlanguage did not end by itself with success:"
  cat "$home/console.log"
  exit 1
fi
for form in TConfigForm TDateForm TListHeaderFooterForm TEditForm; do
  if ! grep -q "<FORM ID='$form'" "$home/out.lng"; then
    echo "The export lacks the form $form"
    exit 1
  fi
done
echo "Export complete: $(grep -c '<FORM ID=' "$home/out.lng") forms"
