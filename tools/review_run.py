#!/usr/bin/env python3
"""Runs the game with review switches in a data folder of its own and judges the run.

The run passes when the marker line appears (and, for a run that quits, the game exits with the expected code),
and fails on a failed check, a logged error or exception, an unexpected exit or a time-out. The game is always
ended before this script returns."""
import argparse
import os
import re
import selectors
import signal
import subprocess
import sys
import tempfile
import time

FAILURES = re.compile(r"^\[(error|exception)\] | FAIL[: ]|^\S+ FAIL |^QUILLMOOR_TEST FAIL ")
# No screen or tour may ask for a picture that the build did not bake.
MISSING_ART = re.compile(r"^\[warning\] Texture .* is missing")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--marker", default="", help="the line (prefix) that ends a tour")
    parser.add_argument("--exit", type=int, default=None, help="the game quits by itself with this code")
    parser.add_argument("--timeout", type=float, default=240)
    parser.add_argument("switches", nargs="+")
    args = parser.parse_args()

    data = tempfile.mkdtemp(prefix="quillmoor-review-")
    env = dict(os.environ, QUILLMOOR_DATA=data, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    env.pop("QUILLMOOR_SERVER", None)
    game = subprocess.Popen([args.game, *args.switches], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, bufsize=1, start_new_session=True)
    verdict = run(game, args)
    end(game)
    print(f"review {' '.join(args.switches)}: {verdict or 'passed'} (data folder {data})")
    return 1 if verdict else 0


def run(game, args):
    selector = selectors.DefaultSelector()
    selector.register(game.stdout, selectors.EVENT_READ)
    deadline = time.monotonic() + args.timeout
    seen_marker = False
    while time.monotonic() < deadline:
        if not selector.select(timeout=0.5):
            if game.poll() is not None:
                break
            continue
        line = game.stdout.readline()
        if not line:
            break
        line = line.rstrip("\n")
        print(line)
        if FAILURES.search(line) or MISSING_ART.search(line):
            return f"failed: {line}"
        if args.marker and line.startswith(args.marker):
            seen_marker = True
            if args.exit is None:
                return None
    else:
        return f"timed out after {args.timeout:.0f} s"
    code = game.wait(timeout=30)
    if args.exit is None:
        return f"the game ended by itself with code {code}"
    if args.marker and not seen_marker:
        return f"the game quit with code {code} before the marker"
    if code != args.exit:
        return f"exit code {code}, expected {args.exit}"
    return None


def end(game):
    if game.poll() is None:
        os.killpg(game.pid, signal.SIGTERM)
        try:
            game.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(game.pid, signal.SIGKILL)
            game.wait()


if __name__ == "__main__":
    sys.exit(main())
