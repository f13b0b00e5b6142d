#!/usr/bin/env bash
# Pictures of every screen a whole autoplay run passes through, for comparing two builds:
#   scripts/screens.sh GAME_BINARY OUT_DIR         takes them (OUT_DIR/*.png)
#   scripts/screens.sh --compare DIR_A DIR_B       lists the pictures that differ; exit 1 if any
# The run is headless and seeded, so two builds that draw alike give byte-identical files. Each
# picture is taken a few frames after a screen, panel or canvas comes on, and every 500 frames.
set -euo pipefail

if [ "${1:-}" = "--compare" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --compare DIR_A DIR_B" >&2; exit 2; }
  differ=0
  for a in "$2"/*.png; do
    b="$3/$(basename "$a")"
    if [ ! -f "$b" ]; then echo "missing in $3: $(basename "$a")"; differ=1
    elif ! cmp -s "$a" "$b"; then echo "differs: $(basename "$a")"; differ=1; fi
  done
  [ "$differ" = 0 ] && echo "all $(ls "$2"/*.png | wc -l) pictures identical"
  exit "$differ"
fi

[ $# -eq 2 ] || { echo "usage: $0 GAME_BINARY OUT_DIR" >&2; exit 2; }
game=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
run=(--headless --autoplay --seed 7)

"$game" "${run[@]}" --data-dir "$work/first" --trace "$work/trace.jsonl" >/dev/null 2>&1
last=$(tail -n 1 "$work/trace.jsonl" | sed 's/^{"f":\([0-9]*\).*/\1/')
frames=$( (grep -E '"ev":"scene"|"on":true' "$work/trace.jsonl" | sed 's/^{"f":\([0-9]*\).*/\1/' |
            awk '{ print $1 + 4; print $1 + 40 }'
           seq 0 500 "$last") | awk -v last="$last" '$1 >= 1 && $1 < last' | sort -n | uniq)
shots=()
for f in $frames; do shots+=(--screenshot "$f:$out/frame$(printf %06d "$f").png"); done
"$game" "${run[@]}" --data-dir "$work/second" "${shots[@]}" >"$work/log.txt" 2>&1 || { tail -n 5 "$work/log.txt" >&2; exit 1; }
echo "$(ls "$out"/*.png | wc -l) pictures in $out"
