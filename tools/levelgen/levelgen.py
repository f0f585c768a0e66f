#!/usr/bin/env python3
"""Lays out the five level maps, assets/Map/L1.json ... L5.json, from the tables below.

    tools/levelgen/levelgen.py [N...]      (default: all five)

Each level is a list of rows along the track (z, then what stands there) and its finale:
the cut block, the end trigger, bonus safes and the closing safe. The generator writes the
track objects into the map's "Gates" holder (gates, pickups, hazards, belts) and
"Items" ("Meltables": the iron cubes, "Finale": the cut block and what ends the run), and
fits the map's "Track" to the level's length (lane, edges, metal channel, dashes, posts,
finish). It keeps the rest of the map as it is: the track's colours and models, and any
other holder (such as "Markers").

After changing a level, run tools/meltrun-levelcheck and play it with the bot:
    build/debug/app/meltrun --headless --autoplay --levels 5 --report r.json
"""
import copy
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAPS = os.path.join(ROOT, "assets", "Map")

# ---- track objects -------------------------------------------------------------------------


def at(prefab, name, x, z, **extra):
    o = {"prefab": "Props/" + prefab, "name": name, "transform": {"position": [x, 0, z]}}
    o.update(extra)
    return o


def gate(name, x, z, stat, value, lock=0, move=False):
    fields = {"doorType": stat, "Value": value, "MaxValue": lock, "CurrentValue": lock}
    if move:
        fields["IsMove"] = True
    extra = {"components": [{"type": "Door", "fields": fields}]}
    if lock == 0:
        extra["overrides"] = {"Progress": {"active": False}}
    return at("Gate", name, x, z, **extra)


def random_gate(name, x, z, lock=0):
    extra = {"components": [{"type": "RandomDoor",
                             "fields": {"MaxValue": lock, "CurrentValue": lock}}]}
    if lock == 0:
        extra["overrides"] = {"Progress": {"active": False}}
    return at("RandomGate", name, x, z, **extra)


def second_hand(z, lock):
    return at("DoubleHandGate", "DoubleHand", 0, z,
              components=[{"type": "DoubleHand", "fields": {"MaxValue": lock, "CurrentValue": lock}}])


def coins(x, z, n=3):
    return [at("Pickup", "Coin", x, float(z + i)) for i in range(n)]


def diamond(x, z):
    return at("Diamond", "Diamond", x, z)


def bomb(x, z, move=False):
    if not move:
        return at("Bomb", "Bomb", x, z)
    return at("Bomb", "SlidingBomb", x, z,
              components=[{"type": "Bomb", "fields": {"IsMove": True, "MoveTime": 2.5}}])


def trampoline(x, z):
    return at("Trampoline", "Trampoline", x, z)


def rebound(x, z):
    return at("ReboundDoor", "ReboundDoor", x, z)


def wall(x, z):
    return at("Wall", "Wall", x, z)


def lane_width(z, half_width):
    return at("LaneNarrow", "LaneWidth", 0, z,
              components=[{"type": "TriggerItem", "fields": {"Value": half_width}}])


def snow(name, z):
    return at("SnowGate", name, 0, z)


def belt(kind, z):
    return at(kind + "Belt", kind + "Belt", 0, z)


def soldiers(z, multiple):
    return at("Soldiers", "Soldiers", 0, z,
              overrides={"Soldiers": {"components": [{"type": "Soldiers",
                                                      "fields": {"Multiple": multiple}}]}})


def end_wall(z, multiple):
    return at("EndWall", "EndWall", 0, z,
              components=[{"type": "EndWall", "fields": {"Multiple": multiple}}])


class Iron:
    """An iron cube: its molten metal flows down the channel into the cut block."""

    def __init__(self, x, z, value):
        self.x, self.z, self.value = x, z, value


# ---- the levels ----------------------------------------------------------------------------
#
# block: z of the cut block; need: its NeedPower (rank thresholds); safes: (x, value, reward)
# of the bonus safes after the end trigger (weak enough for a good flame to open in the few
# steps before the runner walks into them); end: (x, width) of the end trigger when it leaves
# part of the lane open (missing it loses the run).

