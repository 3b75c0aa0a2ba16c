#!/usr/bin/env bash
# The real servers of the tests and the demo: a MariaDB server, its front (HAProxy) and an FTP
# server, all on 127.0.0.1 with free ports, their data in one temporary folder. Every link is
# encrypted with certificates of a deployment CA made at the start (DIR/tls): MariaDB requires
# TLS of the deployment's accounts, the FTP server requires explicit FTPS (AUTH TLS, PROT P).
#
#   eval "$(scripts/services.sh start)"   starts both, waits until they answer, prints the
#                                         environment as export lines
#   scripts/services.sh start --cluster   the same with a three-node MariaDB Galera cluster in
#                                         place of the one server (also when
#                                         POLLARIS_SERVICES_CLUSTER=1); the environment points at
#                                         node 1
#   scripts/services.sh env  [DIR]        prints that environment again
#   scripts/services.sh stop [DIR]        stops exactly the processes start began, removes DIR
#   scripts/services.sh stop-node N [--kill] [DIR]
#                                         stops cluster node N (1-3): a clean shutdown, or
#                                         SIGKILL with --kill; the other nodes go on
#   scripts/services.sh start-node N [DIR]
#                                         starts node N again; it rejoins the cluster and catches
#                                         up before this returns
#   scripts/services.sh status [DIR]      one line per cluster node: port, running, state, size
#
# DIR defaults to $POLLARIS_SERVICES_DIR, which start exports.
#
# POLLARIS_SQL_MAX_CONNECTIONS sets the database server's max_connections (500 when unset);
# the load driver (docs/scale.md) needs more than its number of stations.
#
# The database servers serve their connections from a thread pool (thread_handling =
# pool-of-threads) of one group per core: an idle connection holds no thread, and the cores are
# not shared by thousands of threads. POLLARIS_SQL_THREAD_HANDLING=one-thread-per-connection
# switches back (to compare), POLLARIS_SQL_THREAD_POOL_SIZE sets the groups (the cores when
# unset) and POLLARIS_SQL_STALL_LIMIT the milliseconds after which a busy group takes on
# another thread (THREAD_POOL_STALL_LIMIT below when unset; see docs/scale.md).
#
# The front (HAProxy, TCP mode) is where stations connect: to the database it caps the
# connections one client address may hold and open per 10 seconds (POLLARIS_FRONT_CONNECTIONS,
# 200 when unset; POLLARIS_FRONT_RATE, 400 when unset), so one address cannot take the stations'
# account; to the FTP server's control port it caps them at POLLARIS_FTP_MAX_PER_ADDRESS (120)
# and the same rate, so one address cannot keep the FTP server forking and refusing. The
# organizer and the tests connect to the servers themselves.
#
# Exported: POLLARIS_SERVICES_DIR, POLLARIS_SQL_HOST, POLLARIS_SQL_PORT, POLLARIS_SQL_USER,
# POLLARIS_SQL_PASSWORD (an account with every right, for `pollaris-admin db init` and the
# tests), POLLARIS_FTP_HOST, POLLARIS_FTP_PORT, POLLARIS_FTP_USER, POLLARIS_FTP_PASSWORD (the
# organizer's read-write account), POLLARIS_FTP_STATION_USER, POLLARIS_FTP_STATION_PASSWORD (the
# stations' read-only account), POLLARIS_FTP_ROOT (the server's root folder on this machine).
# A cluster adds POLLARIS_SQL_CLUSTER_SIZE (3) and POLLARIS_SQL_PORT_1 .. POLLARIS_SQL_PORT_3, the
# SQL ports of its nodes (POLLARIS_SQL_PORT is POLLARIS_SQL_PORT_1).
# Also: POLLARIS_CA_FILE (the deployment CA's certificate, which clients verify the servers
# against), POLLARIS_SQL_FRONT_PORT (the front's database port; it balances over a cluster's
# nodes) and POLLARIS_FTP_FRONT_PORT (the front's FTP control port).
#
# A start that fails ends with status 1 and prints nothing on standard output, so
# `env=$(scripts/services.sh start)` fails too.
set -euo pipefail

