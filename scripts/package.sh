#!/usr/bin/env bash
# Builds the Debian package (the `package` preset: Release, without tests
# and benchmarks) and checks it: its contents list, its dependencies,
# lintian (errors fail), the desktop entry, the systemd unit, and the
# installed programs run from a scratch root. The package is left in
# build/package/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ensure_packages
configure_and_build package
cd "$ROOT/build/package"
rm -f corvanta_*.deb
cpack -G DEB >cpack.log || { cat cpack.log; exit 1; }
deb="$(echo corvanta_*.deb)"
echo "Checking $deb"

scratch="$(mktemp -d)"
admind_pid=""
cleanup() {
  [ -n "$admind_pid" ] && kill "$admind_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "package check: $*" >&2
  exit 1
}

# The contents list holds every installed part in its Debian place.
dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$scratch/contents"
for path in /usr/bin/corvanta-console /usr/bin/corvanta-ctl /usr/bin/corvanta-admind \
  /usr/share/corvanta/xml/menu.xml /usr/share/corvanta/xml/interface/basic.xml \
  /lib/systemd/system/corvanta-admind.service \
  /usr/share/applications/corvanta-console.desktop \
  /usr/share/icons/hicolor/scalable/apps/corvanta-console.svg \
  /usr/share/icons/hicolor/48x48/apps/corvanta-console.png \
  /usr/share/man/man1/corvanta-ctl.1.gz /usr/share/man/man1/corvanta-console.1.gz \
  /usr/share/man/man8/corvanta-admind.8.gz \
  /usr/share/bash-completion/completions/corvanta-ctl \
  /usr/share/doc/corvanta/copyright /usr/share/doc/corvanta/changelog.gz; do
  grep -qx "$path" "$scratch/contents" || fail "$path is missing from the package"
done
# Dependencies computed from the shared libraries, besides the declared ones.
depends="$(dpkg-deb --field "$deb" Depends)"
for package in adduser libqt6widgets6 libssl3 libc6; do
  grep -qw "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# lintian: errors fail, warnings are shown.
lintian_status=0
lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$scratch/lintian" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

# The files, unpacked into a scratch root.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/corvanta-console.desktop"

# The unit, with its program at the scratch root's path (systemd-analyze
# checks that it exists) and its manual page from the package.
if command -v systemd-analyze >/dev/null; then
  sed "s|/usr/bin/corvanta-admind|$root/usr/bin/corvanta-admind|" \
    "$root/lib/systemd/system/corvanta-admind.service" >"$scratch/corvanta-admind.service"
  man_check=no
  command -v man >/dev/null && man_check=yes
  # A directive it cannot parse is only a warning there: any message fails.
  verify="$(MANPATH="$root/usr/share/man" SYSTEMD_LOG_LEVEL=warning \
    systemd-analyze verify --man="$man_check" "$scratch/corvanta-admind.service" 2>&1)" ||
    fail "systemd-analyze verify fails on the unit: $verify"
  [ -z "$verify" ] || fail "systemd-analyze verify: $verify"
else
  echo "systemd-analyze not found: the unit is not verified"
fi

# The installed programs: a new installation seeded from the installed data,
# served by the installed admind to the installed command line.
bin="$root/usr/bin"
home="$scratch/installation"
"$bin/corvanta-ctl" init "$home" --demo --admin-password secret >/dev/null
[ -f "$home/xml/menu.xml" ] || fail "init did not seed the installation from /usr/share/corvanta"
"$bin/corvanta-ctl" --home "$home" domain list | grep -q example.com ||
  fail "the installed corvanta-ctl does not list the demo domains"
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
# As root, admind runs only when told which account to run as; the scratch
# installation belongs to whoever runs this check.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(--user root)
"$bin/corvanta-admind" --home "$home" --listen "127.0.0.1:$port" --foreground "${as_user[@]}" \
  2>"$scratch/admind.log" &
admind_pid=$!
for _ in $(seq 50); do
  grep -q serving "$scratch/admind.log" && break
  sleep 0.1
done
"$bin/corvanta-ctl" --remote "127.0.0.1:$port" --user admin@example.com --password secret \
  account list example.com | grep -q john ||
  fail "the installed admind does not serve the installation: $(cat "$scratch/admind.log")"
QT_QPA_PLATFORM=offscreen "$bin/corvanta-console" --bare-window ||
  fail "the installed console does not start"
echo "Package checked: build/package/$deb"
