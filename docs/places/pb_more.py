"""The later everyday objects of the salon (4), the mall (5) and the cafe (6): their drawings, item
models, catalogue entries and markers. pb_art4/5/6 call build(place) and markers(place, pl)."""
from pb_gen import save_svg, model, item, Place, SIZES
from pb_svg import Pic
from pb_art4 import hold


def _small_models(family, names):
    for m in names:
        w, h = SIZES[m]
        model(m, family, coll=(max(w * 0.9, 0.4), max(h * 0.95, 0.4)))


def salon():
    F = "pb_salon"
    # hairbrush lying on its back, bristles up
    p = Pic(88, 40)
    p.line("M14 14 V6 M22 14 V4 M30 14 V4 M38 14 V6", 3)
    p.rect(4, 12, 44, 22, "candy", r=11, hl=(14, 18, 5, 2))
    p.rect(44, 18, 40, 12, "candy", r=6, shift=3)
    p.circle(76, 24, 2.5, "#5a3a22", sw=0, shift=0)
    save_svg(F, "pb_hairbrush", p)

    # big spotted bow for the hair
    p = Pic(80, 48)
    p.path("M40 24 Q20 2 8 10 Q2 24 8 38 Q20 46 40 24 Z", "tomato", hl=(16, 16, 4, 2))
    p.path("M40 24 Q60 2 72 10 Q78 24 72 38 Q60 46 40 24 Z", "tomato")
    for cx, cy in ((16, 28), (24, 16), (58, 16), (64, 30)):
        p.circle(cx, cy, 3, "cream", sw=0, shift=0)
    p.rect(32, 14, 16, 20, "tomato", r=7, shift=2)
    save_svg(F, "pb_hairbow", p)

    # shampoo bottle with a pump
    p = Pic(48, 94)
    p.line("M24 22 V12 H36", 6)
    p.line("M24 22 V12 H36", 2.4, "#f1faee")
    p.rect(14, 20, 20, 10, "cream", r=4, shift=2)
    p.rect(6, 28, 36, 62, "sea", r=12, hl=(14, 40, 4, 8))
    p.circle(24, 60, 9, "cream", sw=2.4, shift=0)
    p.circle(24, 60, 4, "sky", sw=0, shift=0)
    save_svg(F, "pb_shampoo", p)

    _small_models(F, ("pb_hairbrush", "pb_hairbow", "pb_shampoo"))
    item(4040, "hairbrush", "pb_hairbrush", placeType=1, canFlip=True, **hold(0.3))
    item(4041, "hair bow", "pb_hairbow", placeType=1, canPutHead=True, putHeadY=0.92, **hold(0.1))
    item(4042, "shampoo", "pb_shampoo", placeType=1, **hold(0.35))


def mall():
    F = "pb_mall"
    # toy drum with two sticks resting on it
    p = Pic(84, 84)
    p.rect(8, 30, 68, 50, "tomato", r=10)
    p.line("M12 40 L24 70 L36 40 L48 70 L60 40 L72 70", 6)
    p.line("M12 40 L24 70 L36 40 L48 70 L60 40 L72 70", 2.6, "#f9c74f")
    p.rect(6, 72, 72, 10, "honey", r=5, shift=2)
    p.ellipse(42, 30, 36, 10, "cream", shift=3)
    p.line("M22 26 L52 6 M62 26 L32 6", 6, "#5a3a22")
    p.line("M22 26 L52 6 M62 26 L32 6", 3, "#d4a373")
    p.circle(52, 6, 4, "wood", sw=2.4, shift=0)
    p.circle(32, 6, 4, "wood", sw=2.4, shift=0)
    save_svg(F, "pb_toy_drum", p)

    # paper party crown
    p = Pic(88, 54)
    p.path("M6 50 V12 L24 30 L44 6 L64 30 L82 12 V50 Z", "honey", hl=(18, 34, 4, 2))
    p.line("M8 42 H80", 2.4)
    for cx, c in ((22, "tomato"), (44, "sky"), (66, "leaf")):
        p.circle(cx, 36, 5, c, sw=2.4, shift=0)
    save_svg(F, "pb_party_crown", p)

    # striped tub of popcorn
    p = Pic(64, 90)
    for cx, cy in ((14, 30), (26, 20), (40, 18), (52, 28), (32, 32), (20, 36), (46, 36)):
        p.circle(cx, cy, 10, "#fff6d8", sw=3, shift=2)
    p.path("M6 38 H58 L52 86 H12 Z", "cream")
    p.path("M16 38 H26 L25 86 H19 Z", "tomato", sw=0, shift=0)
    p.path("M38 38 H48 L45 86 H39 Z", "tomato", sw=0, shift=0)
    p.path("M6 38 H58 L52 86 H12 Z", "cream", shift=0, outline=True).parts.pop(-2)
    save_svg(F, "pb_popcorn", p)

    _small_models(F, ("pb_toy_drum", "pb_party_crown", "pb_popcorn"))
    item(5040, "toy drum", "pb_toy_drum", placeType=1, **hold(0.4))
    item(5041, "party crown", "pb_party_crown", placeType=1, canPutHead=True, putHeadY=0.86)
    item(5042, "popcorn", "pb_popcorn", placeType=1, canEat=True, canDestroy=True, **hold(0.4))


