#!/usr/bin/env bash
# The bash completion of corvanta-ctl offers what the program accepts:
# every command and global option of its --help, and each command's verbs
# and options. Usage: ctl_completion_test.sh COMPLETION CORVANTA-CTL
set -uo pipefail
completion_file="$1"
ctl="$2"
failures=0

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || {
  echo "bash-completion is not installed"
  exit 1
}
# shellcheck disable=SC1090
source "$completion_file"

# complete LINE: the completions offered at the end of LINE, one a line.
complete_line() {
  local line="$1"
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$line"
  COMP_POINT=${#line}
  COMPREPLY=()
  _corvanta_ctl corvanta-ctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect LINE WORDS...: each of WORDS is offered, and nothing else.
expect() {
  local line="$1"
  shift
  local want got
  want="$(printf '%s\n' "$@" | sort)"
  got="$(complete_line "$line")"
  if [[ "$got" != "$want" ]]; then
    echo "after \"$line\": offered [$(echo $got)], expected [$(echo $want)]"
    failures=$((failures + 1))
  fi
}

expect "corvanta-ctl acc" account
expect "corvanta-ctl --json d" domain db directory
expect "corvanta-ctl --home /srv/mail re" remote resolve
expect "corvanta-ctl settings " get set
expect "corvanta-ctl account " list get add set delete find export import
expect "corvanta-ctl password " generate check
expect "corvanta-ctl filter " list export import
expect "corvanta-ctl filter import x --o" --overwrite
expect "corvanta-ctl password check x --a" --address
expect "corvanta-ctl account add x@example.com --k" --kind
expect "corvanta-ctl account add x@example.com --kind " \
  user list executable notification route catalog listserver
expect "corvanta-ctl account list example.com --m" --max
expect "corvanta-ctl --remote host --user u --password p domain delete d --w" --with-mail
expect "corvanta-ctl init /tmp/x --d" --demo
expect "corvanta-ctl domain list " # nothing after the verb
expect "corvanta-ctl service " list start stop restart message sessions userstat
expect "corvanta-ctl web " list get
expect "corvanta-ctl ftp " list get
expect "corvanta-ctl paths " set
expect "corvanta-ctl shared " list add delete
expect "corvanta-ctl shared add a@b.c Team --m" --mailbox
expect "corvanta-ctl acl " get set
expect "corvanta-ctl members " list add delete
expect "corvanta-ctl members add news@example.com ann@example.com --" --read --post --digest \
  --home --remote --user --password --password-file --ssl --fingerprint --proxy --json --help
expect "corvanta-ctl members delete news@example.com x --d" # no options
expect "corvanta-ctl directory " sync
expect "corvanta-ctl --remote host --user u --password p db " \
  test create-tables drop-tables convert-to-db convert-to-files
expect "corvanta-ctl service stop " smtp pop3 imap im groupware control
expect "corvanta-ctl service message smtp " # a number
expect "corvanta-ctl queue " list delete send bounce
expect "corvanta-ctl queue list --q" --queue
expect "corvanta-ctl queue list --queue " all outgoing incoming
expect "corvanta-ctl queue delete x --s" --spam --ssl
expect "corvanta-ctl log " show
expect "corvanta-ctl log show " smtp pop3 imap im groupware antivirus control ftp error im-archive
expect "corvanta-ctl log show smtp 2026/12/13 --st" --strip-date
expect "corvanta-ctl stats " traffic volume
expect "corvanta-ctl stats traffic " smtp pop3 imap im groupware control
expect "corvanta-ctl stats traffic smtp --period " day week month
expect "corvanta-ctl stats traffic smtp --stat c" connections client-data cf
expect "corvanta-ctl stats volume --a" --account
expect "corvanta-ctl service userstat " # a date
expect "corvanta-ctl service userstat 2004/01/01 2004/12/31 --pe" --per-day

# Everything --help names.
help="$("$ctl" --help)"
commands="$(sed -n '/^commands:/,/^$/p' <<<"$help" | grep -oE '^  [a-z]+' | tr -d ' ' | sort -u)"
globals="$(sed -n '1,/^commands:/p' <<<"$help" | grep -oE -- '--[a-z-]+' | sort -u)"
[[ -n $commands && -n $globals ]] || { echo "cannot read corvanta-ctl --help"; exit 1; }
offered_commands="$(complete_line "corvanta-ctl ")"
offered_globals="$(complete_line "corvanta-ctl --")"
for command in $commands; do
  grep -qx -- "$command" <<<"$offered_commands" || {
    echo "the command \"$command\" is not completed"
    failures=$((failures + 1))
  }
done
for option in $globals; do
  grep -qx -- "$option" <<<"$offered_globals" || {
    echo "the option $option is not completed"
    failures=$((failures + 1))
  }
done

[[ $failures -eq 0 ]] && echo "completion covers $(echo $commands | wc -w) commands"
exit $((failures > 0))