LEVELS = {
    # L1 teaches: pick the green gate, steer onto coins, hold the flame on iron, open a
    # lock, take the second hand, cut.
    1: dict(block=84, need=[4, 9, 16, 26], safes=[(1.6, 1.5, 30)], rows=[
        (6, [gate("PowerUp", -1.4, 6, "Power", 10), gate("SpeedDown", 1.4, 6, "Speed", -5)]),
        (11, coins(1.4, 11)),
        (17, coins(-1.4, 17)),
        (24, [Iron(0, 24, 8)]),
        (30, [gate("LengthLocked", -1.4, 30, "Length", 20, lock=1.8),
              gate("PowerDown", 1.4, 30, "Power", -10)]),
        (37, [second_hand(37, 1.5)]),
        (43, [Iron(-1.5, 43, 8)]),
        (48, [diamond(0, 48)]),
        (53, [gate("SpeedUp", -1.4, 53, "Speed", 8),
              gate("LengthUpLocked", 1.4, 53, "Length", 30, lock=1.5)]),
        (58, coins(0, 58)),
        (64, [Iron(1.5, 64, 8)]),
        (71, [Iron(0, 71, 8)]),
        (76, coins(-1.4, 76)),
    ]),
    # L2 adds the trampoline, bombs, a random gate and a sliding gate.
    2: dict(block=94, need=[5, 12, 24, 38], safes=[(1.6, 2, 40)], rows=[
        (6, [gate("PowerUp", -1.4, 6, "Power", 15),
             gate("SpeedLocked", 1.4, 6, "Speed", 10, lock=1.5)]),
        (12, [Iron(0, 12, 8)]),
        (17, [trampoline(-1.4, 17)] + coins(1.4, 16)),
        (23, [bomb(1.4, 23)] + coins(-1.4, 22)),
        (29, [gate("PowerDownLocked", -1.4, 29, "Power", -5, lock=1.5),
              random_gate("Random", 1.4, 29)]),
        (35, [Iron(-1.5, 35, 10)]),
        (41, [second_hand(41, 1.5)]),
        (47, [bomb(0, 47)] + coins(-1.4, 46) + coins(1.4, 46)),
        (53, [Iron(1.5, 53, 10)]),
        (59, [gate("LengthSliding", 0, 59, "Length", 20, move=True)]),
        (65, [Iron(0, 65, 10)]),
        (71, [diamond(-1.4, 71), bomb(1.4, 71)]),
        (77, [Iron(-1.5, 77, 10)]),
        (83, coins(0, 82)),
        (87, [Iron(1.5, 87, 10)]),
    ]),
    # L3 adds the narrow stretch, a wall, rebound doors and snow.
    3: dict(block=108, need=[6, 14, 28, 44], safes=[(-1.6, 2.5, 50)], rows=[
        (6, [gate("LengthUp", -1.4, 6, "Length", 25), gate("SpeedDown", 1.4, 6, "Speed", -8)]),
        (12, [Iron(0, 12, 10)]),
        (17, [lane_width(17, 1.5)]),
        (20, [wall(0, 20)]),
        (24, [rebound(1.5, 24)] + coins(-0.9, 23)),
        (28, [lane_width(28, 2.5)]),
        (33, [Iron(1.5, 33, 10)]),
        (38, [snow("SnowOn", 38)]),
        (42, [second_hand(42, 1.5)]),
        (48, [gate("PowerUpLocked", -1.4, 48, "Power", 20, lock=1.5),
              gate("LengthDownLocked", 1.4, 48, "Length", -10, lock=1)]),
        (53, [snow("SnowOff", 53)]),
        (58, [Iron(-1.5, 58, 12)]),
        (64, [rebound(-1.5, 64)] + coins(0.9, 63)),
        (70, [trampoline(1.4, 70), bomb(-1.4, 70)]),
        (76, [Iron(0, 76, 12)]),
        (82, [random_gate("Random", -1.4, 82), gate("SpeedUp", 1.4, 82, "Speed", 10)]),
        (88, [Iron(1.5, 88, 12)]),
        (94, [diamond(0, 94)]),
        (100, [Iron(0, 100, 12)]),
    ]),
    # L4 adds belts, soldiers, a sliding bomb and an end wall; slow belts under the iron
    # give the flame time to melt more (rank 3 and up).
    4: dict(block=122, need=[6, 14, 26, 44], safes=[(1.6, 3, 60), (-1.6, 3, 60)], rows=[
        (6, [gate("SpeedUp", -1.4, 6, "Speed", 12),
             gate("PowerDown", 1.4, 6, "Power", -10)]),
        (12, [Iron(-1.5, 12, 12)]),
        (19, [belt("Slow", 19), Iron(0, 19, 12)]),
        (27, [gate("LengthLocked", -1.4, 27, "Length", 30, lock=2.5),
              gate("PowerUpLocked", 1.4, 27, "Power", 25, lock=2.5)]),
        (33, [soldiers(33, 1.5)]),
        (39, [second_hand(39, 2)]),
        (45, [Iron(1.5, 45, 14)]),
        (52, [belt("Fast", 52)] + coins(0, 51)),
        (59, [rebound(1.5, 59), wall(-1.3, 59)]),
        (66, [belt("Slow", 66), Iron(-1.5, 66, 14)]),
        (73, [bomb(0, 73, move=True)]),
        (79, [Iron(0, 79, 16)]),
        (85, [random_gate("Random", 1.4, 85), gate("PowerUp", -1.4, 85, "Power", 15)]),
        (92, [belt("Slow", 92), Iron(1.5, 92, 16)]),
        (99, [diamond(-1.4, 99)] + coins(1.4, 98)),
        (105, [Iron(0, 105, 16)]),
        (112, [end_wall(112, 1.2)]),
    ]),
    # L5: everything at once, with less room; the end trigger leaves the right edge open,
    # where diamonds tempt the runner past it.
    5: dict(block=136, need=[7, 16, 30, 50], safes=[(-1.6, 3, 75)], end=(-1.05, 3.3), rows=[
        (6, [random_gate("RandomL", -1.4, 6), random_gate("RandomR", 1.4, 6, lock=1)]),
        (11, [gate("PowerSliding", 0, 11, "Power", 20, lock=1, move=True)]),
        (18, [belt("Slow", 18), Iron(0, 18, 12)]),
        (25, [gate("SpeedDownLocked", -1.4, 25, "Speed", -10, lock=2),
              gate("LengthUpLocked", 1.4, 25, "Length", 35, lock=2)]),
        (31, [second_hand(31, 2)]),
        (37, [soldiers(37, 2)]),
        (43, [Iron(1.5, 43, 14)]),
        (49, [rebound(1.5, 49), wall(-1.3, 49)]),
        (54, [bomb(-1.4, 54)] + coins(0, 53)),
        (59, [trampoline(1.4, 59)]),
        (66, [belt("Slow", 66), Iron(-1.5, 66, 14)]),
        (73, [lane_width(73, 1.5)]),
        (77, [bomb(0, 77, move=True)]),
        (81, [lane_width(81, 2.5)]),
        (86, [Iron(0, 86, 16)]),
        (91, [snow("SnowOn", 91)]),
        (95, [gate("PowerUp", -1.4, 95, "Power", 20), gate("SpeedDown", 1.4, 95, "Speed", -10)]),
        (99, [snow("SnowOff", 99)]),
        (105, [belt("Slow", 105), Iron(1.5, 105, 16)]),
        (112, [end_wall(112, 1.2)]),
        (118, [Iron(0, 118, 18)]),
        (124, [end_wall(124, 1.4)]),
        (129, [Iron(-1.5, 129, 18)]),
    ], bonus=[diamond(2.0, z) for z in (146.0, 147.5)]),
}