readonly python=/usr/bin/python3
# The front reaches the database servers from an address of its own, the only one they take a
# PROXY header from (proxy_protocol_networks): the header names the station's own address, which
# the routines' guessing limit counts by. Any other client of that address could claim any
# address, so in a deployment it is the front's alone.
readonly front_source=127.0.0.2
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

# The deployment CA and one server certificate for 127.0.0.1 and localhost, used by every server
# of the folder: DIR/tls/ca.pem (what clients trust), server.pem and server.key. The CA's key is
# kept (ca.key) so a certificate can be renewed (docs/deployment.md). A cluster node also shows
# the certificate as a client, to the node it copies its data to.
make_certificates() {
    local dir=$1/tls owner=$2
    mkdir -p "$dir"
    (
        umask 077
        openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 825 -keyout "$dir/ca.key" \
            -out "$dir/ca.pem" -subj "/CN=Pollaris deployment CA" \
            -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
        openssl req -newkey rsa:2048 -nodes -sha256 -keyout "$dir/server.key" \
            -out "$dir/server.csr" -subj "/CN=127.0.0.1"
        printf '%s\n' "subjectAltName = IP:127.0.0.1, DNS:localhost" \
            "extendedKeyUsage = serverAuth, clientAuth" "basicConstraints = critical, CA:FALSE" \
            >"$dir/server.ext"
        openssl x509 -req -sha256 -days 825 -in "$dir/server.csr" -CA "$dir/ca.pem" \
            -CAkey "$dir/ca.key" -CAcreateserial -extfile "$dir/server.ext" -out "$dir/server.pem"
    ) >"$dir/openssl.log" 2>&1 || die "the certificates could not be made, see $dir/openssl.log"
    chmod 644 "$dir/ca.pem" "$dir/server.pem"
    chmod 711 "$dir"
    # The database server reads its key as the user it runs as.
    chown "$owner" "$dir/server.key"
}

print_env() {
    local dir=$1
    [ -f "$dir/env" ] || die "no running services in '$dir'"
    cat "$dir/env"
}

# The thread pool's default stall limit (ms), measured in docs/scale.md.
readonly THREAD_POOL_STALL_LIMIT=50

# The database servers' threads as option=value lines: the thread pool unless switched off (see
# the top of this file).
sql_thread_options() {
    local handling=${POLLARIS_SQL_THREAD_HANDLING:-pool-of-threads}
    local size=${POLLARIS_SQL_THREAD_POOL_SIZE:-$(nproc)}
    local stall=${POLLARIS_SQL_STALL_LIMIT:-$THREAD_POOL_STALL_LIMIT}
    case "$handling" in
    pool-of-threads | one-thread-per-connection) ;;
    *) die "POLLARIS_SQL_THREAD_HANDLING is pool-of-threads or one-thread-per-connection, not '$handling'" ;;
    esac
    [[ $size =~ ^[1-9][0-9]{0,2}$ ]] || die "POLLARIS_SQL_THREAD_POOL_SIZE must be a number, not '$size'"
    [[ $stall =~ ^[1-9][0-9]{1,5}$ ]] ||
        die "POLLARIS_SQL_STALL_LIMIT must be milliseconds (10 or more), not '$stall'"
    echo "thread-handling=$handling"
    if [ "$handling" = pool-of-threads ]; then
        echo "thread-pool-size=$size"
        echo "thread-pool-stall-limit=$stall"
    fi
}

# The database servers' max_connections: POLLARIS_SQL_MAX_CONNECTIONS, 500 when unset.
sql_max_connections() {
    local max_connections=${POLLARIS_SQL_MAX_CONNECTIONS:-500}
    [[ $max_connections =~ ^[1-9][0-9]{0,5}$ ]] ||
        die "POLLARIS_SQL_MAX_CONNECTIONS must be a number of connections, not '$max_connections'"
    echo "$max_connections"
}

