#!/usr/bin/env bash
# The station on a local demo: installs what is missing, builds, starts the database and FTP
# servers (scripts/services.sh), sets up a deployment with a sample organizer, group, student,
# tickets and a sample exam in four languages (published to the FTP store), writes the
# station's vault beside its executable, prints what to type, and starts the station. The
# servers keep running when the station ends, so that a station started again resumes its exam;
# Ctrl+C ends the demo, its station and its servers.
#
#   scripts/demo.sh                 the station; accept the application yourself with the
#                                   printed `pollaris-admin accept` command
#   scripts/demo.sh --auto-accept   the same, every application is accepted within seconds
#   scripts/demo.sh --admin-only    pollaris-admin's formats on its sample exam (demo-admin.sh)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

auto_accept=no
for arg in "$@"; do
    case $arg in
    --auto-accept) auto_accept=yes ;;
    --admin-only) exec "$top/scripts/demo-admin.sh" ;;
    *)
        echo "usage: scripts/demo.sh [--auto-accept | --admin-only]" >&2
        exit 2
        ;;
    esac
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'TEXT'
The station is a window and there is no display here. Run the demo on a virtual one:

    apt-get install -y xvfb x11vnc        # once
    xvfb-run -a -s '-screen 0 1280x900x24' scripts/demo.sh --auto-accept

and look at it with a VNC viewer: the demo prints the x11vnc command that serves its display on
127.0.0.1:5900. A virtual display has no window manager, so the window has no close button:
Ctrl+C in the demo's shell ends it. Or run scripts/demo.sh on a desktop.
TEXT
    exit 2
fi

"$top/scripts/deps.sh"
build=${POLLARIS_DEMO_BUILD_DIR:-$top/build-demo}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLARIS_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target Pollaris pollaris-admin
admin="$build/admin/pollaris-admin"
station="$build/station/Pollaris"

