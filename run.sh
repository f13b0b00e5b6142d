#!/usr/bin/env bash
# Builds the release build and starts the game: a window where there is a display,
# else the headless autoplay run (or headless with the given arguments).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
gh_ensure_packages
# The build says nothing when it succeeds; when it fails, all it printed is shown.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release &&
  cmake --build build/release --target grimhollow; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (above)" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
game=build/release/app/grimhollow
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
elif [ $# -eq 0 ]; then
  exec "$game" --headless --autoplay
else
  case " $* " in
    *" --headless "*) exec "$game" "$@" ;;
    *) exec "$game" --headless "$@" ;;
  esac
fi