start() {
    local dir max_connections threads
    max_connections=$(sql_max_connections) || exit 1
    threads=$(sql_thread_options) || exit 1
    dir=$(mktemp -d "${TMPDIR:-/tmp}/pollaris-services.XXXXXX")
    mkdir -p "$dir/mysql" "$dir/ftp" "$dir/tmp"

    # On failure after this point, stop whatever already runs.
    trap 'stop "$dir" >/dev/null 2>&1 || true' EXIT
    make_certificates "$dir" "$(id -un)"

    mariadb-install-db --no-defaults --datadir="$dir/mysql" --user=root \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 ||
        die "mariadb-install-db failed, see $dir/install.log"
    local sql_port
    sql_port=$(free_port)
    setsid mariadbd --no-defaults --user=root --datadir="$dir/mysql" --tmpdir="$dir/tmp" \
        --socket="$dir/mysql.sock" --pid-file="$dir/mariadbd.pid" \
        --bind-address=127.0.0.1 --port="$sql_port" --skip-name-resolve --skip-log-bin --event-scheduler=ON \
        --proxy-protocol-networks="$front_source/32" \
        --max-connections="$max_connections" --max-connect-errors=4294967295 \
        $(sed 's/^/--/' <<<"$threads") \
        --ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server.pem" --ssl-key="$dir/tls/server.key" \
        --log-error="$dir/mariadbd.err" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/mariadbd.launch.pid"
    wait_for_mariadb "$dir" "$(cat "$dir/mariadbd.launch.pid")" ||
        die "MariaDB did not start, see $dir/mariadbd.err"

    local sql_user=pollaris_root sql_password
    sql_password=$(random_secret)
    create_sql_account "$dir/mysql.sock" "$sql_user" "$sql_password"

    local ftp_port ftp_user ftp_password ftp_station_user ftp_station_password
    start_ftp "$dir"
    local front_port ftp_front_port
    start_front "$dir" "$ftp_port" "$sql_port"

    write_env "$dir" "$sql_port" "$sql_user" "$sql_password"
    trap - EXIT
    print_env "$dir"
}

# The all-rights account of the tests, over TCP; root answers only on the socket. The front's
# health check logs in as pollaris_check, which has no rights and no password and may come only
# from the front's own address ($front_source).
create_sql_account() {
    local socket=$1 user=$2 password=$3
    mariadb --no-defaults --socket="$socket" --user=root <<EOF
CREATE USER '$user'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'127.0.0.1' WITH GRANT OPTION;
CREATE USER 'pollaris_check'@'$front_source' WITH MAX_USER_CONNECTIONS 10;
EOF
}

