#!/usr/bin/env python3
"""Writes the built-in content catalogue and the creature element table from the creature roster.

The roster assets/creatures.tsv names every creature (id, name, element, rarity, body plan, description, role,
summon flag); the pictures are drawn from the same table, so names and art always agree. This tool adds the
battle stats, the areas, the economy multipliers and the summon weights, and writes

    assets/resources/ContentDefault.json    the catalogue the game starts with
    assets/resources/CreatureElements.json  the element names of creatures 0-175

Run it again after changing the roster:  tools/make_content.py
"""

import csv
import hashlib
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ROSTER = ROOT / "assets" / "creatures.tsv"
OUT = ROOT / "assets" / "resources"

REVISION = 1
ELEMENTS = ("Shadow", "Fire", "Arcane", "Water")
ROLES = ("striker", "guardian", "healer", "arcanist", "vanguard")  # index = skill kind

# Base attack, defence and health of a creature of each rarity before its role and its own variation.
RARITY_BASE = {
    0: (20, 10, 100),
    1: (27, 13, 135),
    2: (35, 17, 175),
    3: (46, 22, 230),
    4: (60, 28, 300),
}

# Factors of a role on attack, defence and health: strikers hit hard and break easily, guardians hold.
ROLE_SHAPE = {
    "striker": (1.25, 0.85, 0.90),
    "guardian": (0.80, 1.55, 1.20),
    "healer": (0.85, 1.00, 1.10),
    "arcanist": (1.10, 0.90, 0.95),
    "vanguard": (1.00, 1.20, 1.15),
}

AREAS = [
    # name, description, manor, template, enemy scale
    ("Moonlit Tallory", "Your own settlement beneath the lantern moon.", 1, 0, 1.0),
    ("Whisperwood Trail", "A misty forest path where curse shades drift between the trees.", 1, 1, 1.0),
    ("Chapel Hollow", "Ruined chapel grounds, watched over by the Raven Warden.", 2, 2, 1.0),
    ("Tidewater Marsh", "Reed beds and black pools where the shades grow bold.", 4, 1, 1.3),
    ("Emberfall Ridge", "Smouldering cliffs above the valley, home of the fiercest foes.", 6, 2, 1.4),
]

SUMMON_WEIGHTS = [8899, 1000, 100, 1]
SUMMON_WEIGHTS_MAX_MANOR = [5695, 3500, 800, 5]


def variation(creature_id, stat):
    """A steady factor of 0.92 to 1.08 per creature and stat, so that creatures of one role differ."""
    digest = hashlib.sha256(f"quillmoor:{creature_id}:{stat}".encode()).digest()
    return 0.92 + 0.16 * digest[0] / 255


def stats(creature_id, rarity, role):
    base = RARITY_BASE[rarity]
    shape = ROLE_SHAPE[role]
    return [max(1, round(b * s * variation(creature_id, i))) for i, (b, s) in enumerate(zip(base, shape))]


def read_roster():
    with ROSTER.open(newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    creatures = []
    for index, row in enumerate(rows):
        creature_id = int(row["id"])
        rarity = int(row["rarity"])
        role = row["role"].strip()
        element = row["element"].strip()
        if creature_id != index:
            sys.exit(f"creatures.tsv: row {index} has id {creature_id}")
        if element not in ELEMENTS:
            sys.exit(f"creatures.tsv: creature {creature_id} has the element {element!r}")
        if role not in ROLES or rarity not in RARITY_BASE:
            sys.exit(f"creatures.tsv: creature {creature_id} has role {role!r} and rarity {rarity}")
        attack, defense, health = stats(creature_id, rarity, role)
        creatures.append({
            "id": creature_id,
            "rarity": rarity,
            "skill": ROLES.index(role),
            "attack": attack,
            "defense": defense,
            "health": health,
            "name": row["name"].strip(),
            "description": row["description"].strip(),
            "element": element,
            "art": "",
            "specialName": "",
            "special": "",
            "summon": row["summon"].strip() == "1",
        })
    return creatures


def dump(content):
    """The catalogue as JSON with one creature or area a line, so that changes read well in a diff."""
    lines = ["{"]
    for key, value in content.items():
        if isinstance(value, list) and value and isinstance(value[0], dict):
            items = ",\n".join("  " + json.dumps(item, ensure_ascii=False) for item in value)
            lines.append(f' "{key}": [\n{items}\n ],')
        else:
            lines.append(f" {json.dumps(key)}: {json.dumps(value, ensure_ascii=False)},")
    lines[-1] = lines[-1].rstrip(",")
    return "\n".join(lines) + "\n}\n"


def main():
    creatures = read_roster()
    if not 176 <= len(creatures) <= 1000:
        sys.exit(f"creatures.tsv: {len(creatures)} creatures, 176 to 1000 needed")
    for tier in range(4):
        if not any(c["summon"] and c["rarity"] == tier for c in creatures):
            sys.exit(f"creatures.tsv: no summonable creature of rarity {tier}")
    content = {
        "schema": 1,
        "minBuild": 41,
        "revision": REVISION,
        "notes": "Built-in catalogue",
        "productionMultiplier": 1.0,
        "buildCostMultiplier": 1.0,
        "buildTimeMultiplier": 1.0,
        "trainingCostMultiplier": 1.0,
        "summonWeights": SUMMON_WEIGHTS,
        "summonWeightsMaxManor": SUMMON_WEIGHTS_MAX_MANOR,
        "creatures": creatures,
        "areas": [
            {"id": i, "manor": manor, "template": template, "name": name, "description": text, "art": "",
             "enemyScale": scale}
            for i, (name, text, manor, template, scale) in enumerate(AREAS)
        ],
    }
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "ContentDefault.json").write_text(dump(content), encoding="utf-8")
    elements = {"elements": [c["element"] for c in creatures[:176]]}
    (OUT / "CreatureElements.json").write_text(json.dumps(elements, indent=1) + "\n", encoding="utf-8")
    print(f"wrote {len(creatures)} creatures and {len(AREAS)} areas")


if __name__ == "__main__":
    main()
