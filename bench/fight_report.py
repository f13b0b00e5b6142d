#!/usr/bin/env python3
"""How the fights of a run went, read from headless traces (--trace FILE).

For each trace: every bout with its stage of the run (1 to 4), the opponent, the result, its
length in game seconds, the health the player kept, and both fighters' hit rates (blows that
took health over attacks started); then the same per stage of the run, with how many of the
bouts the autoplayer fought to win (its "win" plan: guard the opponent's attacks, punish its
rests) it won. It also counts stun
replays: entries into the hurt state without a blow (a `hurt` event) on that fighter in the
same or the previous frame. With --check it exits with 1 when any replay is found.

Usage: bench/fight_report.py [--check] TRACE...
"""
import argparse
import json
import sys
from collections import defaultdict

ATTACK_STATES = {"swordHorizontalSlash", "swordVerticalSlash", "Launcher", "Kick", "Special"}
FIGHTER_PREFIXES = ("Players[", "Enemies[")


def read(path):
    with open(path) as f:
        for line in f:
            yield json.loads(line)


def is_fighter(path):
    return path.startswith(FIGHTER_PREFIXES)


def analyse(path):
    bouts, replays = [], 0
    blows = defaultdict(set)  # fighter path -> frames on which a blow reached it
    hurt_entries = []  # (frame, fighter path)
    stages_seen = []
    bout = None
    plan = None  # the autoplayer's plan for the bout under way, from its log line
    for ev in read(path):
        kind, frame = ev["ev"], ev["f"]
        if kind == "log" and ev["text"].startswith("autoplay: stage "):
            plan = ev["text"].rsplit(": ", 1)[1]
        if kind == "hurt":
            blows[ev["path"]].add(frame)
        if kind == "anim" and ev["state"] == "Hurt" and is_fighter(ev["path"]):
            hurt_entries.append((frame, ev["path"]))
        if kind == "press" and ev["path"].endswith("instructionPannel/StartOk"):
            bout = {"start": ev["t"], "opponent": None, "health": {}, "attacks": defaultdict(int),
                    "hits": defaultdict(int)}
        if bout is None:
            continue
        if kind == "anim" and is_fighter(ev["path"]) and ev["state"] in ATTACK_STATES:
            bout["attacks"][ev["path"]] += 1
        if kind == "hurt":
            struck = ev["path"]
            if struck.startswith("Enemies["):
                bout["opponent"] = struck
            before = bout["health"].get(struck, 100.0)
            if ev["health"] < before:
                bout["hits"][struck] += 1
            bout["health"][struck] = ev["health"]
        if kind == "anim" and ev["path"].startswith("Enemies[") and bout["opponent"] is None:
            bout["opponent"] = ev["path"]
        if kind == "trigger" and ev["name"] in ("ShowWin", "ShowLoose"):
            opponent = bout["opponent"] or "?"
            if opponent not in stages_seen:
                stages_seen.append(opponent)
            player = next((p for p in bout["attacks"] if p.startswith("Players[")), None)
            player_attacks = bout["attacks"].get(player, 0) if player else 0
            kept = min((h for p, h in bout["health"].items() if p.startswith("Players[")), default=100.0)
            bouts.append({
                "stage": stages_seen.index(opponent) + 1,
                "plan": plan,
                "opponent": opponent,
                "won": ev["name"] == "ShowWin",
                "seconds": ev["t"] - bout["start"],
                "kept": kept,
                "opponent_kept": bout["health"].get(opponent, 100.0),
                "player_attacks": player_attacks,
                "player_hits": bout["hits"].get(opponent, 0),
                "opponent_attacks": bout["attacks"].get(opponent, 0),
                "opponent_hits": sum(n for p, n in bout["hits"].items() if p.startswith("Players[")),
            })
            bout = None
            plan = None
    for frame, fighter in hurt_entries:
        if frame not in blows[fighter] and frame - 1 not in blows[fighter]:
            replays += 1
    return bouts, replays, len(hurt_entries)


def rate(hits, attacks):
    return f"{100.0 * hits / attacks:5.1f}%" if attacks else "    -"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="exit with 1 when any stun replay is found")
    parser.add_argument("traces", nargs="+", metavar="TRACE")
    args = parser.parse_args(argv)
    total_replays = 0
    per_stage = defaultdict(list)
    for path in args.traces:
        try:
            bouts, replays, entries = analyse(path)
        except (OSError, ValueError) as e:
            print(f"fight_report.py: cannot read the trace {path}: {e}", file=sys.stderr)
            return 2
        total_replays += replays
        print(f"{path}: {len(bouts)} bouts, hurt entries {entries}, replays {replays}")
        print("  stage opponent    result  seconds  kept  player-hits  opponent-hits")
        for b in bouts:
            per_stage[b["stage"]].append(b)
            print(f"  {b['stage']:5} {b['opponent']:11} {'won ' if b['won'] else 'lost'}  {b['seconds']:7.1f}"
                  f"  {b['kept']:4.0f}  {rate(b['player_hits'], b['player_attacks'])} of {b['player_attacks']:3}"
                  f"  {rate(b['opponent_hits'], b['opponent_attacks'])} of {b['opponent_attacks']:3}")
    print("per stage of the run (all traces):")
    print("  stage bouts won  mean-seconds  mean-kept  player-hit-rate  opponent-hit-rate  fought-to-win won")
    for stage in sorted(per_stage):
        bs = per_stage[stage]
        won = sum(b["won"] for b in bs)
        seconds = sum(b["seconds"] for b in bs) / len(bs)
        kept = sum(b["kept"] for b in bs) / len(bs)
        ph = rate(sum(b["player_hits"] for b in bs), sum(b["player_attacks"] for b in bs))
        oh = rate(sum(b["opponent_hits"] for b in bs), sum(b["opponent_attacks"] for b in bs))
        fought = [b for b in bs if b["plan"] == "win"]
        fought_won = f"{sum(b['won'] for b in fought)} of {len(fought)}" if fought else "-"
        print(f"  {stage:5} {len(bs):5} {won:3}  {seconds:12.1f}  {kept:9.1f}  {ph:>15}  {oh:>17}  {fought_won:>16}")
    print(f"stun replays: {total_replays}")
    return 1 if args.check and total_replays else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