def cafe():
    F = "pb_cafe"
    # slice of pizza, crust at the bottom
    p = Pic(84, 80)
    p.path("M10 64 L42 6 L74 64 Z", "honey", hl=(36, 30, 4, 2))
    for cx, cy in ((42, 26), (32, 48), (54, 46)):
        p.circle(cx, cy, 7, "tomato", sw=3, shift=2)
    p.ellipse(22, 30, 3, 2, "leaf", sw=0, shift=0)
    p.rect(4, 58, 76, 18, "#d9964f", r=9, hl=(14, 62, 5, 2))
    save_svg(F, "pb_pizza", p)

    # chocolate chip cookie standing on its edge
    p = Pic(58, 58)
    p.circle(29, 29, 25, "#e0a860", hl=(20, 18, 5, 3))
    for cx, cy in ((20, 24), (34, 16), (38, 34), (24, 40), (30, 28)):
        p.ellipse(cx, cy, 3.5, 3, "choco", sw=0, shift=0)
    save_svg(F, "pb_cookie", p)

    # glass of milk
    p = Pic(44, 70)
    p.path("M6 6 H38 L34 66 H10 Z", "#dff4fb", shift=0)
    p.path("M8 20 H36 L34 64 H10 Z", "cream", sw=0, shift=3)
    p.line("M8 20 H36", 2.4)
    p.path("M6 6 H38 L34 66 H10 Z", "sky", shift=0, sw=4).parts.pop(-2)
    p.rect(12, 26, 5, 22, "white", r=2.5, sw=0, shift=0)
    save_svg(F, "pb_milk_glass", p)

    _small_models(F, ("pb_pizza", "pb_cookie", "pb_milk_glass"))
    item(6040, "pizza slice", "pb_pizza", placeType=1, canEat=True, canDestroy=True, **hold(0.3))
    item(6041, "cookie", "pb_cookie", placeType=1, canEat=True, canDestroy=True, **hold(0.25))
    item(6042, "glass of milk", "pb_milk_glass", placeType=2, canEat=True, canDestroy=True, **hold(0.35))


def build(place):
    {4: salon, 5: mall, 6: cafe}[place]()


def markers(place, pl):
    if place == 4:
        # the bottom board of the boutique shelf, and the boutique counter between its flowers and
        # the polish (the vanities' tops are hidden behind the seated guests)
        pl.items[_index(pl, 4006, 33.4)]["children"] += [
            pl._local(Place.child(4041, "ahead", 1, 32.9, 2.24), 33.4, 2.1),
            pl._local(Place.child(4040, "ahead", 1, 33.88, 2.24), 33.4, 2.1)]
        pl.items[_index(pl, 4009, 38.4)]["children"].append(
            pl._local(Place.child(4042, "ahead", 1, 38.44, 3.24), 38.4, 2.1))
    elif place == 5:
        # a crown on the top board of the toy shelf, popcorn on the first bench, a drum on the floor
        # between the palm and the second kiosk, away from the trolley
        pl.items[_index(pl, 5003, 3.6)]["children"].append(
            pl._local(Place.child(5041, "ahead", 1, 3.6, 4.64), 3.6, 2.1))
        pl.items[_index(pl, 5001, 18.6)]["children"].append(
            pl._local(Place.child(5042, "front", 1, 17.9, 2.8), 18.6, 2.0))
        pl.marker(5040, 22.6, 1.0)
    elif place == 6:
        # on the floor of the pastry side, beside the pancakes, bread and cheese, so that the counters
        # keep their free middles for what is put down on them
        pl.marker(6041, 35.2, 1.0)
        pl.marker(6040, 36.6, 1.0)
        pl.marker(6042, 37.7, 1.1)


def _index(pl, id, x):
    for i, n in enumerate(pl.items):
        if n["name"] == str(id) and abs(n["pos"][0] - x) < 1e-6:
            return i
    raise KeyError("no marker %s at x %g" % (id, x))
