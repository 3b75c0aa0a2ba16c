#!/usr/bin/env bash
# Checks a built Debian package: lintian finds no error in it; it unpacks into a scratch root
# with the three programs side by side in /usr/lib/pollaris, the station and the console on the
# PATH, a menu entry with its icon and manual pages; it names the libraries and packages the
# programs need, and the unpacked console runs.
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

# Errors fail the check; warnings are shown.
lintian --fail-on error "$deb" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$root"
folder=$root/usr/lib/pollaris
for program in Pollaris PollarisUpdater pollaris-admin; do
    [ -x "$folder/$program" ] || fail "$program is not in /usr/lib/pollaris"
done
for link in pollaris:Pollaris pollaris-admin:pollaris-admin; do
    [ "$(readlink "$root/usr/bin/${link%%:*}")" = "../lib/pollaris/${link#*:}" ] ||
        fail "/usr/bin/${link%%:*} does not lead to /usr/lib/pollaris/${link#*:}"
done
grep -q '^Exec=pollaris$' "$root/usr/share/applications/pollaris.desktop" ||
    fail "no menu entry that starts pollaris"
[ -s "$root/usr/share/icons/hicolor/scalable/apps/pollaris.svg" ] || fail "no icon"
for manual in pollaris pollaris-admin; do
    [ -s "$root/usr/share/man/man1/$manual.1.gz" ] || fail "no manual page for $manual"
done
zcat "$root/usr/share/man/man1/pollaris-admin.1.gz" | grep -q "version publish" ||
    fail "the manual page of pollaris-admin lists no commands"
# The kiosk session: its file where display managers look, naming the script in the package.
session=$root/usr/share/xsessions/pollaris-kiosk.desktop
[ -f "$session" ] || fail "the kiosk session is not in /usr/share/xsessions"
[ -x "$folder/pollaris-kiosk-session" ] || fail "pollaris-kiosk-session is not in /usr/lib/pollaris"
grep -qx "Exec=/usr/lib/pollaris/pollaris-kiosk-session" "$session" ||
    fail "the kiosk session does not start /usr/lib/pollaris/pollaris-kiosk-session"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6sql6-mysql libcurl4 libsodium23 zlib1g fonts-liberation \
    qt6-translations-l10n; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# The help is read whole before it is searched: grep -q leaving early would break the pipe
# under the console's last write.
help=$("$root/usr/bin/pollaris-admin") || fail "the unpacked pollaris-admin does not run"
grep -q "version publish" <<<"$help" || fail "the unpacked pollaris-admin prints no command list"
echo "package ok: $(basename "$deb")"
