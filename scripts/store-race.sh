#!/usr/bin/env bash
# Starts two copies of the game at once on one empty data directory, again and again, and counts
# the start-ups in which a copy could not save its settings. Too long for CI; the store's tests
# race two processes forty times instead.
#   scripts/store-race.sh [GAME] [PAIRS]   (default build/release/app/grimhollow, 1000 pairs)
set -euo pipefail
game=${1:-build/release/app/grimhollow}
pairs=${2:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for ((i = 1; i <= pairs; i++)); do
  dir=$work/data
  "$game" --headless --max-frames 1 --data-dir "$dir" 2>"$work/first" >/dev/null &
  "$game" --headless --max-frames 1 --data-dir "$dir" 2>"$work/second" >/dev/null &
  wait
  if grep -q 'cannot be saved' "$work/first" "$work/second"; then
    failed=$((failed + 1))
    cat "$work/first" "$work/second" >&2
  fi
  rm -rf "$dir"
done
echo "$failed of $pairs paired start-ups could not save"
