#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in a release build and in a
# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, then runs each fuzz target
# (clang's libFuzzer, both sanitizers) for a few seconds from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
gh_ensure_packages
jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGH_WERROR=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGH_WERROR=ON -DGH_SANITIZE=ON
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DGH_FUZZ=ON
cmake --build build/fuzz -j"$jobs" --target gh_fuzzers
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j4
