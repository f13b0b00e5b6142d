#!/usr/bin/env bash
# Other builds play the same game: a whole autoplay run for each fighter with the reference build and
# with each other build, whose traces must match the reference's byte for byte. A build for aarch64
# runs under qemu-aarch64-static.
#
# Usage: scripts/same-game.sh REFERENCE_GRIMHOLLOW OTHER_GRIMHOLLOW...
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: scripts/same-game.sh REFERENCE_GRIMHOLLOW OTHER_GRIMHOLLOW..." >&2
  exit 2
fi
games=("$@")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One run: the INDEX-th game of the command line with FIGHTER; its trace goes to $out/INDEX-FIGHTER.jsonl.
play() {
  local index=$1 fighter=$2
  local game=${games[$index]}
  local -a emulator=()
  if [ "$(uname -m)" != aarch64 ] && readelf -h "$game" | grep -q 'Machine:.*AArch64'; then
    emulator=(qemu-aarch64-static)
  fi
  "${emulator[@]}" "$game" --headless --autoplay --seed $((fighter + 1)) --character "$fighter" \
    --data-dir "$out/data-$index-$fighter" --trace "$out/$index-$fighter.jsonl" >"$out/$index-$fighter.summary"
}
export -f play
export out
GH_GAMES=$(printf '%s\n' "${games[@]}")
export GH_GAMES

fighters=(0 1 2 3)
for index in "${!games[@]}"; do
  printf "$index %s\n" "${fighters[@]}"
done | xargs -P "$(nproc)" -L 1 bash -c 'mapfile -t games <<<"$GH_GAMES"; play "$0" "$1" ||
  { echo "${games[$0]} failed the run of fighter $1 (exit $?)"; exit 255; }' || exit 1

failed=0
for ((index = 1; index < ${#games[@]}; index++)); do
  for fighter in "${fighters[@]}"; do
    if cmp -s "$out/0-$fighter.jsonl" "$out/$index-$fighter.jsonl"; then
      echo "fighter $fighter: ${games[$index]} plays the same trace ($(wc -l <"$out/0-$fighter.jsonl") events)"
    else
      echo "fighter $fighter: the trace of ${games[$index]} differs from that of ${games[0]}; first difference:"
      diff "$out/0-$fighter.jsonl" "$out/$index-$fighter.jsonl" | head -n 6 || true
      failed=1
    fi
  done
done
exit "$failed"
