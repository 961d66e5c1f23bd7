#!/usr/bin/env python3
"""Runs the game with review switches in a data folder of its own and judges the run.

The run passes when the marker line appears (and, for a run that quits, the game exits with the expected code),
and fails on a failed check, a logged error or exception, an unexpected exit or a time-out. The game is always
ended before this script returns. A passed run's data folder is removed unless --keep is given; a failed run's
stays for a look at its pictures and saves."""
import argparse
import os
import re
import selectors
import shutil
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
    parser.add_argument("--keep", action="store_true", help="keep the data folder of a passed run")
    parser.add_argument("switches", nargs="+")
    args = parser.parse_args()

    data = tempfile.mkdtemp(prefix="quillmoor-review-")
    env = dict(os.environ, QUILLMOOR_DATA=data, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    env.pop("QUILLMOOR_SERVER", None)
    game = subprocess.Popen([args.game, *args.switches], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, bufsize=0, start_new_session=True)
    verdict = run(game, args)
    end(game)
    if verdict or args.keep:
        print(f"review {' '.join(args.switches)}: {verdict or 'passed'} (data folder {data})")
    else:
        shutil.rmtree(data, ignore_errors=True)
        print(f"review {' '.join(args.switches)}: passed")
    return 1 if verdict else 0


def lines_of(stream, deadline):
    """Yields the game's output line by line until it ends or the deadline passes (then yields None).

    Reads raw chunks and splits them here: a buffered reader may hold several lines that the selector no longer
    reports as readable, so a marker that arrives in the same read as the line before it would never be seen."""
    selector = selectors.DefaultSelector()
    selector.register(stream, selectors.EVENT_READ)
    pending = b""
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            yield None
            return
        if not selector.select(timeout=min(0.5, left)):
            continue
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            if pending:
                yield pending.decode(errors="replace")
            return
        pending += chunk
        *complete, pending = pending.split(b"\n")
        for line in complete:
            yield line.decode(errors="replace")


def run(game, args):
    seen_marker = False
    for line in lines_of(game.stdout, time.monotonic() + args.timeout):
        if line is None:
            return f"timed out after {args.timeout:.0f} s"
        print(line)
        if FAILURES.search(line) or MISSING_ART.search(line):
            return f"failed: {line}"
        if args.marker and line.startswith(args.marker):
            seen_marker = True
            if args.exit is None:
                return None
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