# The front: HAProxy in TCP mode on free ports before the database servers given as ports (one,
# or a cluster's nodes), each health-checked with a login, and before the FTP server's control
# port; per client address it caps the connections held and opened per 10 seconds. Sets
# front_port and ftp_front_port of the caller. The configuration is DIR/haproxy.cfg.
start_front() {
    local dir=$1 ftp=$2
    shift 2
    local ftp_connections=${POLLARIS_FTP_MAX_PER_ADDRESS:-120}
    local connections=${POLLARIS_FRONT_CONNECTIONS:-200} rate=${POLLARIS_FRONT_RATE:-400}
    [[ $connections =~ ^[1-9][0-9]{0,5}$ ]] ||
        die "POLLARIS_FRONT_CONNECTIONS must be a number of connections, not '$connections'"
    [[ $rate =~ ^[1-9][0-9]{0,5}$ ]] ||
        die "POLLARIS_FRONT_RATE must be a number of connections, not '$rate'"
    front_port=$(free_port)
    ftp_front_port=$(free_port)
    {
        cat <<EOF
global
    log stderr format short local0 notice

defaults
    mode tcp
    log global
    option tcplog
    option dontlognull
    timeout connect 5s
    # A station's idle session ends at the server after a minute; the front outlasts it.
    timeout client 10m
    timeout server 10m

# Stations: one client address holds at most $connections connections and opens at most $rate per
# 10 seconds; what is over is closed at once, before it reaches a database server.
frontend sql_stations
    bind 127.0.0.1:$front_port
    stick-table type ip size 200k expire 2m store conn_cur,conn_rate(10s)
    tcp-request connection track-sc0 src
    tcp-request connection reject if { sc0_conn_cur gt $connections }
    tcp-request connection reject if { sc0_conn_rate gt $rate }
    default_backend sql_servers

# Every server is checked with a login every two seconds; a server that fails twice takes no new
# connections and its sessions are ended, so the stations log in again on one that answers.
backend sql_servers
    balance leastconn
    option mysql-check user pollaris_check post-41
    default-server inter 2s fall 2 rise 2 on-marked-down shutdown-sessions
EOF
        local port node=0
        for port in "$@"; do
            node=$((node + 1))
            echo "    server sql$node 127.0.0.1:$port check send-proxy-v2 source $front_source"
        done
        cat <<EOF

# The FTP server's control connections, capped the same way: a refused connection costs the
# front nothing, where the FTP server would fork a session to refuse it. The data connections go
# to the FTP server directly. A control connection is silent while a large file moves.
frontend ftp_stations
    bind 127.0.0.1:$ftp_front_port
    timeout client 30m
    stick-table type ip size 200k expire 2m store conn_cur,conn_rate(10s)
    tcp-request connection track-sc0 src
    tcp-request connection reject if { sc0_conn_cur gt $ftp_connections }
    tcp-request connection reject if { sc0_conn_rate gt $rate }
    default_backend ftp_server

backend ftp_server
    timeout server 30m
    server ftp1 127.0.0.1:$ftp
EOF
    } >"$dir/haproxy.cfg"
    haproxy -c -q -f "$dir/haproxy.cfg" >"$dir/haproxy.log" 2>&1 ||
        die "the front's configuration is not valid, see $dir/haproxy.log"
    setsid haproxy -db -f "$dir/haproxy.cfg" </dev/null >>"$dir/haproxy.log" 2>&1 &
    echo $! >"$dir/haproxy.launch.pid"
    wait_for_front "$front_port" "$(cat "$dir/haproxy.launch.pid")" ||
        die "the front did not start, see $dir/haproxy.log"
}

# Waits until the front hands a connection through to a database server that greets.
wait_for_front() {
    local port=$1 pid=$2
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || return 1
        if "$python" - "$port" <<'EOF' 2>/dev/null; then
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=1) as s:
    sys.exit(0 if len(s.recv(64)) > 4 else 1)
EOF
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The file store (scripts/ftp-server.sh): the organizer publishes, the stations only download.
# Sets ftp_port, ftp_user, ftp_password, ftp_station_user, ftp_station_password of the caller.
start_ftp() {
    local dir=$1
    ftp_port=$(free_port)
    ftp_user=pollaris
    ftp_password=$(random_secret)
    ftp_station_user=pollaris_station
    ftp_station_password=$(random_secret)
    POLLARIS_FTP_ORGANIZER_SECRET=$ftp_password POLLARIS_FTP_STATION_SECRET=$ftp_station_password \
        "$here/ftp-server.sh" "$dir" "$ftp_port" "$ftp_user" "$ftp_station_user" \
        "$dir/tls/server.pem" "$dir/tls/server.key" </dev/null >"$dir/ftp.out" 2>&1 &
    echo $! >"$dir/ftp.pid"
    wait_for_ftp "$ftp_port" "$(cat "$dir/ftp.pid")" ||
        die "the FTP server did not start, see $dir/ftp.out and $dir/ftp.log"
}

write_env() {
    local dir=$1 sql_port=$2 sql_user=$3 sql_password=$4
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
export POLLARIS_CA_FILE='$dir/tls/ca.pem'
export POLLARIS_SQL_FRONT_PORT='$front_port'
export POLLARIS_FTP_FRONT_PORT='$ftp_front_port'
EOF
    chmod 600 "$dir/env"
}

# --- The cluster: three MariaDB Galera nodes on 127.0.0.1, node N in DIR/nodeN with its own
# configuration file (DIR/nodeN/my.cnf), data, socket and log (DIR/nodeN/mariadbd.err).

readonly cluster_nodes=3
readonly galera_provider=/usr/lib/galera/libgalera_smm.so

# A node's data copy to a joiner runs an rsync daemon as the node's user; started by root, that
# daemon would write as "nobody", so as root the nodes run as the system's mysql user (the
# mariadb-server package creates it), as any other user they run as that user.
node_user() {
    if [ "$(id -u)" -eq 0 ]; then echo mysql; else id -un; fi
}

