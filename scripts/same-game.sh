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
# The INDEX-th game replays the newest bout kept by the run FROM (INDEX-FIGHTER); fails when the replay
# differs, or when its trace from the first frame to the bout's end is not the recorded run's.
replay_bout() {
  local index=$1 from=$2
  local kept replayed=$out/bout-$index-of-$from.jsonl
  kept=$(find "$out/data-$from/replays" -name 'bout-*.grimreplay' | sort | tail -n 1)
  [ -n "$kept" ] || { echo "the run $from kept no bout" >"$out/bout-$index-of-$from.err"; return 1; }
  local -a command
  mapfile -t command < <(game_command "$index")
  "${command[@]}" --headless --replay "$kept" --trace "$replayed" 2>"$out/bout-$index-of-$from.err" || return 1
  local last
  last=$(tail -n 1 "$replayed" | sed -E 's/^\{"f":([0-9]+),.*/\1/')
  # Frame 0 opens the store and the last frame closes the run: those lines belong to each run's own start and end.
  local frames='match($0, /^\{"f":[0-9]+,/) { f = substr($0, 6, RLENGTH - 6) + 0
    if (f >= 1 && f < last && $0 !~ /"text":"autoplay: /) print }'
  if ! awk -v last="$last" "$frames" "$replayed" | grep -q '"ev":"bout","op":"end"'; then
    echo "the bout $kept played again has no end in its trace" >>"$out/bout-$index-of-$from.err"
    return 1
  fi
  if ! cmp -s <(awk -v last="$last" "$frames" "$out/$from.jsonl") <(awk -v last="$last" "$frames" "$replayed"); then
    echo "the trace of the bout $kept played again differs from the recorded one" >>"$out/bout-$index-of-$from.err"
    return 1
  fi
}
export -f game_command play replay replay_bout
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

# Which build replays which run: each other build the reference's runs, and the reference each other
# build's, as lines "BUILD RUN" (a run named INDEX-FIGHTER).
across_builds() {
  for ((index = 1; index < ${#games[@]}; index++)); do
    for fighter in "${fighters[@]}"; do
      echo "$index 0-$fighter"
      echo "0 $index-$fighter"
    done
  done
}

# Each run's recording replays on the builds across.
across_builds | xargs -P "$(nproc)" -L 1 bash -c 'mapfile -t games <<<"$GH_GAMES"; replay "$0" "$1" ||
  { echo "${games[$0]} does not replay the recording $1 (exit $?):"; cat "$out/replayed-$0-of-$1.err"; exit 255; }' ||
  failed=1

# And so does the newest bout each run kept.
across_builds | xargs -P "$(nproc)" -L 1 bash -c 'mapfile -t games <<<"$GH_GAMES"; replay_bout "$0" "$1" ||
  { echo "${games[$0]} does not replay the bout kept by the run $1:"; cat "$out/bout-$0-of-$1.err"; exit 255; }' ||
  failed=1
[ "$failed" -eq 0 ] && echo "every recording and every kept bout replays alike on every build"
exit "$failed"
