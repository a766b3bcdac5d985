#!/usr/bin/env bash
# corvanta-console /exportlanguage on a demo installation, with every view
# composed: the program ends by itself (no dialog built for the export may
# stop it with a question) and the file holds the main window and dialogs
# that open only on demand. The file loaded again (LOADAPPLICATIONSTRINGS)
# and exported once more gives the same bytes: every text found its control.
# The shipped German file loads without a word of what it could not place
# (a question would keep the console from ending) and its texts, those of
# dialogs opened only on demand included, are what the export then holds.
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
export_to() {
  if ! timeout 120 "$console" --home "$home/installation" /exportlanguage "$1" \
      >"$home/console.log" 2>&1; then
    echo "corvanta-console /exportlanguage did not end by itself with success:"
    cat "$home/console.log"
    exit 1
  fi
}
export_to "$home/out.lng"
for form in TConfigForm TDateForm TListHeaderFooterForm TEditForm AndOrForm MessageSizeForm \
    SpamHitsForm SMTPResponseForm HeadersForm TCatalogForm TAccessControlListForm \
    TListMembersForm TMemberItemForm TWinNTUsers; do
  if [ "$(grep -c "<FORM ID='$form'" "$home/out.lng")" != 1 ]; then
    echo "The export does not hold the form $form exactly once"
    exit 1
  fi
done
echo "Export complete: $(grep -c '<FORM ID=' "$home/out.lng") forms"

cp "$home/out.lng" "$home/installation/xml/first.lng"
printf '<INFO><LOADAPPLICATIONSTRINGS>first.lng</LOADAPPLICATIONSTRINGS></INFO>' \
  >"$home/installation/xml/info.xml"
export_to "$home/again.lng"
if ! cmp "$home/out.lng" "$home/again.lng"; then
  diff "$home/out.lng" "$home/again.lng" | head -20
  echo "Loading the export and exporting again changed the file"
  exit 1
fi
echo "Round trip complete"

printf '<INFO><LOADAPPLICATIONSTRINGS>german.lng</LOADAPPLICATIONSTRINGS></INFO>' \
  >"$home/installation/xml/info.xml"
export_to "$home/german.lng"
for form in "TConfigForm' CAPTION='Corvanta MailServer Verwaltung" "AndOrForm' CAPTION='Und/Oder" \
    "TCatalogForm' CAPTION='Kataloge" "TWinNTUsers' CAPTION='Windows-NT-Benutzer importieren"; do
  if ! grep -q "<FORM ID='$form'" "$home/german.lng"; then
    echo "The export after loading german.lng lacks <FORM ID='$form'"
    exit 1
  fi
done
echo "German texts exported"
