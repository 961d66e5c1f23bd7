#!/usr/bin/env python3
"""Writes the SVG sources of the world art (buildings, residents, nature, grounds) into assets/art, and the
practice keepers' profile photos into assets/portraits.

Usage: make.py [NAME-FILTER]  -- only the pictures whose path contains the filter.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildings  # noqa: E402
import figures  # noqa: E402
import nature  # noqa: E402
import grounds  # noqa: E402
import sky  # noqa: E402
import portraits  # noqa: E402

BATCHES = [buildings, figures, nature, grounds, sky]


def main():
    only = sys.argv[1] if len(sys.argv) > 1 else ""
    for batch in BATCHES:
        for rel, draw, note in batch.ALL:
            if only in rel:
                print(draw().save(rel, note))
    for written in portraits.write(only):
        print(written)


if __name__ == "__main__":
    main()
