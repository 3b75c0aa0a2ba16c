#!/usr/bin/env bash
# A load run on the three-node database cluster with one node stopped and started again in the
# middle of it. The load driver (scripts/load.sh) connects to node 1 and checks at its end that
# every simulated examinee's answers are stored exactly once and as sent; then every node must
# hold the same rows of the deployment, the restarted one included.
#
#   scripts/cluster-node-failure.sh [--node N] [--kill] [--stop-after S] [--down S] [-- LOAD OPTIONS]
#
#   --node N        the node stopped and started again (default 2); node 1 serves the driver, so
#                   stopping it ends the stations' connections and they try again
#   --kill          SIGKILL instead of a clean shutdown (the node then needs a full data copy)
#   --stop-after S  seconds after the stations started (default 20)
#   --down S        seconds the node stays down (default 20)
#   LOAD OPTIONS    passed to the driver (default: --stations 100)
#
# With POLLARIS_SERVICES_DIR naming a running cluster (scripts/services.sh start --cluster) it
# runs there; otherwise it starts a cluster of its own and stops it at the end. The driver's
# output and this script's timeline go to standard output; the status is 0 only when the driver
# found everything stored and the nodes agree.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
services=$top/scripts/services.sh

node=2 how=() stop_after=20 down=20
load_options=()
while [ $# -gt 0 ]; do
    case "$1" in
    --node) node=${2:-}; shift 2 ;;
    --kill) how=(--kill); shift ;;
    --stop-after) stop_after=${2:-}; shift 2 ;;
    --down) down=${2:-}; shift 2 ;;
    --) shift; load_options=("$@"); break ;;
    *) echo "usage: $0 [--node 1|2|3] [--kill] [--stop-after S] [--down S] [-- LOAD OPTIONS]" >&2; exit 2 ;;
    esac
done
[[ $node =~ ^[123]$ ]] || { echo "cluster-node-failure.sh: --node takes 1, 2 or 3" >&2; exit 2; }
[[ $stop_after =~ ^[0-9]{1,4}$ && $down =~ ^[0-9]{1,4}$ ]] ||
    { echo "cluster-node-failure.sh: --stop-after and --down take seconds" >&2; exit 2; }
[ ${#load_options[@]} -gt 0 ] || load_options=(--stations 100)

stamp() {
    echo "[$(date -u +%H:%M:%S)] $*"
}

if [ -n "${POLLARIS_SERVICES_DIR:-}" ] && [ -f "$POLLARIS_SERVICES_DIR/cluster" ]; then
    eval "$("$services" env "$POLLARIS_SERVICES_DIR")"
else
    stamp "starting a three-node cluster"
    cluster_env=$("$services" start --cluster) || { echo "cluster-node-failure.sh: the cluster did not start" >&2; exit 1; }
    eval "$cluster_env"
    trap '"$services" stop "$POLLARIS_SERVICES_DIR"' EXIT
fi
"$services" status

work=$(mktemp -d "${TMPDIR:-/tmp}/pollaris-node-failure.XXXXXX")
log=$work/load.log
# The driver builds first; the clock of the failure starts when its stations do.
stamp "load run: ${load_options[*]} (driver on node 1, port $POLLARIS_SQL_PORT; output in $log)"
"$top/scripts/load.sh" "${load_options[@]}" --keep >"$log" 2>&1 &
load_pid=$!
until grep -q '^load average before' "$log" 2>/dev/null; do
    kill -0 "$load_pid" 2>/dev/null || break
    sleep 0.5
done

status=0
if kill -0 "$load_pid" 2>/dev/null; then
    stamp "stations started"
    sleep "$stop_after"
    stamp "stopping node $node ${how[*]:-(clean shutdown)}"
    "$services" stop-node "$node" "${how[@]}" || status=1
    "$services" status
    sleep "$down"
    stamp "starting node $node"
    started=$(date +%s)
    if "$services" start-node "$node"; then
        stamp "node $node rejoined and synced after $(($(date +%s) - started)) s"
    else
        stamp "node $node did not rejoin"
        status=1
    fi
    "$services" status
fi
load_status=0
wait "$load_pid" || load_status=$?
cat "$log"
stamp "load driver ended with status $load_status"
[ "$load_status" -eq 0 ] || status=1

# The same rows on every node: each waits until it has applied everything committed before.
database=$(sed -n 's/^database \([A-Za-z0-9_]*\) on .*/\1/p' "$log" | head -n 1)
if [ -n "$database" ]; then
    digest="SET SESSION wsrep_sync_wait = 1;
        SELECT (SELECT COUNT(*) FROM QZ_Students), (SELECT COUNT(*) FROM QZ_Examiners),
               (SELECT COUNT(*) FROM QZ_Examiners WHERE State = 'f'),
               (SELECT COALESCE(SUM(CRC32(CONCAT_WS('|', ID, SID, CID, EID, State, StartDateTime,
                    FinishDateTime, MD5(Answers), Accepted, Annulled, ServerStartDateTime,
                    ServerFinishDateTime))), 0) FROM QZ_Examiners)"
    first=""
    for n in $(seq 1 "$POLLARIS_SQL_CLUSTER_SIZE"); do
        port_variable=POLLARIS_SQL_PORT_$n
        row=$(MYSQL_PWD=$POLLARIS_SQL_PASSWORD mariadb --no-defaults -h "$POLLARIS_SQL_HOST" \
            -P "${!port_variable}" -u "$POLLARIS_SQL_USER" --batch --skip-column-names \
            "$database" -e "$digest" 2>&1) || row="unreachable: $row"
        echo "node $n: students, applications, finished, row digest: $row"
        if [ -z "$first" ]; then
            first=$row
        elif [ "$row" != "$first" ]; then
            stamp "node $n differs from node 1"
            status=1
        fi
    done
    MYSQL_PWD=$POLLARIS_SQL_PASSWORD mariadb --no-defaults -h "$POLLARIS_SQL_HOST" -P "$POLLARIS_SQL_PORT" \
        -u "$POLLARIS_SQL_USER" -e "DROP DATABASE \`$database\`" || true
else
    stamp "the driver named no database: no comparison of the nodes"
    status=1
fi
rm -rf "$work"
if [ "$status" -eq 0 ]; then
    stamp "node failure run: nothing lost, every node holds the same rows"
else
    stamp "node failure run: FAILED (see above)"
fi
exit "$status"
