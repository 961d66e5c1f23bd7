"""One creature of the roster table and the traits the kit gives it: horns, wings, markings,
tail tips, gems and collars, chosen from its id so that no two creatures look alike, with more
of them the rarer it is."""
import csv
import os
import random

from kit import Palette

TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                     "assets", "creatures.tsv")

HORNS = {"fox": [None, None, "nubs"], "wolf": [None, None, "nubs", "curl"], "cat": [None, None, "nubs"],
         "bear": [None, None, "nubs"], "stag": ["antler"], "boar": [None, "nubs"],
         "hare": [None, None, "unicorn"], "drake": ["curl", "nubs", "unicorn"], "lizard": [None, "nubs"],
         "turtle": [None], "frog": [None]}
MARKINGS = [None, "stripes", "spots", "runes", "stars", "crescent"]
# Coats chosen by hand where a creature is shown large: creature 0 heads the store's banner.
COATS = {0: 0}


def rows():
    with open(TABLE, encoding="utf-8") as f:
        return [r for r in csv.DictReader(f, delimiter="\t")]


class Creature:
    def __init__(self, row):
        self.id = int(row["id"])
        self.name = row["name"]
        self.element = row["element"]
        self.rarity = int(row["rarity"])
        self.plan = row["plan"]
        self.role = row["role"]
        rng = random.Random(self.id * 104729 + 11)
        self.pal = Palette(self.element, self.id, COATS.get(self.id))
        self.jitter = tuple(rng.uniform(.92, 1.08) for _ in range(6))
        rich = self.rarity
        self.horns = rng.choice(HORNS.get(self.plan, [None]))
        if rich >= 1 and self.horns is None and rng.random() < .35 and self.plan in HORNS:
            self.horns = rng.choice(["nubs", "curl", "unicorn"])
        self.marking = rng.choice(MARKINGS if rich == 0 else MARKINGS[1:])
        self.wings = None
        if self.plan in ("fox", "wolf", "cat", "stag", "hare", "lizard") and rich >= 1 and rng.random() < .3 + .2 * rich:
            self.wings = "feather" if self.element in ("Arcane", "Water") else "bat"
        self.tail_tip = rng.choice(["plain", "flame" if self.element == "Fire" else "crystal", "leaf"])
        self.gem = rich >= 1 and rng.random() < .6 or rich >= 2
        self.collar = rich >= 1 and rng.random() < .5
        self.mane = self.plan in ("cat", "wolf", "fox", "boar") and rich >= 1 and rng.random() < .4
        self.fangs = self.role in ("striker", "vanguard") and rng.random() < .7
        self.slit = self.element == "Shadow" and rng.random() < .5
        self.tufts = rng.random() < .5 or rich >= 1
        self.cat_whiskers = self.plan == "cat"
        self.motes = 0 if rich == 0 else 4 + 3 * rich
        self.variant = rng.randrange(4)
        self.scale = (1.18, 1.24, 1.3, 1.3, 1.3)[rich] * rng.uniform(.95, 1.04)
        self.mirror_front = False

    def rng(self, k):
        return random.Random(self.id * 1000 + k)


def by_id():
    return {int(r["id"]): Creature(r) for r in rows()}


def get(cid):
    for r in rows():
        if int(r["id"]) == cid:
            return Creature(r)
    raise KeyError(cid)
