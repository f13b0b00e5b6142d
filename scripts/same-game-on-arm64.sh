#!/usr/bin/env bash
# The phone's CPU plays the same game: a whole autoplay run for each fighter with the host's build
# and with the aarch64 cross build under qemu-aarch64-static, whose traces must match byte for byte.
#
# Usage: scripts/same-game-on-arm64.sh HOST_GRIMHOLLOW ARM64_GRIMHOLLOW
set -euo pipefail
host=$1
arm64=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One run: KIND (host or arm64) and FIGHTER; the trace goes to $out/KIND-FIGHTER.jsonl.
play() {
  local kind=$1 fighter=$2 game=$host
  local -a emulator=()
  if [ "$kind" = arm64 ]; then
    game=$arm64
    emulator=(qemu-aarch64-static)
  fi
  "${emulator[@]}" "$game" --headless --autoplay --seed $((fighter + 1)) --character "$fighter" \
    --data-dir "$out/data-$kind-$fighter" --trace "$out/$kind-$fighter.jsonl" >"$out/$kind-$fighter.summary"
}
export -f play
export host arm64 out

fighters=(0 1 2 3)
if ! printf '%s\n' "${fighters[@]/#/host }" "${fighters[@]/#/arm64 }" |
  xargs -P "$(nproc)" -L 1 bash -c 'play "$0" "$1" || { echo "$0 run of fighter $1 failed (exit $?)"; exit 255; }'; then
  exit 1
fi

failed=0
for fighter in "${fighters[@]}"; do
  if cmp -s "$out/host-$fighter.jsonl" "$out/arm64-$fighter.jsonl"; then
    echo "fighter $fighter: same trace on aarch64 ($(wc -l <"$out/host-$fighter.jsonl") events)"
  else
    echo "fighter $fighter: the aarch64 trace differs from the host's; first difference:"
    diff "$out/host-$fighter.jsonl" "$out/arm64-$fighter.jsonl" | head -n 6 || true
    failed=1
  fi
done
exit "$failed"
