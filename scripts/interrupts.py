#!/usr/bin/env python3
"""Stops headless autoplay runs with SIGINT, SIGTERM and SIGHUP at random moments and checks each
run: its exit code (128 + the signal), how long it took to end after the signal against the run's
own frame time, a trace whose every line is whole JSON up to the frame the run stopped after, and
a settings file that passes SQLite's integrity check. Too long for CI; the tests stop one run.

    scripts/interrupts.py [GAME] [RUNS PER SIGNAL]   (default build/release/app/grimhollow, 20)
"""
import json, os, random, signal, sqlite3, statistics, subprocess, sys, tempfile, time

game = sys.argv[1] if len(sys.argv) > 1 else "build/release/app/grimhollow"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
rng = random.Random(28)
failures, lags, frame_times = [], [], []
with tempfile.TemporaryDirectory() as work:
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        for run in range(runs):
            data, trace = os.path.join(work, f"data{sig}-{run}"), os.path.join(work, "trace.jsonl")
            started = time.monotonic()
            game_run = subprocess.Popen([game, "--headless", "--autoplay", "--fps", "1000", "--seed", str(run),
                                         "--data-dir", data, "--trace", trace],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            time.sleep(rng.uniform(0.05, 2.5))
            sent = time.monotonic()
            game_run.send_signal(sig)
            err = game_run.communicate()[1]
            ended = time.monotonic()
            name = f"{signal.Signals(sig).name} run {run}"
            if game_run.returncode != 128 + sig:
                failures.append(f"{name}: exit {game_run.returncode} ({err.strip()})")
                continue
            with open(trace, encoding="utf-8") as f:
                text = f.read()
            lines = text.split("\n")
            if lines[-1] != "":
                failures.append(f"{name}: the trace ends in the middle of a line")
                continue
            events = [json.loads(line) for line in lines[:-1]]
            last = events[-1]
            stopped = f"interrupted by {signal.Signals(sig).name} after frame {last['f']}"
            if last.get("ev") != "log" or last.get("text") != stopped or stopped not in err:
                failures.append(f"{name}: the trace does not end with the stop: {last}")
            if any(a["f"] > b["f"] for a, b in zip(events, events[1:])):
                failures.append(f"{name}: frames out of order")
            db = sqlite3.connect(os.path.join(data, "settings.db"))
            if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
                failures.append(f"{name}: the settings file fails its check")
            db.close()
            # The frame the signal came in: the run's mean frame time so far.
            frame_times.append((sent - started) / max(last["f"], 1))
            lags.append(ended - sent)
    # What ending costs once the frames stop (trace closed, store closed, engine freed), with start-up:
    # a run of one frame on the same kind of data directory, as a baseline.
    baseline = []
    for run in range(runs):
        started = time.monotonic()
        subprocess.run([game, "--headless", "--max-frames", "1", "--data-dir", os.path.join(work, f"data2-{run}"),
                        "--trace", os.path.join(work, "base.jsonl")], stdout=subprocess.DEVNULL, check=True)
        baseline.append(time.monotonic() - started)
for line in failures:
    print(line)
print(f"{len(lags)} of {3 * runs} runs stopped cleanly; time from signal to exit: median "
      f"{1000 * statistics.median(lags):.2f} ms, max {1000 * max(lags):.2f} ms; mean frame time "
      f"{1000 * statistics.mean(frame_times):.3f} ms; a whole one-frame run (start-up and ending) "
      f"{1000 * statistics.median(baseline):.2f} ms median")
sys.exit(1 if failures else 0)
