#!/usr/bin/env bash
# The real servers of the tests and the demo: a MariaDB server and an FTP server, both on
# 127.0.0.1 with free ports, their data in one temporary folder.
#
#   eval "$(scripts/services.sh start)"   starts both, waits until they answer, prints the
#                                         environment as export lines
#   scripts/services.sh env  [DIR]        prints that environment again
#   scripts/services.sh stop [DIR]        stops exactly the processes start began, removes DIR
#
# DIR defaults to $POLLARIS_SERVICES_DIR, which start exports.
#
# POLLARIS_SQL_MAX_CONNECTIONS sets the database server's max_connections (500 when unset);
# the load driver (docs/scale.md) needs more than its number of stations.
#
# Exported: POLLARIS_SERVICES_DIR, POLLARIS_SQL_HOST, POLLARIS_SQL_PORT, POLLARIS_SQL_USER,
# POLLARIS_SQL_PASSWORD (an account with every right, for `pollaris-admin db init` and the
# tests), POLLARIS_FTP_HOST, POLLARIS_FTP_PORT, POLLARIS_FTP_USER, POLLARIS_FTP_PASSWORD (the
# organizer's read-write account), POLLARIS_FTP_STATION_USER, POLLARIS_FTP_STATION_PASSWORD (the
# stations' read-only account), POLLARIS_FTP_ROOT (the server's root folder on this machine).
#
# A start that fails ends with status 1 and prints nothing on standard output, so
# `env=$(scripts/services.sh start)` fails too.
set -euo pipefail

readonly python=/usr/bin/python3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly here

die() {
    echo "services.sh: $*" >&2
    exit 1
}

free_port() {
    "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

random_secret() {
    "$python" -c 'import secrets; print(secrets.token_hex(12))'
}

# Waits until the FTP server greets on its port.
wait_for_ftp() {
    local port=$1 pid=$2
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || return 1
        if "$python" - "$port" <<'EOF' 2>/dev/null; then
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=1) as s:
    sys.exit(0 if s.recv(64).startswith(b"220") else 1)
EOF
            return 0
        fi
        sleep 0.1
    done
    return 1
}

wait_for_mariadb() {
    local dir=$1 pid=$2
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || return 1
        mariadb-admin --no-defaults --socket="$dir/mysql.sock" --user=root ping >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

print_env() {
    local dir=$1
    [ -f "$dir/env" ] || die "no running services in '$dir'"
    cat "$dir/env"
}

start() {
    local dir max_connections=${POLLARIS_SQL_MAX_CONNECTIONS:-500}
    [[ $max_connections =~ ^[1-9][0-9]{0,5}$ ]] ||
        die "POLLARIS_SQL_MAX_CONNECTIONS must be a number of connections, not '$max_connections'"
    dir=$(mktemp -d "${TMPDIR:-/tmp}/pollaris-services.XXXXXX")
    mkdir -p "$dir/mysql" "$dir/ftp" "$dir/tmp"

    # On failure after this point, stop whatever already runs.
    trap 'stop "$dir" >/dev/null 2>&1 || true' ERR

    mariadb-install-db --no-defaults --datadir="$dir/mysql" --user=root \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 ||
        die "mariadb-install-db failed, see $dir/install.log"
    local sql_port
    sql_port=$(free_port)
    setsid mariadbd --no-defaults --user=root --datadir="$dir/mysql" --tmpdir="$dir/tmp" \
        --socket="$dir/mysql.sock" --pid-file="$dir/mariadbd.pid" \
        --bind-address=127.0.0.1 --port="$sql_port" --skip-name-resolve --skip-log-bin --event-scheduler=ON \
        --max-connections="$max_connections" --log-error="$dir/mariadbd.err" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/mariadbd.launch.pid"
    wait_for_mariadb "$dir" "$(cat "$dir/mariadbd.launch.pid")" ||
        die "MariaDB did not start, see $dir/mariadbd.err"

    # root answers only on the socket; the tests log in over TCP with an account of their own.
    local sql_user=pollaris_root sql_password
    sql_password=$(random_secret)
    mariadb --no-defaults --socket="$dir/mysql.sock" --user=root <<EOF
CREATE USER '$sql_user'@'127.0.0.1' IDENTIFIED BY '$sql_password';
GRANT ALL PRIVILEGES ON *.* TO '$sql_user'@'127.0.0.1' WITH GRANT OPTION;
EOF

    # Two accounts: the organizer publishes, the stations only download.
    local ftp_port ftp_user=pollaris ftp_password ftp_station_user=pollaris_station ftp_station_password
    ftp_port=$(free_port)
    ftp_password=$(random_secret)
    ftp_station_password=$(random_secret)
    POLLARIS_FTP_ORGANIZER_SECRET=$ftp_password POLLARIS_FTP_STATION_SECRET=$ftp_station_password \
        setsid "$python" "$here/ftp_server.py" "$ftp_port" "$dir/ftp" "$ftp_user" "$ftp_station_user" \
        </dev/null >"$dir/ftp.log" 2>&1 &
    echo $! >"$dir/ftp.pid"
    wait_for_ftp "$ftp_port" "$(cat "$dir/ftp.pid")" || die "the FTP server did not start, see $dir/ftp.log"

    cat >"$dir/env" <<EOF
export POLLARIS_SERVICES_DIR='$dir'
export POLLARIS_SQL_HOST='127.0.0.1'
export POLLARIS_SQL_PORT='$sql_port'
export POLLARIS_SQL_USER='$sql_user'
export POLLARIS_SQL_PASSWORD='$sql_password'
export POLLARIS_FTP_HOST='127.0.0.1'
export POLLARIS_FTP_PORT='$ftp_port'
export POLLARIS_FTP_USER='$ftp_user'
export POLLARIS_FTP_PASSWORD='$ftp_password'
export POLLARIS_FTP_STATION_USER='$ftp_station_user'
export POLLARIS_FTP_STATION_PASSWORD='$ftp_station_password'
export POLLARIS_FTP_ROOT='$dir/ftp'
EOF
    chmod 600 "$dir/env"
    trap - ERR
    print_env "$dir"
}

# Ends one recorded process: TERM, then KILL after a grace period.
end_process() {
    local pidfile=$1
    [ -f "$pidfile" ] || return 0
    local pid
    pid=$(cat "$pidfile")
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
}

stop() {
    local dir=$1
    [ -n "$dir" ] || die "which services? pass DIR or set POLLARIS_SERVICES_DIR"
    case "$dir" in
    "${TMPDIR:-/tmp}"/pollaris-services.*) ;;
    *) die "'$dir' is not a folder this script created" ;;
    esac
    [ -d "$dir" ] || return 0
    end_process "$dir/ftp.pid"
    end_process "$dir/mariadbd.launch.pid"
    rm -rf "$dir"
}

case "${1:-}" in
start) start ;;
env) print_env "${2:-${POLLARIS_SERVICES_DIR:-}}" ;;
stop) stop "${2:-${POLLARIS_SERVICES_DIR:-}}" ;;
*)
    echo "usage: $0 start|env|stop [DIR]" >&2
    exit 2
    ;;
esac
