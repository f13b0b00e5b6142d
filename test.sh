#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test in a release
# build and in a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer (the benchmarks are
# built in the release build only), the tests of the
# scene loader's worker thread under ThreadSanitizer, then runs each fuzz target (clang's libFuzzer,
# both sanitizers) for a few seconds from its seed corpus, and plays the game cross-built for
# aarch64 under qemu against the release build.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
gh_ensure_packages
scripts/check-format.sh
jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGH_WERROR=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGH_WERROR=ON -DGH_SANITIZE=ON -DGH_BUILD_BENCHMARKS=OFF
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGH_WERROR=ON -DGH_SANITIZE_THREAD=ON
cmake --build build/tsan -j"$jobs" --target gh_thread_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/gh_thread_tests --gtest_filter='EngineCore.Background*:Loader.*'
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DGH_FUZZ=ON
cmake --build build/fuzz -j"$jobs" --target gh_fuzzers
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j4
# The phone's CPU: the game alone, cross-built for aarch64, must play as the release build does.
gh_ensure_arm64_packages
gh_fetch_bullet_source build/third-party
cmake --preset arm64
cmake --build --preset arm64 -j"$jobs"
scripts/same-game-on-arm64.sh build/release/app/grimhollow build/arm64/app/grimhollow
