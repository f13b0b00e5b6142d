#!/usr/bin/env bash
# Another program locks the settings file for 5 s while the game runs in a window and writes:
# prints how long after the lock was let go the write reached the file. Needs an X display.
#   scripts/store-lock.sh [GAME] [SECONDS]   (default build/release/app/grimhollow, 5 s)
set -euo pipefail
game=${1:-build/release/app/grimhollow}
hold=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --headless --max-frames 1 --data-dir "$work" >/dev/null
python3 - "$work/settings.db" "$hold" "$game" "$work" <<'PY'
import os, sqlite3, subprocess, sys, time
path, hold, game, work = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
other = sqlite3.connect(path, isolation_level=None)
# The game's start-up writes the player's default name again once it is gone.
other.execute("DELETE FROM settings WHERE key = 'PlayerName'")
other.execute("BEGIN EXCLUSIVE")
run = subprocess.Popen([game, "--max-frames", str(int((hold + 4) * 60)), "--data-dir", work],
                       env=dict(os.environ, SDL_AUDIODRIVER="dummy"),
                       stderr=subprocess.PIPE, text=True)
time.sleep(hold)
other.execute("COMMIT")
released = time.monotonic()
reader = sqlite3.connect(path)
while run.poll() is None:
    if reader.execute("SELECT count(*) FROM settings WHERE key = 'PlayerName'").fetchone()[0]:
        print(f"written {1000 * (time.monotonic() - released):.0f} ms after a {hold:g} s lock was let go,"
              " while the game ran")
        break
    time.sleep(0.005)
else:
    print("not written while the game ran")
err = run.communicate()[1]
print(err, end="", file=sys.stderr)
sys.exit(0 if "cannot be saved" not in err and run.returncode == 0 else 1)
PY
