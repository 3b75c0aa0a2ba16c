#!/usr/bin/env bash
# Checks a built Debian package: it unpacks into a scratch root with the three programs side by
# side, names the libraries they need, and the unpacked console runs.
#
#   scripts/check-package.sh PACKAGE.deb
set -euo pipefail
deb=${1:?usage: check-package.sh PACKAGE.deb}
root=$(mktemp -d "${TMPDIR:-/tmp}/pollaris-package.XXXXXX")
trap 'rm -rf "$root"' EXIT

fail() {
    echo "check-package.sh: $*" >&2
    exit 1
}

dpkg-deb -x "$deb" "$root"
folder=$root/opt/pollaris/bin
for program in Pollaris PollarisUpdater pollaris-admin; do
    [ -x "$folder/$program" ] || fail "$program is not in /opt/pollaris/bin"
done
# The kiosk session: its file where display managers look, naming the script in the package.
session=$root/usr/share/xsessions/pollaris-kiosk.desktop
[ -f "$session" ] || fail "the kiosk session is not in /usr/share/xsessions"
[ -x "$folder/pollaris-kiosk-session" ] || fail "pollaris-kiosk-session is not in /opt/pollaris/bin"
grep -qx "Exec=/opt/pollaris/bin/pollaris-kiosk-session" "$session" \
    || fail "the kiosk session does not start /opt/pollaris/bin/pollaris-kiosk-session"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6sql6-mysql libcurl4 libsodium23 zlib1g fonts-liberation; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# The help is read whole before it is searched: grep -q leaving early would break the pipe
# under the console's last write.
help=$("$folder/pollaris-admin") || fail "the unpacked pollaris-admin does not run"
grep -q "version publish" <<<"$help" || fail "the unpacked pollaris-admin prints no command list"
echo "package ok: $(basename "$deb")"
