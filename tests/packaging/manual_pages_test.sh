#!/usr/bin/env bash
# The manual pages name every option and command the programs' --help
# names. Usage: manual_pages_test.sh MAN-FOLDER CORVANTA-CTL CORVANTA-ADMIND
set -uo pipefail
man_folder="$1"
ctl="$2"
admind="$3"
failures=0

# The words of a page's roff source, without its escapes ("\-" is "-").
page_words() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$1"; }

# covers PAGE WORDS...: each word occurs in PAGE.
covers() {
  local page="$1" text
  shift
  text="$(page_words "$man_folder/$page")"
  for word in "$@"; do
    grep -qwF -- "$word" <<<"$text" || {
      echo "$page does not mention $word"
      failures=$((failures + 1))
    }
  done
}

ctl_help="$("$ctl" --help)"
admind_help="$("$admind" --help)"
# shellcheck disable=SC2046
covers corvanta-ctl.1 $(grep -oE -- '--[a-z-]+' <<<"$ctl_help" | sort -u) \
  $(sed -n '/^commands:/,/^$/p' <<<"$ctl_help" | grep -oE '^  [a-z]+' | sort -u)
# shellcheck disable=SC2046
covers corvanta-admind.8 $(grep -oE -- '--[a-z-]+' <<<"$admind_help" | sort -u)
covers corvanta-console.1 --home /forceconnect /noantivirus /exportlanguage

# The pages format without a warning where man is installed.
if command -v man >/dev/null; then
  for page in "$man_folder"/*.[18]; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
    [[ -z $warnings ]] || {
      echo "$page: $warnings"
      failures=$((failures + 1))
    }
  done
fi
exit $((failures > 0))
