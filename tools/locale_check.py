#!/usr/bin/env python3
"""Checks every translation table in assets/resources/Locale020/ against the texts that the code hands to the
table (tools/locale_keys.py): a table must hold every key, no key that the code no longer has, and in each value
exactly the slots of its key. Prints what is wrong and exits with 1 for a stale key or changed slots, and for a
missing key when `--complete` is given (once every screen stands, the test passes it); with `--missing CODE` it
prints that table's missing keys as a JSON list instead."""
import json
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import locale_keys  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLES = ROOT / "assets" / "resources" / "Locale020"
SLOT = re.compile(r"\{(\d+)(?:[,:][^}]*)?\}")


def slots(text):
    return sorted(set(SLOT.findall(text.replace("{{", "").replace("}}", ""))))


def load(path):
    return {row["key"]: row["value"] for row in json.loads(path.read_text(encoding="utf-8"))["entries"]}


def problems(keys, table):
    out = []
    for key in keys:
        if key not in table:
            out.append(f"missing: {key!r}")
        elif slots(table[key]) != slots(key):
            out.append(f"slots differ: {key!r} -> {table[key]!r}")
    out += [f"stale: {key!r}" for key in table if key not in keys]
    return out


def main():
    files = [p for p in sorted((ROOT / "src").rglob("*")) if p.suffix in (".cpp", ".h")]
    keys = locale_keys.gather(files)
    if len(sys.argv) == 3 and sys.argv[1] == "--missing":
        path = TABLES / f"{sys.argv[2]}.json"
        table = load(path) if path.exists() else {}
        json.dump([k for k in keys if k not in table], sys.stdout, ensure_ascii=False, indent=1)
        return 0
    complete = "--complete" in sys.argv[1:]
    failed = False
    for path in sorted(TABLES.glob("*.json")):
        found = problems(keys, load(path))
        for line in found:
            print(f"{path.name}: {line}")
        failing = [line for line in found if complete or not line.startswith("missing:")]
        failed = failed or bool(failing)
        print(f"{path.name}: {len(keys)} keys, {len(found)} problems, {len(failing)} failing")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
