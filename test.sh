#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and UBSan and runs every
# test: first each libFuzzer target for a bounded time (FUZZ_SECONDS, default 40; CTest label
# "fuzz" in build/fuzz), then the Windows build's tests under Wine (scripts/make_windows.sh, label
# "windows" in build/windows; ZALINDO_WINDOWS_TESTS=0 leaves them out), then all the other tests
# (build/test), whose CTest summary ends the run.
# The formatting of the tracked C++ files is one of those tests ("format").
set -euo pipefail
cd "$(dirname "$0")"
windows_tests=${ZALINDO_WINDOWS_TESTS:-1}
if [ "$windows_tests" = 1 ]; then scripts/deps.sh windows; else scripts/deps.sh test; fi

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZALINDO_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build build/test -j "$jobs"

# The libFuzzer targets: one clang build with AddressSanitizer and UBSan.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZALINDO_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DZALINDO_FUZZ_SECONDS="${FUZZ_SECONDS:-40}" -DBUILD_TESTING=ON >/dev/null
cmake --build build/fuzz -j "$jobs"

fuzz_status=0
ctest --test-dir build/fuzz --output-on-failure -j "$jobs" -L fuzz || fuzz_status=1

# The Windows build (mingw-w64) and its tests under Wine (see the README's "Windows"). The first
# run on a machine builds the dependencies too (mostly Qt: about 40 minutes on two idle cores);
# later runs reuse them.
windows_status=0
if [ "$windows_tests" = 1 ]; then
    scripts/make_windows.sh --test build/windows || windows_status=1
    if [ "$windows_status" -ne 0 ]; then
        echo "The Windows build or its tests under Wine FAILED (see above); the Linux tests follow."
    fi
fi

ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 600
[ "$fuzz_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
