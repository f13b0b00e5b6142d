#!/usr/bin/env bash
# What CI runs (.ci/run): installs what is missing, checks the formatting, then
#   - builds and runs every test in a release build (with the benchmarks) and in a Debug build with
#     AddressSanitizer and UndefinedBehaviorSanitizer,
#   - runs the tests of the scene loader's worker thread under ThreadSanitizer,
#   - runs each fuzz target (clang's libFuzzer, both sanitizers) for a few seconds from its seed corpus,
#   - cross-builds the game for aarch64 and builds the APK's native CMake graph on the host, and plays
#     both against the release build (the aarch64 one under qemu).
# CI may have only two cores, so each thing is built once and as cheaply as it can be: the game in
# every build but the cross build is a unity build (sources compiled in batches), the APK graph's
# libraries are built only as far as the game links them, and the sanitizer builds use
# clang, which compiles them in half the time gcc takes. The cross build, the game alone as the
# Android build makes it, is a plain one: a source that compiles only in a batch (an include it
# lacks that an earlier source of the batch brings) fails there.
# Each build is configured afresh, so that no option left in a build tree (a compiler from an
# earlier run, whose change would drop the options given here) changes what is tested.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
SECONDS=0
# Marks each stage with the time taken so far, so that a slow run shows where its time went.
stage() { echo "==== $* (at ${SECONDS}s)"; }
stage packages
gh_ensure_machine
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
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/gh_thread_tests --gtest_filter='EngineCore.Background*:ScenePreparation.*:Loader.*'

stage fuzz
cmake --fresh -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $clang -DGH_FUZZ=ON $unity
cmake --build build/fuzz -j"$jobs" --target gh_fuzzers
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j4

# The phone's CPU: the game alone, cross-built for aarch64, must play as the release build does.
stage arm64
third_party=$PWD/build/third-party
gh_fetch_bullet_source "$third_party"
# The pin holds: the fetched sources pass their check, and a copy of them with one byte more in one
# file is refused.
cmake -DDIR="$third_party/bullet3" -P cmake/CheckBulletSources.cmake
changed=$(mktemp -d)
cp -r "$third_party/bullet3/src" "$changed/src"
echo >>"$changed/src/LinearMath/btScalar.h"
if cmake -DDIR="$changed" -P cmake/CheckBulletSources.cmake >/dev/null 2>&1; then
  echo "a changed copy of Bullet's sources passed their check" >&2
  exit 1
fi
rm -rf "$changed"
cmake --preset arm64 --fresh
cmake --build --preset arm64 -j"$jobs"

# The APK's native CMake graph itself (android/app), configured and built on the host with clang
# under the NDK's find isolation, from the nearest versions of its libraries' sources that Debian
# has; the game in it is a unity build, the libraries are built as their own builds do.
stage apk-graph
gh_fetch_apk_graph_sources "$third_party"
cmake --fresh -S android/app -B build/apk-graph -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/ndk-like-host.cmake" -DCMAKE_PROJECT_Grimhollow_INCLUDE="$PWD/cmake/unity-build.cmake" \
  -DGH_SDL2_SOURCE_DIR="$third_party/SDL2" -DGH_SDL2_TTF_SOURCE_DIR="$third_party/SDL2_ttf" \
  -DGH_BULLET_SOURCE_DIR="$third_party/bullet3" -DGH_SQLITE_SOURCE_DIR="$third_party/sqlite" \
  -DGH_LIBPNG_SOURCE_DIR="$third_party/libpng" -DGH_GAME_SOURCE_DIR="$PWD"
cmake --build build/apk-graph -j"$jobs" --target grimhollow

# Both play as the release build does, trace for trace.
stage same-game
scripts/same-game.sh build/release/app/grimhollow build/arm64/app/grimhollow build/apk-graph/grimhollow/app/grimhollow
stage done