# ---- the map -------------------------------------------------------------------------------


def holder(map_, name):
    for c in map_["children"]:
        if c["name"] == name:
            return c
    c = {"name": name, "children": []}
    map_["children"].append(c)
    return c


def fit_track(track, finish):
    """Fits the track's length-dependent parts to a lane that ends at z = finish."""
    by = {c["name"]: c for c in track["children"]}
    lane_len = finish + 2  # the lane starts at z = -2, behind the runner
    centre = finish / 2 - 1
    for name in ("Lane", "LaneEdgeL", "LaneEdgeR"):
        t = by[name]["transform"]
        t["position"][2] = centre
        t["scale"][2] = lane_len
    g = by["Ground"]["transform"]
    g["position"][2] = finish / 2 - 5
    g["scale"][2] = 30 + (finish - 82) / 10
    ch = by["MetalChannel"]
    ch["transform"]["position"][2] = finish / 2 + 1
    for part in ch["children"]:
        part["transform"]["scale"][2] = lane_len + 4
    dashes = by["Markings"]["children"]
    template = dashes[0]
    by["Markings"]["children"] = []
    z = 1.0
    while z <= finish - 5:
        for x in (-0.83, 0.83):
            d = copy.deepcopy(template)
            d["transform"]["position"] = [x, 0.005, z]
            by["Markings"]["children"].append(d)
        z += 4
    posts = by["Posts"]["children"]
    lit = [p for p in posts if "overrides" in p]
    plain = [p for p in posts if "overrides" not in p]
    by["Posts"]["children"] = []
    k, z = 0, 2.0
    while z <= finish - 10:
        p = copy.deepcopy(lit[0] if (lit and (k % 2 == 0 or not plain)) else plain[0])
        p["name"] = "Post%d" % k
        p["transform"]["position"][2] = z
        by["Posts"]["children"].append(p)
        k, z = k + 1, z + 10
    by["Finish"]["transform"]["position"][2] = float(finish)


