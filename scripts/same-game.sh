#!/usr/bin/env bash
# Other builds play the same game: a whole autoplay run for each fighter with the reference build and
# with each other build, whose traces must match the reference's byte for byte. Each run is also
# recorded, and each recording must replay on the other CPU without a difference: the reference's on
# every other build, and every other build's on the reference. A build for aarch64 runs under
# qemu-aarch64-static.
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

# The INDEX-th game of the command line, with its emulator where it needs one.
game_command() {
  local game=${games[$1]}
  if [ "$(uname -m)" != aarch64 ] && readelf -h "$game" | grep -q 'Machine:.*AArch64'; then
    echo qemu-aarch64-static
  fi
  echo "$game"
}
# One run: the INDEX-th game with FIGHTER; its trace goes to $out/INDEX-FIGHTER.jsonl and its
# recording to $out/INDEX-FIGHTER.replay.
play() {
  local index=$1 fighter=$2
  local -a command
  mapfile -t command < <(game_command "$index")
  "${command[@]}" --headless --autoplay --seed $((fighter + 1)) --character "$fighter" \
    --data-dir "$out/data-$index-$fighter" --trace "$out/$index-$fighter.jsonl" \
    --record "$out/$index-$fighter.replay" >"$out/$index-$fighter.summary"
}
# The INDEX-th game replays the recording FROM-FIGHTER, which fails when its trace differs.
replay() {
  local index=$1 from=$2
  local -a command
  mapfile -t command < <(game_command "$index")
  "${command[@]}" --headless --replay "$out/$from.replay" --trace "$out/replayed-$index-of-$from.jsonl" \
    2>"$out/replayed-$index-of-$from.err"
}
export -f game_command play replay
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

# Each other build replays the reference's recordings, and the reference replays each other build's.
for ((index = 1; index < ${#games[@]}; index++)); do
  for fighter in "${fighters[@]}"; do
    echo "$index 0-$fighter"
    echo "0 $index-$fighter"
  done
done | xargs -P "$(nproc)" -L 1 bash -c 'mapfile -t games <<<"$GH_GAMES"; replay "$0" "$1" ||
  { echo "${games[$0]} does not replay the recording $1 (exit $?):"; cat "$out/replayed-$0-of-$1.err"; exit 255; }' ||
  failed=1
[ "$failed" -eq 0 ] && echo "every recording replays alike on every build"
exit "$failed"