# The last lines of node N's log on standard error, then the failure.
node_failed() {
    local dir=$1 node=$2 what=$3
    tail -n 20 "$(node_dir "$dir" "$node")/mariadbd.err" >&2 2>/dev/null || true
    die "cluster node $node $what"
}

node_dir() {
    echo "$1/node$2"
}

# One SQL value of node N, asked as root on its socket; empty when the node does not answer.
node_value() {
    local dir=$1 node=$2 statement=$3
    mariadb --no-defaults --socket="$(node_dir "$dir" "$node")/mysql.sock" --user=root \
        --batch --skip-column-names -e "$statement" 2>/dev/null || true
}

node_status() {
    node_value "$1" "$2" "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = '$3'"
}

# Writes node N's configuration. Ports: SQL, group communication, state transfer (rsync) and
# incremental state transfer, all chosen once at the start and kept for restarts.
write_node_config() {
    local dir=$1 node=$2 sql_port=$3 gcomm_port=$4 sst_port=$5 ist_port=$6 members=$7 max_connections=$8
    local threads=$9
    local ndir
    ndir=$(node_dir "$dir" "$node")
    cat >"$ndir/my.cnf" <<EOF
[mariadbd]
user = $(node_user)
datadir = $ndir/data
tmpdir = $ndir/tmp
socket = $ndir/mysql.sock
pid-file = $ndir/mariadbd.pid
log-error = $ndir/mariadbd.err
bind-address = 127.0.0.1
port = $sql_port
skip-name-resolve
skip-log-bin
proxy-protocol-networks = $front_source/32
event-scheduler = ON
max-connections = $max_connections
$(sed 's/=/ = /' <<<"$threads")
# The front's health checks and stations behind one address must never block an address.
max-connect-errors = 4294967295
ssl-ca = $dir/tls/ca.pem
ssl-cert = $dir/tls/server.pem
ssl-key = $dir/tls/server.key
# Three servers share a small machine.
innodb_buffer_pool_size = 64M
innodb_log_file_size = 48M
# What Galera needs: row events, interleaved auto-increment locks, InnoDB.
binlog_format = ROW
innodb_autoinc_lock_mode = 2
default_storage_engine = InnoDB
wsrep_on = ON
wsrep_provider = $galera_provider
wsrep_cluster_name = pollaris
wsrep_cluster_address = gcomm://$members
wsrep_node_name = node$node
wsrep_node_address = 127.0.0.1:$gcomm_port
wsrep_node_incoming_address = 127.0.0.1:$sql_port
wsrep_sst_method = rsync
# A full copy (rsync) holds the donor's writes while it runs: the donors are nodes 2 and 3, so
# node 1, where the environment sends the clients, serves on unless it is the only one left.
wsrep_sst_donor = "node2,node3,"
wsrep_sst_receive_address = 127.0.0.1:$sst_port
wsrep_provider_options = "gmcast.listen_addr=tcp://127.0.0.1:$gcomm_port;ist.recv_addr=127.0.0.1:$ist_port;gcache.size=64M"
wsrep_slave_threads = 2
EOF
}

# Launches node N (in the background, its own session); extra arguments go to mariadbd.
launch_node() {
    local dir=$1 node=$2
    shift 2
    local ndir
    ndir=$(node_dir "$dir" "$node")
    mkdir -p "$ndir/data" "$ndir/tmp"
    chown -R "$(node_user)" "$ndir"
    setsid mariadbd --defaults-file="$ndir/my.cnf" "$@" </dev/null >>"$ndir/mariadbd.out" 2>&1 &
    echo $! >"$ndir/mariadbd.launch.pid"
}

