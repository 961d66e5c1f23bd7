#!/usr/bin/env python3
"""The review driver's verdicts on small stand-in games, each a few lines of Python."""
import os
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

DRIVER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "review_run.py"


def judge(game_code, *options, timeout=5, env=None):
    """Runs the driver on a stand-in game and returns (exit code, seconds taken, last line printed).

    Without an `env`, the data folders that the driver keeps of failed runs go into a scratch folder that goes too."""
    with tempfile.TemporaryDirectory() as scratch:
        started = time.monotonic()
        run = subprocess.run([sys.executable, str(DRIVER), "--game", sys.executable, "--timeout", str(timeout),
                              *options, "--", "-c", game_code], capture_output=True, text=True, timeout=60,
                             env=env or dict(os.environ, TMPDIR=scratch))
        return run.returncode, time.monotonic() - started, run.stdout.strip().splitlines()[-1]


STAYS = "import time; time.sleep(30)"


class Verdicts(unittest.TestCase):
    def test_runs(self):
        cases = [
            # (what, game, driver options, passes)
            ("a marker written in the same chunk as the line before it",
             f"import sys; sys.stdout.write('PASS: saved\\nREADY\\n'); sys.stdout.flush(); {STAYS}",
             ["--marker", "READY"], True),
            ("a marker that ends without a newline as the game quits",
             "import sys; sys.stdout.write('DONE PASS')", ["--marker", "DONE", "--exit", "0"], True),
            ("a failed check", f"print('TOUR FAIL: no save', flush=True); {STAYS}", ["--marker", "READY"], False),
            ("a logged error", f"print('[error] lost', flush=True); {STAYS}", ["--marker", "READY"], False),
            ("an unexpected exit code", "print('DONE', flush=True); raise SystemExit(3)",
             ["--marker", "DONE", "--exit", "0"], False),
            ("a game that quits where it should stay", "print('hello')", ["--marker", "READY"], False),
        ]
        for what, game, options, passes in cases:
            with self.subTest(what):
                code, seconds, last = judge(game, *options)
                self.assertEqual(code == 0, passes, last)
                self.assertLess(seconds, 4, f"{what}: the verdict waited for the time-out ({last})")

    def test_only_a_failed_or_kept_run_leaves_its_data_folder(self):
        writes = "import os, pathlib; (pathlib.Path(os.environ['QUILLMOOR_DATA']) / 'save.json').write_text('{}'); "
        cases = [
            ("passed", f"{writes}print('DONE', flush=True)", [], False),
            ("passed and kept", f"{writes}print('DONE', flush=True)", ["--keep"], True),
            ("failed", f"{writes}print('[error] lost', flush=True)", [], True),
        ]
        for what, game, options, kept in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as scratch:
                judge(game, "--marker", "DONE", "--exit", "0", *options, env=dict(os.environ, TMPDIR=scratch))
                left = list(pathlib.Path(scratch).glob("*/save.json"))
                self.assertEqual(len(left), 1 if kept else 0, what)

    def test_a_silent_game_times_out(self):
        code, seconds, last = judge(STAYS, "--marker", "READY", timeout=1)
        self.assertNotEqual(code, 0)
        self.assertIn("timed out", last)
        self.assertLess(seconds, 4)


if __name__ == "__main__":
    unittest.main()
