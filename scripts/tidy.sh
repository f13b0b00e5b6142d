#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every tracked C++ source; fails on any finding.
# Too slow for every CI run (about 8 minutes on 6 cores), so it is run by hand before landing
# a change to many files: scripts/tidy.sh [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
GH_PACKAGES+=(clang-tidy)
gh_ensure_packages
cmake -S . -B build/tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
if [ $# -gt 0 ]; then
  files=("$@")
else
  # tests/modules holds sources that must fail to compile against some targets.
  mapfile -t files < <(git ls-files '*.cpp' | grep -v '^tests/modules/')
fi
run-clang-tidy -p build/tidy -j"$(nproc)" -quiet "${files[@]}"