def place_markers(map_, iron, block, safes):
    """Moves the markers that point at the layout (the sign before the first iron cube, the
    arrow and sign before the cut block, a label over each bonus safe) to where it now is."""
    markers = next((c for c in map_["children"] if c["name"] == "Markers"), None)
    if not markers:
        return
    kept, labels = [], []
    for m in markers["children"]:
        pos = m["transform"]["position"]
        if m["name"] == "MeltSign" and iron:
            pos[2] = float(min(c.z for c in iron) - 7)
        elif m["name"] == "CutArrow":
            pos[2] = block - 4.8
        elif m["name"] == "CutSign":
            pos[2] = block - 3.5
        if m["name"].startswith("BonusSafe") and m["name"].endswith("Label"):
            labels.append(m)
            continue
        kept.append(m)
    for i, (x, _, _) in enumerate(safes):
        if not labels:
            break
        label = copy.deepcopy(labels[min(i, len(labels) - 1)])
        label["name"] = "BonusSafe%dLabel" % i
        label["transform"]["position"] = [x, 2.4, block + 15.5]
        kept.append(label)
    markers["children"] = kept


def build(n):
    layout = LEVELS[n]
    path = os.path.join(MAPS, "L%d.json" % n)
    with open(path) as f:
        map_ = json.load(f)
    block = layout["block"]
    finish = block + 14
    gates, iron = [], []
    for z, things in layout["rows"]:
        for t in things:
            if isinstance(t, Iron):
                iron.append(t)
            else:
                gates.append(t)
    gates += layout.get("bonus", [])
    holder(map_, "Gates")["children"] = gates
    items = holder(map_, "Items")
    meltables = [at("IronCube", "IronCube%d" % i, c.x, float(c.z),
                    components=[{"type": "IronCube", "fields": {"Value": c.value}}])
                 for i, c in enumerate(iron)]
    finale = [at("CutBlock", "CutBlock", 0, float(block),
                 components=[{"type": "CutBlock", "fields": {"NeedPower": layout["need"] + [9999]}}])]
    end = at("EndTrigger", "EndTrigger", 0, float(block + 13))
    if "end" in layout:
        x, width = layout["end"]
        end["components"] = [{"type": "BoxCollider",
                              "fields": {"center": [x, 1, 0], "size": [width, 2, 0.4]}}]
        end["overrides"] = {"Stripe": {"transform": {"position": [x, 0.012, 0],
                                                     "scale": [width, 0.02, 0.5]}}}
    finale.append(end)
    for i, (x, value, reward) in enumerate(layout["safes"]):
        finale.append(at("Safe", "BonusSafe%d" % i, x, block + 15.5,
                         components=[{"type": "SafeCube",
                                      "fields": {"Value": value, "RewardNum": reward}}]))
    finale.append(at("ClosingSafe", "ClosingSafe", 0, block + 22.5))
    items["children"] = [{"name": "Meltables", "children": meltables},
                         {"name": "Finale", "children": finale}]
    fit_track(holder(map_, "Track"), finish)
    place_markers(map_, iron, block, layout["safes"])
    with open(path, "w") as f:
        json.dump(map_, f, indent=1)
        f.write("\n")
    print("wrote %s: %d track objects, %d iron cubes, finish at z = %d"
          % (os.path.relpath(path, ROOT), len(gates), len(iron), finish))


if __name__ == "__main__":
    for n in [int(a) for a in sys.argv[1:]] or sorted(LEVELS):
        build(n)
