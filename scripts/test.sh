#!/usr/bin/env bash
# The tests: installs what is missing; builds optimised (-O2) and warning-clean (-Werror) with the
# benchmarks included, where the optimiser's deeper warnings show; builds the tests warning-clean
# with AddressSanitizer and UBSan; starts the real database and FTP servers, runs every test
# against them and always stops them.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/deps.sh"

release=${POLLARIS_RELEASE_BUILD_DIR:-$top/build-release}
cmake -S "$top" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLARIS_WERROR=ON \
    -DPOLLARIS_TESTS=OFF -DPOLLARIS_BENCH=ON >/dev/null
cmake --build "$release" -j2
# The Debian package of the optimised build, unpacked and checked.
rm -f "$release"/pollaris_*.deb
(cd "$release" && cpack -G DEB >/dev/null)
"$top/scripts/check-package.sh" "$release"/pollaris_*.deb

build=${POLLARIS_BUILD_DIR:-$top/build-test}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DPOLLARIS_WERROR=ON -DPOLLARIS_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$build" -j2
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A failed start ends the run here: no test may turn a missing server into a skip.
services_env=$("$top/scripts/services.sh" start) || {
    echo "test.sh: the database and FTP servers did not start" >&2
    exit 1
}
eval "$services_env"
trap '"$top/scripts/services.sh" stop "$POLLARIS_SERVICES_DIR"' EXIT
export POLLARIS_REQUIRE_SERVERS=1
ctest --test-dir "$build" --output-on-failure -j2
