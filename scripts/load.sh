#!/usr/bin/env bash
# The load driver in one command: builds pollaris-load optimised, and runs it with the given
# options (see `pollaris-load --help`, docs/scale.md).
#
#   scripts/load.sh --stations 500
#
# With POLLARIS_SQL_HOST set (and the rest of POLLARIS_SQL_*, an account with every right) it
# runs against that server, e.g. a node of a cluster. Otherwise it starts a database server of
# its own with scripts/services.sh, with max_connections large enough for the stations
# (POLLARIS_SQL_MAX_CONNECTIONS overrides it), and stops it afterwards.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${POLLARIS_RELEASE_BUILD_DIR:-$top/build-release}

stations=100
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    if [ "${args[i]}" = --stations ] && [ $((i + 1)) -lt ${#args[@]} ]; then
        stations=${args[i + 1]}
    fi
done
[[ $stations =~ ^[1-9][0-9]{0,5}$ ]] || { echo "load.sh: --stations takes a number" >&2; exit 2; }

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLARIS_WERROR=ON \
    -DPOLLARIS_TESTS=OFF -DPOLLARIS_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target pollaris-load >/dev/null

if [ -z "${POLLARIS_SQL_HOST:-}" ]; then
    # Every station holds a connection; the organizers, the driver and a reserve need more.
    export POLLARIS_SQL_MAX_CONNECTIONS=${POLLARIS_SQL_MAX_CONNECTIONS:-$((stations + 100))}
    services_env=$("$top/scripts/services.sh" start) || {
        echo "load.sh: the database server did not start" >&2
        exit 1
    }
    eval "$services_env"
    trap '"$top/scripts/services.sh" stop "$POLLARIS_SERVICES_DIR"' EXIT
fi
"$build/tools/pollaris-load" "$@"
