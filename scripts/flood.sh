#!/usr/bin/env bash
# The flood test: one client address (127.0.0.2, scripts/flood.py) holds as many connections as
# the servers let it (logged in as the stations' account over TLS and raw, COUNT of each, 600
# when unset, to the database's front; raw to the FTP server, reopened as the servers end them)
# while 20 stations walk their whole road through the front (pollaris-load: apply, poll, start,
# upload; the organizer accepts) and 20 stations download a 4 MB exam over FTPS at once, twice.
# Fails when a station's statement fails or takes longer than POLLARIS_FLOOD_STATEMENT_MS (5000),
# or a download fails or takes POLLARIS_FLOOD_DOWNLOAD_MS (15000) longer than the slowest of 20
# downloads before the flood (the machine's own speed at that moment: during the flood the
# stations' road and the flood's own TLS work share its cores, where a real attacker brings his
# own; on a quiet machine the flood adds about a second).
#
#   scripts/flood.sh PATH/TO/pollaris-load [--direct] [COUNT]
#
# --direct sends the stations and the flood to the database and FTP servers themselves, past the
# front: the situation before the front, which fails. Needs the servers of scripts/services.sh
# (POLLARIS_SQL_*, POLLARIS_FTP_*, POLLARIS_CA_FILE); without them it is a skip (status 77),
# unless POLLARIS_REQUIRE_SERVERS=1.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
load=${1:?usage: scripts/flood.sh PATH/TO/pollaris-load [--direct] [COUNT]}
direct=no
[ "${2:-}" = --direct ] && { direct=yes; shift; }
count=${2:-600}
statement_ms=${POLLARIS_FLOOD_STATEMENT_MS:-5000}
download_ms=${POLLARIS_FLOOD_DOWNLOAD_MS:-15000}

if [ -z "${POLLARIS_SQL_FRONT_PORT:-}" ] || [ -z "${POLLARIS_FTP_FRONT_PORT:-}" ] ||
    [ -z "${POLLARIS_CA_FILE:-}" ]; then
    echo "flood.sh: no servers: start them with 'eval \"\$(scripts/services.sh start)\"'" >&2
    [ "${POLLARIS_REQUIRE_SERVERS:-0}" = 1 ] && exit 1
    exit 77
fi
sql_port=$POLLARIS_SQL_FRONT_PORT ftp_port=$POLLARIS_FTP_FRONT_PORT
[ "$direct" = yes ] && sql_port=$POLLARIS_SQL_PORT ftp_port=$POLLARIS_FTP_PORT

work=$(mktemp -d)
flood_pid=
cleanup() {
    # The flood may be in the middle of a round of connection attempts: it ends at once.
    if [ -n "$flood_pid" ]; then
        kill -KILL "$flood_pid" 2>/dev/null || true
        wait "$flood_pid" 2>/dev/null || true
    fi
    rm -rf "$work" "${POLLARIS_FTP_ROOT:?}/flood-$$"
}
trap cleanup EXIT

secret() { /usr/bin/python3 -c 'import secrets; print(secrets.token_hex(12))'; }
POLLARIS_LOAD_STATION_USER=flood_st_$(secret | cut -c1-8)
POLLARIS_LOAD_STATION_PASSWORD=$(secret)
export POLLARIS_LOAD_STATION_USER POLLARIS_LOAD_STATION_PASSWORD

# The exam the stations download: 4 MB that do not compress.
mkdir -p "$POLLARIS_FTP_ROOT/flood-$$"
head -c $((4 << 20)) /dev/urandom >"$POLLARIS_FTP_ROOT/flood-$$/exam.qz"

