#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and UBSan, runs every test
# (CTest prints its summary), then runs each libFuzzer target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZALINDO_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build build/test -j "$jobs"

# The libFuzzer targets: one clang build, each target run for FUZZ_SECONDS.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZALINDO_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"

fuzz_status=0
fuzz_seconds=${FUZZ_SECONDS:-40}
for target in build/fuzz/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target"); name=${name#fuzz_}
    work=$(mktemp -d)
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
    mkdir -p build/fuzz/artifacts
    echo "== fuzzing $name for ${fuzz_seconds}s"
    if ! "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 \
            -artifact_prefix=build/fuzz/artifacts/"$name"- "$work" >build/fuzz/"$name".log 2>&1; then
        echo "fuzz target $name failed:"; tail -n 40 build/fuzz/"$name".log
        fuzz_status=1
    fi
    rm -rf "$work"
done

cd build/test
ctest --output-on-failure -j "$jobs" --timeout 600
[ "$fuzz_status" -eq 0 ]
