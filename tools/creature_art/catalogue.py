"""Every picture the creature art makes, by name, with its size in pixels."""
import creature
import beasts
import sheet
import others
import legends
import keeper
import scenes

PLANS = {}
for _name in beasts.SPECIES:
    PLANS[_name] = beasts.draw
PLANS.update(others.PLANS)
PLANS.update(legends.PLANS)

# Sheet size by rarity: cells are shown up to about 250 units tall on the detail and store pages.
SHEET_PX = (640, 700, 800, 1000, 1000)


def names():
    """Every picture the kit draws, as paths under Art/."""
    out = [f"Creatures/{c.id:03d}" for c in creature.by_id().values() if c.plan in PLANS]
    out += ["Boss012/dreadmaw", "World/shade", "Capture0152/glade-v1", "Capture0152/fire-v1", "Capture0154/effects"]
    out += [f"Capture0154/keeper-{i}" for i in range(170, 175)] + [f"Capture019/keeper-{i}" for i in range(177, 181)]
    return out


def layout(name):
    """How a picture is cut: (columns, rows) of equal cells."""
    if "/keeper-" in name:
        return (4, 2)
    if name == "Capture0152/fire-v1":
        return (3, 2)
    if name in ("World/shade", "Capture0152/glade-v1", "Capture0154/effects"):
        return (1, 1)
    return (2, 2)


def opaque(name):
    """Whether a picture covers its whole frame (backdrops) rather than being a cut-out."""
    return name == "Capture0152/glade-v1"


def exact_size(name):
    """Pixel sizes fixed by the loaders (None where only the layout matters)."""
    return {"Capture0154/effects": (1402, 1122), "World/shade": (400, 512)}.get(name)


def feet(name):
    """Where the lowest solid row of every cell may lie, as fractions of the cell's height: creatures
    stand about 10 % above the bottom (floaters hover higher), keepers on the bottom edge."""
    if name.startswith(("Creatures/", "Boss012/")):
        return (.6, .97)
    if "/keeper-" in name:
        return (.93, 1.0)
    return None


def loose(name):
    """Pictures whose figures may reach their cell's edges (effects that sweep across the cell)."""
    return name in ("Capture0154/effects", "Capture0152/fire-v1", "World/shade") or "/keeper-" in name


def draw(name):
    group, _, item = name.partition("/")
    if group == "Creatures":
        cid = int(item)
        c = creature.get(cid)
        draw_fn = PLANS[c.plan]
        legends.legend_setup(c)
        return sheet.sheet(c, draw_fn, SHEET_PX[c.rarity])
    if name == "Boss012/dreadmaw":
        return scenes.boss()
    if name == "World/shade":
        return scenes.shade()
    if name == "Capture0152/glade-v1":
        return scenes.glade()
    if name == "Capture0152/fire-v1":
        return scenes.fire()
    if name == "Capture0154/effects":
        return scenes.effects()
    if "/keeper-" in name:
        return keeper.sheet(int(name.rsplit("-", 1)[1]))
    raise SystemExit(f"unknown picture {name}")


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["--list"]:
        print("\n".join(names()))