# Waits until node N is a synced member of a cluster of the given size (up to two minutes: a
# joiner first copies the data of a member).
wait_for_node() {
    local dir=$1 node=$2 size=$3
    local pid
    pid=$(cat "$(node_dir "$dir" "$node")/mariadbd.launch.pid")
    for _ in $(seq 1 1200); do
        kill -0 "$pid" 2>/dev/null || return 1
        if [ "$(node_status "$dir" "$node" WSREP_LOCAL_STATE_COMMENT)" = Synced ] &&
            [ "$(node_status "$dir" "$node" WSREP_CLUSTER_SIZE)" -ge "$size" ] 2>/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

running_nodes() {
    local dir=$1 count=0 node pidfile
    for node in $(seq 1 "$cluster_nodes"); do
        pidfile=$(node_dir "$dir" "$node")/mariadbd.launch.pid
        [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null && count=$((count + 1))
    done
    echo "$count"
}

start_cluster() {
    local dir max_connections threads
    max_connections=$(sql_max_connections) || exit 1
    threads=$(sql_thread_options) || exit 1
    dir=$(mktemp -d "${TMPDIR:-/tmp}/pollaris-services.XXXXXX")
    mkdir -p "$dir/ftp"
    touch "$dir/cluster"
    # The nodes' user reaches its node folders through this one.
    chmod 711 "$dir"

    # On failure after this point, stop whatever already runs.
    trap 'stop "$dir" >/dev/null 2>&1 || true' EXIT
    make_certificates "$dir" "$(node_user)"

    local node members="" sql_ports=()
    local -a gcomm_ports sst_ports ist_ports
    for node in $(seq 1 "$cluster_nodes"); do
        sql_ports[node]=$(free_port)
        gcomm_ports[node]=$(free_port)
        sst_ports[node]=$(free_port)
        ist_ports[node]=$(free_port)
        members+="${members:+,}127.0.0.1:${gcomm_ports[node]}"
    done
    for node in $(seq 1 "$cluster_nodes"); do
        mkdir -p "$(node_dir "$dir" "$node")"
        write_node_config "$dir" "$node" "${sql_ports[node]}" "${gcomm_ports[node]}" \
            "${sst_ports[node]}" "${ist_ports[node]}" "$members" "$max_connections" "$threads"
    done

    # Node 1 starts a new cluster from a fresh data folder; the others join it one after
    # another, each copying its data (rsync) before it serves.
    mkdir -p "$(node_dir "$dir" 1)/data"
    chown -R "$(node_user)" "$(node_dir "$dir" 1)"
    mariadb-install-db --no-defaults --datadir="$(node_dir "$dir" 1)/data" --user="$(node_user)" \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        die "mariadb-install-db failed"
    }
    launch_node "$dir" 1 --wsrep-new-cluster
    wait_for_node "$dir" 1 1 || node_failed "$dir" 1 "did not start"
    for node in $(seq 2 "$cluster_nodes"); do
        launch_node "$dir" "$node"
        wait_for_node "$dir" "$node" "$node" || node_failed "$dir" "$node" "did not join"
    done

    local sql_user=pollaris_root sql_password
    sql_password=$(random_secret)
    create_sql_account "$(node_dir "$dir" 1)/mysql.sock" "$sql_user" "$sql_password"

    local ftp_port ftp_user ftp_password ftp_station_user ftp_station_password
    start_ftp "$dir"
    local front_port ftp_front_port
    start_front "$dir" "$ftp_port" "${sql_ports[@]}"

    write_env "$dir" "${sql_ports[1]}" "$sql_user" "$sql_password"
    {
        echo "export POLLARIS_SQL_CLUSTER_SIZE='$cluster_nodes'"
        for node in $(seq 1 "$cluster_nodes"); do
            echo "export POLLARIS_SQL_PORT_$node='${sql_ports[node]}'"
        done
    } >>"$dir/env"
    trap - EXIT
    print_env "$dir"
}

cluster_dir() {
    local dir=$1
    [ -n "$dir" ] || die "which services? pass DIR or set POLLARIS_SERVICES_DIR"
    [ -f "$dir/cluster" ] || die "'$dir' holds no running cluster"
}

cluster_node() {
    case "$1" in
    [1-9]) [ "$1" -le "$cluster_nodes" ] && return 0 ;;
    esac
    die "no cluster node '$1' (1-$cluster_nodes)"
}