# 20 downloads at once, their times in DIR/download-ROUND-I: the first round before the flood
# (the baseline of this machine at this moment), two during it.
downloads() {
    local round=$1 i
    for i in $(seq 1 20); do
        {
            curl -sS --ssl-reqd --cacert "$POLLARIS_CA_FILE" --max-time 120 \
                -u "$POLLARIS_FTP_STATION_USER:$POLLARIS_FTP_STATION_PASSWORD" \
                -o /dev/null -w '%{time_total}\n' \
                "ftp://127.0.0.1:$ftp_port/flood-$$/exam.qz" 2>&1
            echo "exit $?"
        } >"$work/download-$round-$i" &
        pids+=($!)
    done
    wait "${pids[@]}" || true
    pids=()
}
# The slowest download of a round in seconds, or "failed".
slowest() {
    local f t worst=0
    for f in "$work"/download-"$1"-*; do
        t=$(tail -n 2 "$f" | head -n 1)
        [ "$(tail -n 1 "$f")" = "exit 0" ] && [[ $t =~ ^[0-9.]+$ ]] || {
            echo failed
            cat "$f" >&2
            return
        }
        worst=$(awk -v a="$worst" -v b="$t" 'BEGIN { print (b > a) ? b : a }')
    done
    echo "$worst"
}
pids=()
downloads baseline
baseline=$(slowest baseline)
[ "$baseline" = failed ] && { echo "flood.sh: the downloads fail without a flood" >&2; exit 1; }
# The stations' road through the front (or past it); the flood starts as soon as the driver has
# made the deployment and its stations' account, before the stations apply.
"$load" --stations 20 --hall-size 20 --compress 5 --exam-minutes 1 --apply-window 40 \
    --accept-after 5 --station-port "$sql_port" --project-mb 0 >"$work/load.log" 2>&1 &
load_pid=$!
for _ in $(seq 1 240); do
    grep -q '^database ' "$work/load.log" && break
    kill -0 "$load_pid" 2>/dev/null || break
    sleep 0.5
done
echo "flood: 127.0.0.2 tries $count logged-in and $count raw connections to port $sql_port and $count raw to port $ftp_port (FTP)"
POLLARIS_FLOOD_PASSWORD=$POLLARIS_LOAD_STATION_PASSWORD setsid /usr/bin/python3 "$here/flood.py" \
    127.0.0.2 "$sql_port" "$ftp_port" "$POLLARIS_CA_FILE" "$POLLARIS_LOAD_STATION_USER" \
    "$count" </dev/null >"$work/flood.log" 2>&1 &
flood_pid=$!

# Downloads while the flood holds its connections: once it has gone round twice, so that its
# own first rush of TLS handshakes (the attacker's work, on this machine's cores as well) is over.
for _ in $(seq 1 120); do
    grep -q '^round 2:' "$work/flood.log" && break
    sleep 0.5
done
downloads 1
downloads 2

load_status=0
wait "$load_pid" || load_status=$?
echo "what the flood held at the end: $(tail -n 1 "$work/flood.log")"
cat "$work/load.log"

# The station statements: no error, none slower than the limit.
read -r errors worst < <(awk -F'|' '/^\| [A-Za-z]/ && $2 !~ /statement/ {
        gsub(/ /, "", $6); gsub(/ /, "", $7); e += $7; if ($6 + 0 > m) m = $6 + 0 }
    END { print e + 0, m + 0 }' "$work/load.log")
gave_up=$(sed -n 's/.*, \([0-9]*\) gave up$/\1/p' "$work/load.log")
during1=$(slowest 1) during2=$(slowest 2)
echo
echo "flood result: load driver status $load_status, $errors statement errors, ${gave_up:-?} stations gave up," \
    "slowest statement $worst ms (limit $statement_ms ms); slowest of 20 downloads at once: $baseline s" \
    "before the flood, $during1 s and $during2 s during it (limit: $download_ms ms more than before)"
ok=yes
[ "$load_status" -eq 0 ] && [ "$errors" -eq 0 ] && [ "${gave_up:-1}" -eq 0 ] || ok=no
[ "$during1" != failed ] && [ "$during2" != failed ] || ok=no
[ "$ok" = yes ] && awk -v w="$worst" -v b="$baseline" -v d1="$during1" -v d2="$during2" \
    -v s="$statement_ms" -v d="$download_ms" \
    'BEGIN { exit !(w <= s && (d1 - b) * 1000 <= d && (d2 - b) * 1000 <= d) }' || ok=no
[ "$ok" = yes ] && echo "flood test passed" && exit 0
echo "flood test FAILED" >&2
exit 1