work=$(mktemp -d)
services_env=$("$top/scripts/services.sh" start) || {
    rm -rf "$work"
    echo "demo.sh: the database and FTP servers did not start" >&2
    exit 1
}
eval "$services_env"
accepter= station_pid= sleeper=
cleanup() {
    [ -n "$station_pid" ] && kill "$station_pid" 2>/dev/null || true
    [ -n "$accepter" ] && kill "$accepter" 2>/dev/null || true
    [ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null || true
    "$top/scripts/services.sh" stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
# Ending the demo ends the station too: it must never run on against stopped servers.
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; else bold='' plain=''; fi
step() { printf '%s$ %s%s\n' "$bold" "$*" "$plain"; }
secret() { python3 -c 'import secrets; print(secrets.token_hex(12))'; }

# A vault for each account of the deployment, in the form `pollaris-admin vault dump` prints.
# The organizer's vaults carry the read-write FTP account; the station's carries the read-only one,
# since every examinee can read the station's vault.
write_vault() { # FILE SQL_USER SQL_PASSWORD FTP_USER FTP_PASSWORD
    python3 - "$2" "$3" "$4" "$5" >"$work/vault.json" <<'PY'
import json, os, sys
e = os.environ
def s(key, value): return {"key": key, "kind": "String", "value": value}
print(json.dumps([
    s("SQL_Provider", "MySQL"), s("SQL_Server", e["POLLARIS_SQL_HOST"]),
    {"key": "SQL_Port", "kind": "UInt16", "value": int(e["POLLARIS_SQL_PORT"])},
    s("SQL_UserName", sys.argv[1]), s("SQL_Password", sys.argv[2]),
    s("SQL_Database", "pollaris_demo"),
    s("FTP_Host", e["POLLARIS_FTP_HOST"]),
    {"key": "FTP_Port", "kind": "UInt16", "value": int(e["POLLARIS_FTP_PORT"])},
    s("FTP_Username", sys.argv[3]), s("FTP_Password", sys.argv[4]),
    s("Ftp_Path", "/pollaris"),
]))
PY
    "$admin" vault build "$work/vault.json" "$1" >/dev/null
    rm -f "$work/vault.json"
}

echo
echo "${bold}Setting up the demo deployment${plain}"
POLLARIS_STATION_PASSWORD=$(secret)
POLLARIS_ORGANIZER_PASSWORD=$(secret)
export POLLARIS_STATION_PASSWORD POLLARIS_ORGANIZER_PASSWORD
write_vault "$work/root.qvz" "$POLLARIS_SQL_USER" "$POLLARIS_SQL_PASSWORD" \
    "$POLLARIS_FTP_USER" "$POLLARIS_FTP_PASSWORD"
step pollaris-admin db init
"$admin" db init --vault "$work/root.qvz"
vault="$work/organizer.qvz"
write_vault "$vault" pollaris_organizer "$POLLARIS_ORGANIZER_PASSWORD" \
    "$POLLARIS_FTP_USER" "$POLLARIS_FTP_PASSWORD"
write_vault "$build/station/veltrano.qvz" pollaris_station "$POLLARIS_STATION_PASSWORD" \
    "$POLLARIS_FTP_STATION_USER" "$POLLARIS_FTP_STATION_PASSWORD"

login=demo-center exkey=Demo2024
step pollaris-admin organizer add $login
organizer=$("$admin" organizer add --vault "$vault" --name "Demo Exam Center" "$login")
step 'pollaris-admin group add "Group A"'
group=$("$admin" group add --vault "$vault" --organizer "$organizer" "Group A")
step 'pollaris-admin student add "Mammadova Leyla"'
read -r _ work_number < <("$admin" student add --vault "$vault" --group "$group" "Mammadova Leyla")
step "pollaris-admin exam create --title \"Sample exam\" --minutes 30 --key $exkey --active --auto-result"
exam=$("$admin" exam create --vault "$vault" --organizer "$organizer" --title "Sample exam" \
    --minutes 30 --key "$exkey" --active --auto-result)
step pollaris-admin project sample / project build / exam publish
"$admin" project sample "$work/sample.json"
"$admin" project build "$work/sample.json" "$work/sample.qz"
"$admin" exam publish --vault "$vault" --exam "$exam" "$work/sample.qz"
step pollaris-admin tickets generate --count 3
mapfile -t tickets < <("$admin" tickets generate --vault "$vault" --exam "$exam" --count 3)

accept_all() {
    while sleep 2; do
        "$admin" applications list --vault "$vault" --exam "$exam" --state a 2>/dev/null |
            awk -F'\t' 'NR > 1 && $4 == "no" { print $1 }' |
            while read -r id; do "$admin" accept --vault "$vault" "$id" >/dev/null; done
    done
}

cat <<TEXT

${bold}The station starts now. Type on its start card:${plain}
    organizer login:      $login
    active exam password: $exkey
and pick a language if you like (the captions below are the English ones). Choose
"Sample exam" in the list, then either
    Entry to the exam with a ticket:  any initials, any phone number, ticket ${tickets[0]}
                                      (more tickets: ${tickets[1]} ${tickets[2]})
    Entry as a group student:         work number $work_number
The station waits for the organizer. Accepting is the organizer's act; in another shell:
    $admin applications list --vault $vault --exam $exam
    $admin accept --vault $vault APPLICATION_ID
with the ID column of the list as APPLICATION_ID (or decline with \`pollaris-admin decline\`,
which ends the station), or from the organizer's desk, a window that shows it all live:
    $admin desk --vault $vault --exam $exam
The station polls every 11 seconds; once accepted it downloads the exam, shows its advert
pages (the right arrow moves on), counts down and starts the exam:
ANSWER (or Enter) opens a question's answer grid, the arrows move between questions, the red
button finishes. After the finish the organizer sees the stored answers scored with
    $admin results --vault $vault $exam
When the station ends (closed, or killed mid-exam), the servers keep running: Enter here starts
it again, and applying with the same ticket and initials goes on with the exam. Ctrl+C here
stops the station and the servers.
TEXT
case ${XAUTHORITY:-} in
*/xvfb-run.*) # a virtual display: say how to look at it
    echo "The station's window is on the virtual display $DISPLAY; to see it, in another shell:"
    echo "    x11vnc -display $DISPLAY -auth $XAUTHORITY -localhost    # then a VNC viewer on 127.0.0.1:5900"
    ;;
esac
if [ "$auto_accept" = yes ]; then
    echo "--auto-accept: every application is accepted within a few seconds."
    accept_all &
    accepter=$!
fi
run_station() {
    "$station" &
    station_pid=$!
    wait "$station_pid" || true
    station_pid=
}
run_station
while :; do
    echo
    echo "${bold}The station has ended; the servers keep running.${plain} Enter starts the station"
    echo "again (apply with the same ticket and initials: the exam goes on); Ctrl+C stops the demo."
    if ! read -r _; then
        # Nothing to read from: the servers run until the demo is stopped.
        while :; do
            sleep 3600 &
            sleeper=$!
            wait "$sleeper" || true
        done
    fi
    run_station
done
