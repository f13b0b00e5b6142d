#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every tracked C++ source; fails on any finding.
# Too slow for every CI run (about 8 minutes on 6 cores), so it is run by hand before landing
# a change to many files: scripts/tidy.sh [FILE...] (paths from the top of the tree)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
GH_PACKAGES+=(clang-tidy)
gh_ensure_packages
cmake -S . -B build/tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
# The fuzz targets build only with clang and in place of the tests, so their sources are checked
# against a compile database of their own.
cmake -S . -B build/tidy-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DGH_FUZZ=ON >/dev/null
if [ $# -gt 0 ]; then
  files=("$@")
else
  # tests/modules holds sources that must fail to compile against some targets.
  mapfile -t files < <(git ls-files '*.cpp' | grep -v '^tests/modules/')
fi
game=()
fuzz=()
for file in "${files[@]}"; do
  case "$file" in
    fuzz/*) fuzz+=("$file") ;;
    *) game+=("$file") ;;
  esac
done
failed=0
if [ ${#game[@]} -gt 0 ]; then
  run-clang-tidy -p build/tidy -j"$(nproc)" -quiet "${game[@]}" || failed=1
fi
if [ ${#fuzz[@]} -gt 0 ]; then
  run-clang-tidy -p build/tidy-fuzz -j"$(nproc)" -quiet "${fuzz[@]}" || failed=1
fi
exit "$failed"
