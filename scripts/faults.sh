#!/usr/bin/env bash
# Fault runs against servers of their own (scripts/services.sh), each printing what it found:
#
#   kill      the station killed with SIGKILL at random moments of exams (download, countdown,
#             answering, finish, upload) and started again each time; every answer shown must
#             come back and every result be stored exactly once
#   database  the database server stopped before every step of the workflow and started again:
#             a clear message each time, the step done again once the server is back
#   ftp       the FTP server stopped in the middle of a download: a clear error, nothing loaded
#   disk      the disk full while the answer journal is written: the previous copy survives and
#             the examinee is told
#
#   scripts/faults.sh [--seed N] [--kills N] [RUN...]      all runs unless some are named
#
# The kill run repeats exactly with the same seed (default 1); --kills defaults to 50. The runs
# are test programs of tests/station built in $POLLARIS_BUILD_DIR (default build/, configured
# like the test build when missing). Ends with status 1 when any run found a fault.
#
#   scripts/faults.sh sql stop|start      used by the database run: stops or starts again the
#                                         MariaDB server of $POLLARIS_SERVICES_DIR, same options
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

die() {
    echo "faults.sh: $*" >&2
    exit 1
}

# The MariaDB server of the services folder, stopped and started again with the same command
# line, data and port.
sql_control() {
    local dir=${POLLARIS_SERVICES_DIR:-}
    [ -n "$dir" ] && [ -d "$dir" ] || die "no services folder: set POLLARIS_SERVICES_DIR"
    local pidfile=$dir/mariadbd.launch.pid
    case $1 in
    stop)
        local pid
        pid=$(cat "$pidfile")
        kill -0 "$pid" 2>/dev/null || die "the database server $pid is not running"
        tr '\0' '\n' <"/proc/$pid/cmdline" >"$dir/mariadbd.cmdline"
        kill -TERM "$pid"
        for _ in $(seq 1 300); do
            kill -0 "$pid" 2>/dev/null || return 0
            sleep 0.05
        done
        die "the database server $pid did not stop"
        ;;
    start)
        [ -f "$dir/mariadbd.cmdline" ] || die "the database server was not stopped by this script"
        local -a command
        mapfile -t command <"$dir/mariadbd.cmdline"
        setsid "${command[@]}" </dev/null >/dev/null 2>&1 &
        echo $! >"$pidfile"
        for _ in $(seq 1 300); do
            if mariadb-admin --no-defaults --socket="$dir/mysql.sock" --user=root ping >/dev/null 2>&1; then
                return 0
            fi
            sleep 0.05
        done
        die "the database server did not start again, see $dir/mariadbd.err"
        ;;
    *) die "usage: faults.sh sql stop|start" ;;
    esac
}

if [ "${1:-}" = sql ]; then
    sql_control "${2:-}"
    exit 0
fi

seed=1 kills=50 runs=()
while [ $# -gt 0 ]; do
    case $1 in
    --seed) seed=$2; shift 2 ;;
    --kills) kills=$2; shift 2 ;;
    kill | database | ftp | disk) runs+=("$1"); shift ;;
    *)
        echo "usage: scripts/faults.sh [--seed N] [--kills N] [kill|database|ftp|disk]..." >&2
        exit 2
        ;;
    esac
done
[ ${#runs[@]} -gt 0 ] || runs=(kill database ftp disk)

build=${POLLARIS_BUILD_DIR:-$top/build}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPOLLARIS_WERROR=ON \
        -DPOLLARIS_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
fi
cmake --build "$build" -j2 --target station_gui_test pollaris-admin >/dev/null
program=$build/tests/station/station_gui_test

services=$("$top/scripts/services.sh" start) || die "the database and FTP servers did not start"
eval "$services"
trap '"$top/scripts/services.sh" stop >/dev/null 2>&1 || true' EXIT
export QT_QPA_PLATFORM=offscreen POLLARIS_REQUIRE_SERVERS=1
export POLLARIS_FAULT_SEED=$seed POLLARIS_FAULT_KILLS=$kills
export POLLARIS_FAULT_SQL_CONTROL="$top/scripts/faults.sh sql"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

filter_of() {
    case $1 in
    kill) echo 'ExamRunTest.DISABLED_StationKilledAtRandomMoments' ;;
    database) echo 'DatabaseFaultTest.DISABLED_DatabaseStoppedAroundEveryStep' ;;
    ftp) echo 'ExamRunTest.FileStoreStoppedMidDownloadLoadsNothing' ;;
    disk) echo 'ExamRunTest.FullDiskWhileTheJournalIsWrittenKeepsTheLastCopy' ;;
    esac
}

failed=0
for run in "${runs[@]}"; do
    log=$(mktemp "${TMPDIR:-/tmp}/pollaris-fault-$run.XXXXXX")
    start=$(date +%s)
    # A filter that matches nothing passes too: the run must have run its one test.
    if "$program" --gtest_also_run_disabled_tests --gtest_filter="$(filter_of "$run")" >"$log" 2>&1 &&
        grep -q '^\[  PASSED  \] 1 test' "$log"; then
        verdict=passed
    else
        verdict=FAILED
        failed=1
    fi
    echo "== $run: $verdict in $(($(date +%s) - start)) s (output: $log)"
    grep -E '^(kill run|database run|ftp run|disk run):' "$log" || true
    [ "$verdict" = passed ] || grep -E 'Failure|Expected|Which is|error:' "$log" | head -40 || true
done
exit $failed
