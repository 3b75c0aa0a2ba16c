#!/usr/bin/env bash
# The station's update on a local demo: builds with a signing key of the demo's own, installs the
# three programs side by side (cmake --install), starts the database and FTP servers, publishes
# the same station relabelled as the next minor version with `pollaris-admin version publish`,
# and starts the installed station. It offers the update; answer Yes and PollarisUpdater
# downloads, checks and installs the new version and starts it (its caption shows the new
# number). The servers stop when every station of the demo has ended (five seconds without
# one), or with Ctrl+C.
#
#   scripts/demo-update.sh            the update road
#   scripts/demo-update.sh --tamper   the published file is changed on the store afterwards:
#                                     the updater refuses it and the old station starts again
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

tamper=no
case ${1:-} in
'') ;;
--tamper) tamper=yes ;;
*)
    echo "usage: scripts/demo-update.sh [--tamper]" >&2
    exit 2
    ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "The station and the updater are windows: run this on a desktop, or on a virtual display:" >&2
    echo "    xvfb-run -a -s '-screen 0 1280x900x24' scripts/demo-update.sh" >&2
    exit 2
fi

"$top/scripts/deps.sh"
build=${POLLARIS_DEMO_BUILD_DIR:-$top/build-demo}
work=$(mktemp -d)
cleanup() {
    for pid in $(stations); do kill "$pid" 2>/dev/null || true; done
    "$top/scripts/services.sh" stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
# The processes running the installed station or updater, found by their exact executable.
stations() {
    local exe
    for exe in /proc/[0-9]*/exe; do
        case $(readlink "$exe" 2>/dev/null) in
        "$work/install/lib/pollaris/Pollaris" | "$work/install/lib/pollaris/PollarisUpdater")
            exe=${exe#/proc/}
            echo "${exe%/exe}"
            ;;
        esac
    done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; else bold='' plain=''; fi
step() { printf '%s$ %s%s\n' "$bold" "$*" "$plain"; }
secret() { python3 -c 'import secrets; print(secrets.token_hex(12))'; }

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLARIS_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target pollaris-admin
admin="$build/admin/pollaris-admin"
step pollaris-admin version keygen signing.key
"$admin" version keygen "$work/signing.key"
# The updater carries the public key from its build on.
cmake -S "$top" -B "$build" -DPOLLARIS_UPDATE_PUBLIC_KEY="$(cat "$work/signing.key.pub")" >/dev/null
# What cmake --install puts in place: the programs, their manual pages and the changelog.
cmake --build "$build" -j2 --target Pollaris PollarisUpdater pollaris-admin manuals changelog
step cmake --install "$build" --prefix install
cmake --install "$build" --prefix "$work/install" >/dev/null
programs="$work/install/lib/pollaris"
ls -l "$programs"

eval "$("$top/scripts/services.sh" start)"
write_vault() { # FILE USER PASSWORD
    python3 - "$2" "$3" >"$work/vault.json" <<'PY'
import json, os, sys
e = os.environ
def s(key, value): return {"key": key, "kind": "String", "value": value}
def port(key, value): return {"key": key, "kind": "UInt16", "value": int(value)}
print(json.dumps([
    s("SQL_Provider", "MySQL"), s("SQL_Server", e["POLLARIS_SQL_HOST"]),
    port("SQL_Port", e["POLLARIS_SQL_PORT"]),
    s("SQL_UserName", sys.argv[1]), s("SQL_Password", sys.argv[2]),
    s("SQL_Database", "pollaris_demo"), s("FTP_Host", e["POLLARIS_FTP_HOST"]),
    port("FTP_Port", e["POLLARIS_FTP_PORT"]),
    s("FTP_Username", e["POLLARIS_FTP_USER"]), s("FTP_Password", e["POLLARIS_FTP_PASSWORD"]),
    s("Ftp_Path", "/pollaris/"),
]))
PY
    "$admin" vault build "$work/vault.json" "$1" >/dev/null
    rm -f "$work/vault.json"
}
POLLARIS_STATION_PASSWORD=$(secret)
POLLARIS_ORGANIZER_PASSWORD=$(secret)
export POLLARIS_STATION_PASSWORD POLLARIS_ORGANIZER_PASSWORD
write_vault "$work/root.qvz" "$POLLARIS_SQL_USER" "$POLLARIS_SQL_PASSWORD"
step pollaris-admin db init
"$admin" db init --vault "$work/root.qvz" >/dev/null
write_vault "$work/organizer.qvz" pollaris_organizer "$POLLARIS_ORGANIZER_PASSWORD"
write_vault "$programs/veltrano.qvz" pollaris_station "$POLLARIS_STATION_PASSWORD"

# The installed station relabelled as the next minor version: its version record rewritten.
python3 - "$programs/Pollaris" "$work/Pollaris-next" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
marker = b"\x7fPollaris" + b"FileVersion\x01"
at = data.find(marker) + len(marker)
major, minor = struct.unpack_from("<HH", data, at)
struct.pack_into("<HH", data, at, major, minor + 1)
open(sys.argv[2], "wb").write(data)
print(f"installed version {major}.{minor}, publishing {major}.{minor + 1}")
PY
step pollaris-admin version publish --signing-key signing.key Pollaris-next
"$admin" version publish --vault "$work/organizer.qvz" --signing-key "$work/signing.key" \
    "$work/Pollaris-next"
if [ "$tamper" = yes ]; then
    echo "${bold}Tampering with the published file on the store${plain}"
    python3 - "$POLLARIS_FTP_ROOT"/pollaris/QZ_Pollaris_Versions/Pollaris_* <<'PY'
import sys, zlib
for name in sys.argv[1:]:
    if name.endswith(".sig"):
        continue
    data = bytearray(zlib.decompress(open(name, "rb").read()))
    data[len(data) // 2] ^= 0xFF
    open(name, "wb").write(zlib.compress(bytes(data)))
PY
fi

cat <<TEXT

${bold}The installed station starts now.${plain} It asks "A new version of the program is available!
Want to update?". Answer Yes: the station starts PollarisUpdater from its folder and ends; the
updater shows its download and starts the new station, whose caption reads the new version.
$( [ "$tamper" = yes ] && echo "The file on the store was changed: the updater says the update could not be installed
and starts the old station again.")
Running PollarisUpdater again (XDG_CONFIG_HOME=$work/config $programs/PollarisUpdater) says
that the latest version is installed. The demo ends when no station of it runs any more, or with
Ctrl+C.
TEXT
# The station and its updater keep their user settings (the install folder, a refused version)
# in the demo's own folder, so that every run starts afresh and the user's own stay untouched.
XDG_CONFIG_HOME="$work/config" "$programs/Pollaris" &
# The station and the updater hand over to each other by starting the other and ending; the
# one started is not always seen at once. Only five seconds without either end the demo.
idle=0
while [ $idle -lt 5 ]; do
    if [ -n "$(stations)" ]; then idle=0; else idle=$((idle + 1)); fi
    sleep 1
done
