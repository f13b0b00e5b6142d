#!/usr/bin/env bash
# The frame times of a whole run that is heard: the game in a real window on an X display, its sound
# written by SDL's disk driver, played to the end by the autoplayer on two cores. Every frame's time
# goes to a CSV log (--frame-times); the summary gives the maxima, the percentiles and the longest
# frames with their scenes. It runs in real time (several minutes), so CI does not run it.
#
# Usage: scripts/frame-times.sh [-g GAME] [-d DISPLAY] [-c CORES] [-s SEED] [-o LOG] [-- GAME_ARGS...]
#   GAME     the executable (default build/release/app/grimhollow)
#   DISPLAY  an X display; a private Xvfb is started on it when none answers (default :99)
#   CORES    the cores taskset pins the game to (default 0,1)
#   LOG      where the CSV log is kept (default: a temporary file, removed after the summary)
# Exit: 0 when no frame's work took longer than a 60 Hz refresh (16.7 ms), 1 when one did.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/app/grimhollow
display=:99
cores=0,1
seed=1
log=
while getopts "g:d:c:s:o:" opt; do
  case $opt in
    g) game=$OPTARG ;;
    d) display=$OPTARG ;;
    c) cores=$OPTARG ;;
    s) seed=$OPTARG ;;
    o) log=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if ! DISPLAY=$display xdpyinfo >/dev/null 2>&1; then
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
[ -n "$log" ] || log=$work/frames.csv

set +e
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/sound.raw \
  taskset -c "$cores" "$game" --autoplay --seed "$seed" --data-dir "$work/data" --frame-times "$log" "$@" \
  >"$work/out.txt" 2>"$work/err.txt"
code=$?
set -e
if [ "$code" -ne 0 ]; then
  echo "the run ended with exit $code:" >&2
  tail -n 5 "$work/err.txt" >&2
  exit 1
fi
python3 - "$log" <<'PY'
import csv, sys

rows = list(csv.DictReader(open(sys.argv[1])))
startup = [r for r in rows if r["frame"] == "0"]
frames = [r for r in rows if r["frame"] != "0"]
refresh = 1000 / 60

def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]

if startup:
    print(f"first scene built before the first frame: {float(startup[0]['busy_ms']):.1f} ms")
print(f"frames: {len(frames)}")
for key, what in (("busy_ms", "work"), ("frame_ms", "as shown")):
    v = [float(r[key]) for r in frames]
    print(f"{what:9s} max {max(v):7.2f}  p50 {pct(v, 50):6.2f}  p95 {pct(v, 95):6.2f}  "
          f"p99 {pct(v, 99):6.2f}  p99.9 {pct(v, 99.9):6.2f} ms")
# A scene change: the frame that builds the next scene and the first frames that draw it.
changes = [i for i in range(1, len(frames)) if frames[i]["scene"] != frames[i - 1]["scene"]]
for i in changes:
    near = frames[max(0, i - 1):i + 3]
    worst = max(near, key=lambda r: float(r["busy_ms"]))
    print(f"into {frames[i]['scene']:<20} at frame {frames[i]['frame']:>6}: longest work nearby "
          f"{float(worst['busy_ms']):7.2f} ms (frame {worst['frame']})")
over = [r for r in frames if float(r["busy_ms"]) > refresh]
print(f"frames whose work passed {refresh:.1f} ms: {len(over)}")
# What each of the longest did: its update and its drawing, the pipeline states it drew with first
# (each a possible shader compile in the driver) and the text labels it rasterised.
for r in sorted(frames, key=lambda r: -float(r["busy_ms"]))[:max(10, len(over))]:
    print(f"  frame {r['frame']:>6} {r['scene']:<20} work {float(r['busy_ms']):7.2f} ms "
          f"(update {float(r['update_ms']):6.2f}, draw {float(r['draw_ms']):6.2f}; "
          f"{r['new_states']} new states, {r['labels']} labels)")
sys.exit(1 if over else 0)
PY