stop_node() {
    local node=$1 how=$2 dir=$3
    cluster_dir "$dir"
    cluster_node "$node"
    local pidfile
    pidfile=$(node_dir "$dir" "$node")/mariadbd.launch.pid
    [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null || die "cluster node $node is not running"
    [ "$(running_nodes "$dir")" -gt 1 ] || die "node $node is the last one running; use stop"
    if [ "$how" = kill ]; then
        kill -KILL "$(cat "$pidfile")" 2>/dev/null || true
        while kill -0 "$(cat "$pidfile")" 2>/dev/null; do sleep 0.1; done
        rm -f "$pidfile"
    else
        # A clean shutdown of a Galera node takes longer than the one server's.
        end_process "$pidfile" 600
    fi
}

start_node() {
    local node=$1 dir=$2
    cluster_dir "$dir"
    cluster_node "$node"
    local pidfile
    pidfile=$(node_dir "$dir" "$node")/mariadbd.launch.pid
    [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null && die "cluster node $node already runs"
    local size
    size=$(($(running_nodes "$dir") + 1))
    # A node stopped cleanly gets the writes it missed from a member (incremental transfer); a
    # killed one may need a full copy of the data. Either way it serves only once it caught up.
    launch_node "$dir" "$node"
    wait_for_node "$dir" "$node" "$size" || node_failed "$dir" "$node" "did not rejoin"
}

status() {
    local dir=$1 node pidfile state
    cluster_dir "$dir"
    for node in $(seq 1 "$cluster_nodes"); do
        pidfile=$(node_dir "$dir" "$node")/mariadbd.launch.pid
        if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
            state="running $(node_status "$dir" "$node" WSREP_LOCAL_STATE_COMMENT)"
            state+=" size=$(node_status "$dir" "$node" WSREP_CLUSTER_SIZE)"
        else
            state=stopped
        fi
        echo "node $node: port $(sed -n 's/^port = //p' "$(node_dir "$dir" "$node")/my.cnf") $state"
    done
}

# Ends one recorded process: TERM, then KILL after a grace period (tenths of a second).
end_process() {
    local pidfile=$1 grace=${2:-100}
    [ -f "$pidfile" ] || return 0
    local pid
    pid=$(cat "$pidfile")
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 "$grace"); do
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
    end_process "$dir/haproxy.launch.pid"
    end_process "$dir/ftp.pid"
    end_process "$dir/mariadbd.launch.pid"
    local node
    if [ -f "$dir/cluster" ]; then
        # The whole cluster goes: no node waits for the others.
        for node in $(seq 1 "$cluster_nodes"); do
            [ -f "$(node_dir "$dir" "$node")/mariadbd.launch.pid" ] &&
                kill -TERM "$(cat "$(node_dir "$dir" "$node")/mariadbd.launch.pid")" 2>/dev/null || true
        done
        for node in $(seq 1 "$cluster_nodes"); do
            end_process "$(node_dir "$dir" "$node")/mariadbd.launch.pid" 600
        done
    fi
    rm -rf "$dir"
}

usage() {
    echo "usage: $0 start [--cluster] | env|stop|status [DIR] | stop-node N [--kill] [DIR] | start-node N [DIR]" >&2
    exit 2
}

case "${1:-}" in
start)
    case "${2:-}" in
    --cluster) start_cluster ;;
    "") if [ "${POLLARIS_SERVICES_CLUSTER:-0}" = 1 ]; then start_cluster; else start; fi ;;
    *) usage ;;
    esac
    ;;
env) print_env "${2:-${POLLARIS_SERVICES_DIR:-}}" ;;
stop) stop "${2:-${POLLARIS_SERVICES_DIR:-}}" ;;
status) status "${2:-${POLLARIS_SERVICES_DIR:-}}" ;;
stop-node)
    [ -n "${2:-}" ] || usage
    if [ "${3:-}" = --kill ]; then
        stop_node "$2" kill "${4:-${POLLARIS_SERVICES_DIR:-}}"
    else
        stop_node "$2" term "${3:-${POLLARIS_SERVICES_DIR:-}}"
    fi
    ;;
start-node)
    [ -n "${2:-}" ] || usage
    start_node "$2" "${3:-${POLLARIS_SERVICES_DIR:-}}"
    ;;
*) usage ;;
esac
