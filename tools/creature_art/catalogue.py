"""Every picture the creature art makes, by name, with its size in pixels."""
import creature
import beasts
import sheet
import others
import legends

PLANS = {}
for _name in beasts.SPECIES:
    PLANS[_name] = beasts.draw
PLANS.update(others.PLANS)
PLANS.update(legends.PLANS)

# Sheet size by rarity: cells are shown up to about 250 units tall on the detail and store pages.
SHEET_PX = (720, 760, 840, 1000, 1000)


def names():
    """Every picture the kit draws, as paths under Art/."""
    return [f"Creatures/{c.id:03d}" for c in creature.by_id().values() if c.plan in PLANS]


def layout(name):
    """How a picture is cut: (columns, rows) of equal cells."""
    return (2, 2)


def opaque(name):
    """Whether a picture covers its whole frame (backdrops) rather than being a cut-out."""
    return False


def draw(name):
    group, _, item = name.partition("/")
    if group == "Creatures":
        cid = int(item)
        c = creature.get(cid)
        draw_fn = PLANS[c.plan]
        legends.legend_setup(c)
        return sheet.sheet(c, draw_fn, SHEET_PX[c.rarity])
    raise SystemExit(f"unknown picture {name}")


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["--list"]:
        print("\n".join(names()))
