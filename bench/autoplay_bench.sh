#!/usr/bin/env bash
# Wall time of a full autoplay run for each fighter, from a fresh data directory, with the
# release build: the process's own wall seconds, the game time it played and how many times
# faster than the game's own clock (unscaled game seconds over wall seconds) it ran.
# A run over the budget (10 s) makes the script exit with 1.
#
# Usage: bench/autoplay_bench.sh [GRIMHOLLOW] [SEED]
#   GRIMHOLLOW  the executable; default: build/release/app/grimhollow, built first
#   SEED        default 1
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-}
seed=${2:-1}
budget=10
if [ -z "$game" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --target grimhollow >/dev/null
  game=build/release/app/grimhollow
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

over=0
printf '%-8s %-9s %8s %10s %12s %9s  %s\n' fighter result wall_s game_s unscaled_s speed-up outcome
for c in 0 1 2 3; do
  start=$(date +%s.%N)
  set +e
  summary=$("$game" --headless --autoplay --character "$c" --seed "$seed" --data-dir "$data/$c")
  code=$?
  set -e
  end=$(date +%s.%N)
  # "game time: 612.3 s (433.0 s unscaled)"
  read -r game_s unscaled_s < <(sed -n 's/^game time: \([0-9.]*\) s (\([0-9.]*\) s unscaled)$/\1 \2/p' <<<"$summary")
  outcome=$(sed -n 's/^stages: //p; s/^bouts: //p' <<<"$summary" | awk 'NR > 1 { printf "; " } { printf "%s", $0 }')
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
  speed=$(awk -v g="${unscaled_s:-0}" -v w="$wall" 'BEGIN { printf "%.0fx", (w > 0 ? g / w : 0) }')
  result=$([ "$code" -eq 0 ] && echo finished || echo "exit $code")
  printf '%-8s %-9s %8s %10s %12s %9s  %s\n' "$c" "$result" "$wall" "${game_s:-?}" "${unscaled_s:-?}" "$speed" \
    "$outcome"
  if [ "$code" -ne 0 ] || awk -v w="$wall" -v b="$budget" 'BEGIN { exit !(w >= b) }'; then over=1; fi
done
if [ "$over" -ne 0 ]; then
  echo "over budget: every run must finish within ${budget} s of wall time" >&2
  exit 1
fi
echo "every run finished within the ${budget} s budget"
