#!/usr/bin/env python3
"""Can one thumb win the last stage of a run? Plays fixed button loops on the run's fourth stage.

Each probe starts a headless battle for one fighter, gives the first three stages of the run away
(two bouts lost by standing still, then the stage skipped with the rewarded video) and fights the
fourth stage's first bout with one fixed input repeated to the end: a single attack button or a
fixed string of them, pressed every RHYTHM frames (at the default 60 frames a second), either
standing or with the stick held forward the whole time. It never guards and never looks.

For every loop it prints, over all fighters and seeds tried, the bouts won and the health the
player kept in each won bout, and flags a loop that won any bout with more than half its health
left. With --check it exits with 1 when a loop did.

Moves: S slash, L launcher, K the special (Kick while standing), C crouching kick (the stick goes
down for up to 12 frames of the beat, Kick is pressed on its fourth, then the stick comes back).

Usage: bench/loop_report.py [--game EXE] [--seeds 1,2] [--fighters 0,1,2,3] [--rhythms 6,12,...]
                            [--loops S,L,...] [--jobs N] [--keep DIR] [--check]
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fight_report  # noqa: E402

DEFAULT_LOOPS = ["S", "L", "K", "C", "SSK", "SSL", "SL", "LK", "SK", "CS"]
DEFAULT_RHYTHMS = [6, 8, 12, 18, 24, 30]
BUTTON = {"S": "Slash", "L": "Launcher", "K": "Kick", "C": "Kick"}
# Long enough for a whole bout at the fight's pace (100 s of game time at 1.5) and its banner.
LOOP_FRAMES = 4500
# The longest a crouching kick keeps the stick down.
CROUCH_FRAMES = 12


def give_away_three_stages():
    lines = ["frames 1"]
    for _ in range(3):
        lines += ["press instructionPannel/StartOk",
                  "until active path=failPannel on=true within 20000",
                  "press failPannel/gmRestart",
                  "until active path=instructionPannel on=true",
                  "press instructionPannel/StartOk",
                  "until active path=skipPannel on=true within 20000",
                  "press skipPannel/skipLevel",
                  "until active path=instructionPannel on=true"]
    return lines


def loop_script(loop, rhythm, walk):
    lines = give_away_three_stages() + ["press instructionPannel/StartOk"]
    if walk:
        lines.append(f"axis Horizontal 1 {LOOP_FRAMES}")
    frames = 0
    while frames < LOOP_FRAMES:
        for move in loop:
            if move == "C":
                # The thumb dips the stick, kicks once the crouch is in, and comes back up.
                lines += [f"axis Vertical -1 {min(rhythm - 2, CROUCH_FRAMES)}", "frames 3",
                          f"touch {BUTTON[move]} 2", f"frames {rhythm - 3}"]
            else:
                lines += [f"touch {BUTTON[move]} 2", f"frames {rhythm}"]
            frames += rhythm
    lines.append("quit")
    return "\n".join(lines) + "\n"


def fourth_stage_bout(trace):
    bouts, _, _ = fight_report.analyse(trace)
    fourth = [b for b in bouts if b["stage"] == 4]
    return fourth[0] if fourth else None


def probe(game, workdir, fighter, seed, loop, rhythm, walk):
    name = f"c{fighter}-s{seed}-{loop}-{rhythm}-{'walk' if walk else 'stand'}"
    script = os.path.join(workdir, name + ".txt")
    trace = os.path.join(workdir, name + ".jsonl")
    with open(script, "w") as f:
        f.write(loop_script(loop, rhythm, walk))
    cmd = [game, "--headless", "--scene", "Battle", "--character", str(fighter), "--seed", str(seed),
           "--data-dir", os.path.join(workdir, name + ".data"), "--script", script, "--trace", trace]
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{name}: exit {done.returncode}: {done.stderr.strip()}")
    bout = fourth_stage_bout(trace)
    if bout is None:
        raise RuntimeError(f"{name}: the fourth stage's first bout did not end")
    return bout


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "release", "app", "grimhollow"))
    parser.add_argument("--seeds", default="1,2")
    parser.add_argument("--fighters", default="0,1,2,3")
    parser.add_argument("--rhythms", default=",".join(map(str, DEFAULT_RHYTHMS)))
    parser.add_argument("--loops", default=",".join(DEFAULT_LOOPS))
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--keep", help="keep scripts and traces in this folder")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)
    seeds = [int(s) for s in args.seeds.split(",")]
    fighters = [int(c) for c in args.fighters.split(",")]
    rhythms = [int(r) for r in args.rhythms.split(",")]
    loops = args.loops.split(",")
    for loop in loops:
        if not loop or any(m not in BUTTON for m in loop):
            parser.error(f"unknown loop {loop!r}: moves are S, L, K and C")

    workdir = args.keep or tempfile.mkdtemp(prefix="gh_loops_")
    os.makedirs(workdir, exist_ok=True)
    cases = [(loop, rhythm, walk) for loop in loops for walk in (True, False) for rhythm in rhythms]
    runs = [(case, fighter, seed) for case in cases for fighter in fighters for seed in seeds]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda r: probe(args.game, workdir, r[1], r[2], *r[0]), runs))
    by_case = {}
    for (case, fighter, seed), bout in zip(runs, results):
        by_case.setdefault(case, []).append((fighter, seed, bout))

    print(f"fourth stage, first bout; fighters {args.fighters}, seeds {args.seeds}")
    print("  loop  rhythm  stick   won  health kept when won              opponent left  seconds")
    strong = 0
    total_won = 0
    for case in cases:
        loop, rhythm, walk = case
        bouts = [b for _, _, b in by_case[case]]
        won = [b for b in bouts if b["won"]]
        total_won += len(won)
        kept = " ".join(f"{b['kept']:.0f}" for b in won) or "-"
        mean_seconds = sum(b["seconds"] for b in bouts) / len(bouts)
        opponent_left = sum(b.get("opponent_kept", 0) for b in bouts) / len(bouts)
        over_half = any(b["kept"] > 50 for b in won)
        strong += over_half
        print(f"  {loop:5} {rhythm:6}  {'walk ' if walk else 'stand'} {len(won):2}/{len(bouts):<2}"
              f"  {kept:32} {opponent_left:13.0f}  {mean_seconds:7.1f}{'  <- over half kept' if over_half else ''}")
    print(f"bouts won: {total_won} of {len(runs)}; loops that won with more than half the health kept: "
          f"{strong} of {len(cases)}")
    if not args.keep:
        subprocess.run(["rm", "-rf", workdir])
    return 1 if args.check and strong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
