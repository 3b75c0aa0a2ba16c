#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 60 s).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
"$top/scripts/deps.sh"
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing (apt-get install clang)" >&2; exit 1; }
build=$top/build-fuzz
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPOLLARIS_FUZZ=ON -DPOLLARIS_TESTS=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$top"/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j2 --target "${targets[@]}" pollaris-admin
# Seeds: the packed sample project and an answers record, when the admin tool can make them.
seeds=$build/seeds
mkdir -p "$seeds"
if "$build/admin/pollaris-admin" project sample "$seeds/sample.json" >/dev/null 2>&1 &&
   "$build/admin/pollaris-admin" project build "$seeds/sample.json" "$seeds/sample.qz" >/dev/null 2>&1; then
    { printf '\x01'; cat "$seeds/sample.qz"; } > "$seeds/packed-project"
fi
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    cp "$seeds"/packed-* "$corpus"/ 2>/dev/null || true
    echo "== $target for ${seconds}s"
    (cd "$build" && "./fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 |
        grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|.*crash-)' || true)
done
