#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) into build-fuzz and runs each in
# turn, for a time or for a number of inputs:
#   scripts/fuzz.sh [SECONDS | -runs=N] [TARGET...]     (default: 60 seconds, every target)
#   scripts/fuzz.sh --merge [TARGET...]                  (minimise the working corpus into fuzz/corpus)
# Each target starts from its committed seeds in fuzz/corpus/<target>, copied into the working
# corpus build-fuzz/corpus/<target>, which grows as the fuzzer finds new paths; the committed
# corpus only changes through --merge. The whole output of a run is in build-fuzz/logs/<target>.log
# and an input that failed is kept as build-fuzz/artifacts/<target>/crash-* (or leak-, timeout-,
# oom-). The exit status is 1 when any target failed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
limit=(-max_total_time=60)
merge=false
case "${1:-}" in
    -runs=[0-9]*) limit=("$1"); shift ;;
    --merge) merge=true; shift ;;
    [0-9]*) limit=(-max_total_time="$1"); shift ;;
esac

"$top/scripts/deps.sh"
if ! command -v clang++ >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang >/dev/null
    else
        echo "clang++ is needed for fuzzing (apt-get install clang)" >&2
        exit 1
    fi
fi
build=$top/build-fuzz
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPOLLARIS_FUZZ=ON -DPOLLARIS_TESTS=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$top"/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j2 --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
    seeds=$top/fuzz/corpus/$target
    corpus=$build/corpus/$target
    mkdir -p "$seeds" "$corpus" "$build/artifacts/$target" "$build/logs"
    if $merge; then
        # Keeps the smallest set of inputs that covers what the seeds and the working corpus
        # cover together; the committed seeds are replaced by it.
        merged=$(mktemp -d)
        "$build/fuzz/$target" -merge=1 "$merged" "$seeds" "$corpus" >"$build/logs/$target-merge.log" 2>&1
        rm -rf "$seeds" && mv "$merged" "$seeds" && chmod 755 "$seeds"
        echo "== $target: $(ls "$seeds" | wc -l) seeds, $(du -sh "$seeds" | cut -f1)"
        continue
    fi
    cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    echo "== $target (${limit[*]})"
    log=$build/logs/$target.log
    status=0
    (cd "$build" && "./fuzz/$target" "${limit[@]}" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target/" "$corpus" >"$log" 2>&1) || status=$?
    grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec|==[0-9]+==ERROR|SUMMARY|.*Test unit written)' "$log" || true
    [ $status -eq 0 ] || failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]} (see $build/logs and $build/artifacts)" >&2
    exit 1
fi
