#!/usr/bin/env bash
# What CI runs (.ci/run): installs what is missing, checks the formatting, then
#   - builds and runs every test in a release build (with the benchmarks) and in a Debug build with
#     AddressSanitizer and UndefinedBehaviorSanitizer,
#   - runs the tests of the scene loader's worker thread under ThreadSanitizer,
#   - runs each fuzz target (clang's libFuzzer, both sanitizers) for a few seconds from its seed corpus,
#   - plays the game cross-built for aarch64 under qemu against the release build.
# CI may have only two cores, so each thing is built once and as cheaply as it can be: every build
# is a unity build (sources compiled in batches; a plain `cmake -B build` build must build as
# well), and the sanitizer builds use clang, which compiles them in half the time gcc takes.
# Each build is configured afresh, so that no option left in a build tree (a compiler from an
# earlier run, whose change would drop the options given here) changes what is tested.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
SECONDS=0
# Marks each stage with the time taken so far, so that a slow run shows where its time went.
stage() { echo "==== $* (at ${SECONDS}s)"; }
stage packages
gh_ensure_packages
stage format
scripts/check-format.sh
jobs=$(nproc)
unity=-DCMAKE_UNITY_BUILD=ON
clang=-DCMAKE_CXX_COMPILER=clang++

stage release
cmake --fresh -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGH_WERROR=ON $unity
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

stage asan
cmake --fresh -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug $clang -DGH_WERROR=ON -DGH_SANITIZE=ON -DGH_BUILD_BENCHMARKS=OFF $unity
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"

stage tsan
cmake --fresh -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug $clang -DGH_WERROR=ON -DGH_SANITIZE_THREAD=ON $unity
cmake --build build/tsan -j"$jobs" --target gh_thread_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/gh_thread_tests --gtest_filter='EngineCore.Background*:Loader.*'

stage fuzz
cmake --fresh -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $clang -DGH_FUZZ=ON $unity
cmake --build build/fuzz -j"$jobs" --target gh_fuzzers
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j4

# The phone's CPU: the game alone, cross-built for aarch64, must play as the release build does.
stage arm64
gh_ensure_arm64_packages
gh_fetch_bullet_source build/third-party
cmake --preset arm64 --fresh $unity
cmake --build --preset arm64 -j"$jobs"
scripts/same-game-on-arm64.sh build/release/app/grimhollow build/arm64/app/grimhollow
stage done
