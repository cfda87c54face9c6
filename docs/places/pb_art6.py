"""Place 6: the cafe and restaurant on the ground floor of the tower, with windows on the street."""
from pb_gen import save_svg, model, item, recipe, surface_platform, Place, SIZES
from pb_svg import Pic, flat_tile, mix, PAL
from pb_art4 import hold

F = "pb_cafe"
B = "pb_cafebg"


def art():
    # round cafe table: top 1.02, 1.4 wide
    p = Pic(144, 106)
    p.ellipse(72, 98, 34, 7, "berry", shift=2)
    p.rect(64, 18, 16, 80, "berry", r=5, shift=3)
    p.ellipse(72, 14, 68, 11, "cream", hl=(40, 10, 12, 3))
    save_svg(F, "pb_cafe_table", p)

    # cafe chair: seat top 0.84
    p = Pic(94, 154)
    p.rect(14, 8, 66, 22, "tomato", r=10, hl=(28, 14, 8, 3))
    p.rect(18, 28, 10, 52, "wood", r=4, shift=2)
    p.rect(66, 28, 10, 52, "wood", r=4, shift=2)
    p.rect(8, 70, 78, 18, "tomato", r=8)
    p.line("M18 88 L12 150 M76 88 L82 150", 9)
    p.line("M18 88 L12 150 M76 88 L82 150", 4.5, "#d4a373")
    save_svg(F, "pb_cafe_chair", p)

    # booth bench: seat top 0.8, 2.4 wide, tall back
    p = Pic(244, 164)
    p.rect(6, 6, 232, 92, "sea", r=18, hl=(40, 24, 14, 6))
    p.line("M84 14 V92 M160 14 V92", 2.4)
    p.rect(4, 80, 236, 28, "sea", r=10)
    p.rect(12, 104, 220, 56, "wood", r=8)
    save_svg(F, "pb_booth", p)

    # counter with a glass display: top 1.2, 3.2 wide
    p = Pic(324, 124)
    p.rect(8, 22, 308, 98, "wood", r=10)
    for x in (24, 124, 224):
        p.rect(x, 38, 76, 66, mix("#d4a373", 0.55), r=6, shift=0, sw=2.4)
    p.rect(2, 6, 320, 20, "cream", r=8)
    save_svg(F, "pb_cafe_counter", p)

    # wall shelf on two brackets: board top 0.3
    p = Pic(184, 34)
    p.rect(4, 4, 176, 16, "wood", r=6)
    p.path("M24 20 L24 30 L44 20 Z", "stone", sw=3, shift=0)
    p.path("M160 20 L160 30 L140 20 Z", "stone", sw=3, shift=0)
    save_svg(F, "pb_wall_shelf", p)

    # plate and tray
    p = Pic(104, 24)
    p.ellipse(52, 14, 48, 8, "cream", hl=(30, 10, 8, 2))
    p.ellipse(52, 13, 30, 4, mix("#f1faee", 0.5), sw=2, shift=0)
    save_svg(F, "pb_plate", p)
    p = Pic(144, 24)
    p.rect(4, 6, 136, 14, "tomato", r=6)
    p.rect(2, 2, 16, 12, "tomato", r=5, shift=0)
    p.rect(126, 2, 16, 12, "tomato", r=5, shift=0)
    save_svg(F, "pb_tray", p)

    # mug and teapot
    p = Pic(64, 54)
    p.raw('<path d="M44 18 Q60 18 60 30 Q60 42 44 40" fill="none" stroke="#5a3a22" stroke-width="11"/>')
    p.raw('<path d="M44 18 Q60 18 60 30 Q60 42 44 40" fill="none" stroke="#f1faee" stroke-width="5"/>')
    p.rect(6, 8, 42, 42, "cream", r=8, hl=(14, 16, 4, 3))
    p.path("M18 8 Q20 -2 24 6", "none") if False else None
    p.rect(16, 22, 22, 12, "carrot", r=4, shift=0, sw=2.4)
    save_svg(F, "pb_mug", p)
    p = Pic(104, 74)
    p.path("M10 30 L2 14 Q10 12 18 34 Z", "sky", shift=2)
    p.raw('<path d="M80 28 Q100 30 98 46 Q96 60 78 60" fill="none" stroke="#5a3a22" stroke-width="11"/>')
    p.raw('<path d="M80 28 Q100 30 98 46 Q96 60 78 60" fill="none" stroke="#4cc9f0" stroke-width="5"/>')
    p.ellipse(50, 46, 36, 26, "sky", hl=(34, 36, 8, 5))
    p.ellipse(50, 22, 18, 6, "sky", shift=2)
    p.circle(50, 12, 6, "honey", sw=3, shift=0)
    save_svg(F, "pb_teapot", p)

    # bread, cheese, sandwich
    p = Pic(84, 54)
    p.path("M6 50 V26 Q6 6 42 6 Q78 6 78 26 V50 Z", "wood", hl=(24, 18, 8, 4))
    p.line("M26 14 L34 26 M42 12 L50 24 M58 14 L66 26", 2.4)
    save_svg(F, "pb_bread", p)
    p = Pic(74, 44)
    p.path("M4 40 V22 L66 6 L70 22 V40 Z", "honey")
    p.circle(24, 30, 5, "#dba936", sw=2.4, shift=0)
    p.circle(48, 26, 4, "#dba936", sw=2.4, shift=0)
    save_svg(F, "pb_cheese", p)
    # the sandwich seen from the side: bread, cheese, lettuce, tomato, bread
    p = Pic(94, 54)
    p.rect(6, 38, 82, 14, "cream", r=6)
    p.path("M6 36 H88 L84 44 L76 38 L66 46 L58 38 Z", "honey", sw=2.4, shift=0)
    p.path("M4 32 Q14 24 24 32 Q34 24 44 32 Q54 24 64 32 Q74 24 90 32 L88 38 H6 Z", "leaf", sw=2.4, shift=0)
    p.rect(14, 26, 28, 8, "tomato", r=4, sw=2.4, shift=0)
    p.rect(50, 26, 28, 8, "tomato", r=4, sw=2.4, shift=0)
    p.path("M6 26 Q6 6 47 6 Q88 6 88 26 Z", "wood", hl=(26, 14, 8, 3))
    save_svg(F, "pb_sandwich", p)

    # sponge cake, strawberry, strawberry cake
    p = Pic(104, 64)
    p.rect(6, 14, 92, 46, "honey", r=12, hl=(22, 24, 10, 4))
    p.path("M6 32 H98", "none") if False else None
    p.line("M8 36 H96", 2.4)
    save_svg(F, "pb_sponge_cake", p)
    p = Pic(44, 54)
    p.path("M22 50 Q4 38 6 22 Q8 12 22 14 Q36 12 38 22 Q40 38 22 50 Z", "tomato", hl=(14, 22, 4, 3))
    p.path("M10 16 L22 6 L34 16 L22 20 Z", "leaf", sw=2.4, shift=0)
    for x, y in ((16, 28), (28, 28), (22, 38)):
        p.circle(x, y, 1.8, "honey", sw=0, shift=0)
    save_svg(F, "pb_strawberry", p)
    p = Pic(104, 104)
    p.rect(6, 50, 92, 50, "honey", r=12)
    p.path("M6 62 Q6 44 20 44 H84 Q98 44 98 62 Q90 72 80 62 Q70 72 60 62 Q50 72 40 62 Q30 72 20 62 Q12 72 6 62 Z",
           "cream", shift=2)
    for x in (28, 52, 76):
        p.path("M%d 44 Q%d 32 %d 20 Q%d 14 %d 20 Q%d 32 %d 44 Z" % (x, x - 14, x - 10, x, x + 10, x + 14, x),
               "tomato", sw=3, shift=2)
        p.path("M%d 22 L%d 14 L%d 22 Z" % (x - 8, x, x + 8), "leaf", sw=2, shift=0)
    save_svg(F, "pb_strawberry_cake", p)

    # pancakes, honey jar, pancakes with honey
    def stack(p, y0):
        for k in range(3):
            p.rect(8, y0 - k * 14, 88, 18, "wood", r=9)
    p = Pic(104, 54)
    p.ellipse(52, 48, 50, 5, "cream", shift=0)
    stack(p, 30)
    save_svg(F, "pb_pancakes", p)
    p = Pic(54, 64)
    p.rect(10, 4, 34, 12, "tomato", r=4, shift=2)
    p.rect(4, 14, 46, 48, "honey", r=12, hl=(14, 24, 5, 4))
    p.path("M4 24 Q14 34 27 24 Q40 34 50 24", "none") if False else None
    p.circle(27, 40, 9, "cream", sw=2.4, shift=0)
    save_svg(F, "pb_honey", p)
    p = Pic(104, 64)
    p.ellipse(52, 58, 50, 5, "cream", shift=0)
    stack(p, 40)
    p.path("M12 16 Q52 6 92 16 L90 26 Q82 38 76 26 Q66 40 56 26 Q44 40 34 26 Q24 38 16 26 Z", "honey", shift=2)
    p.rect(44, 4, 16, 12, "cream", r=4, shift=0, sw=2.4)
    save_svg(F, "pb_honey_pancakes", p)

    # donut, cupcake, croissant
    p = Pic(74, 44)
    p.ellipse(37, 24, 33, 18, "wood")
    p.path("M6 22 Q8 6 37 6 Q66 6 68 22 Q60 32 50 24 Q40 32 30 24 Q18 32 6 22 Z", "candy", shift=2)
    p.ellipse(37, 18, 10, 5, mix("#d4a373", 0.6), sw=2.4, shift=0)
    for x, y, c in ((18, 14, "#f9c74f"), (54, 12, "#4cc9f0"), (28, 26, "#f1faee"), (48, 26, "#90be6d")):
        p.raw('<rect x="%d" y="%d" width="7" height="3" rx="1.5" fill="%s"/>' % (x, y, c))
    save_svg(F, "pb_donut", p)
    p = Pic(64, 74)
    p.path("M10 36 H54 L48 70 H16 Z", "sky")
    p.line("M24 38 L26 68 M32 38 V68 M40 38 L38 68", 2.4)
    p.path("M8 38 Q4 22 18 18 Q20 4 32 6 Q46 4 46 18 Q60 22 56 38 Z", "candy", hl=(20, 16, 5, 3))
    p.circle(32, 6, 6, "tomato", sw=2.4, shift=0)
    save_svg(F, "pb_cupcake", p)
    p = Pic(94, 54)
    p.path("M6 46 Q4 30 20 28 Q26 10 47 8 Q68 10 74 28 Q90 30 88 46 Q70 40 60 48 Q47 40 34 48 Q24 40 6 46 Z",
           "honey", hl=(34, 20, 8, 4))
    p.line("M30 26 Q34 38 32 46 M47 12 V44 M64 26 Q60 38 62 46", 2.4)
    save_svg(F, "pb_croissant", p)

    # chef's hat
    p = Pic(84, 84)
    p.rect(16, 54, 52, 26, "cream", r=6)
    p.path("M18 56 Q2 48 8 30 Q14 14 28 20 Q32 4 44 4 Q58 4 60 20 Q74 14 78 30 Q84 48 66 56 Z", "cream",
           hl=(26, 30, 6, 4))
    save_svg(F, "pb_chef_hat", p)

    # flower pot for the tables
    p = Pic(44, 64)
    p.circle(14, 16, 9, "candy", sw=3, shift=2)
    p.circle(30, 12, 9, "honey", sw=3, shift=2)
    p.path("M8 30 H36 L32 60 H12 Z", "carrot")
    p.rect(4, 26, 36, 10, "carrot", r=4)
    save_svg(F, "pb_table_flowers", p)

    # a glass of orange juice
    p = Pic(44, 64)
    p.path("M6 6 H38 L34 60 H10 Z", "sky", hl=(12, 16, 3, 6))
    p.path("M8 22 H36 L33 56 H11 Z", "carrot", sw=2.4, shift=2)
    p.circle(30, 10, 7, "honey", sw=2.4, shift=0)
    save_svg(F, "pb_juice", p)

    # apron, worn on the body
    p = Pic(74, 94)
    p.line("M22 8 Q37 26 52 8", 4)
    p.path("M20 20 H54 V36 Q68 40 66 54 L62 88 H12 L8 54 Q6 40 20 36 Z", "cream", hl=(20, 44, 5, 3))
    p.rect(24, 52, 26, 18, "tomato", r=4, shift=0, sw=2.4)
    save_svg(F, "pb_apron", p)


def bg():
    for name, c in (("pb6_wall", mix("#f9c74f", 0.3)), ("pb6_wall_b", mix("#43aa8b", 0.25)),
                    ("pb6_panel", mix("#d4a373", 0.62)), ("pb6_panel_b", mix("#43aa8b", 0.45)),
                    ("pb6_trim", mix("#b5855a", 0.8)), ("pb6_ceiling", mix("#f1faee", 0.9))):
        save_svg(B, name, flat_tile(c))
    rows = [(0, 30), (30, 66), (66, 110), (110, 164), (164, 240)]
    p = Pic(400, 240, "0 0")
    for i, (t, b) in enumerate(rows):
        n = 8 if i < 2 else 5 if i < 4 else 4
        for k in range(n):
            c = mix("#f3722c", 0.45) if (k + i) % 2 == 0 else mix("#f1faee", 1)
            p.flat("rect", dict(x=k * 400 / n, y=t, width=400 / n + 0.5, height=b - t), c)
        p.line("M0 %g H400" % b, 2.4)
    p.line("M0 1.5 H400", 3)
    save_svg(B, "pb6_floor", p)
    # big shop window onto the street, 4.4 x 4.6, with a striped blind on top
    p = Pic(444, 464)
    d = "M6 6 H438 V458 H6 Z M24 70 V440 H214 V70 Z M230 70 V440 H420 V70 Z"
    p.raw('<path d="%s" fill-rule="evenodd" fill="#b5855a" stroke="#5a3a22" stroke-width="6" stroke-linejoin="round"/>' % d)
    for k in range(9):
        c = "tomato" if k % 2 == 0 else "cream"
        p.path("M%d 8 H%d V52 Q%d 74 %d 52 Z" % (8 + k * 48, 56 + k * 48, 32 + k * 48, 8 + k * 48), c, shift=3)
    p.line("M44 120 L90 84 M44 160 L130 90", 6, "#ffffff")
    save_svg(B, "pb6_window", p)
    # a door onto the street, with glass
    p = Pic(224, 564, "0.5 0")
    d = "M6 6 H218 V560 H6 Z M36 36 V300 H188 V36 Z"
    p.raw('<path d="%s" fill-rule="evenodd" fill="#43aa8b" stroke="#5a3a22" stroke-width="6" stroke-linejoin="round"/>' % d)
    p.rect(36, 330, 152, 200, "sea", r=8, shift=0, sw=3)
    p.circle(176, 320, 9, "honey", sw=3, shift=0)
    save_svg(B, "pb6_door", p)
    # menu board without words: pictures of a cup, a cake and a burger-like sandwich
    p = Pic(304, 224)
    p.rect(6, 6, 292, 212, "wood", r=12)
    p.rect(22, 22, 260, 180, "#44607a", r=8, shift=0, sw=3)
    p.rect(46, 90, 50, 50, "cream", r=8, sw=3, shift=3)
    p.line("M96 104 Q114 104 112 118 Q110 130 96 128", 5, "#f1faee")
    p.line("M60 80 Q56 66 64 56 M76 80 Q72 66 80 56", 4, "#f1faee")
    p.rect(126, 110, 56, 32, "honey", r=8, sw=3, shift=3)
    p.path("M126 114 Q154 90 182 114 Z", "cream", sw=3, shift=2)
    p.circle(154, 94, 7, "tomato", sw=3, shift=0)
    p.path("M212 140 L236 92 L260 140 Z", "wood", sw=3, shift=3)
    for x, c in ((60, "#f9c74f"), (150, "#f15bb5"), (236, "#90be6d")):
        p.circle(x, 176, 8, c, sw=3, shift=0)
    save_svg(B, "pb6_menu", p)
    # hanging lamp
    p = Pic(104, 164, "0.5 1")
    p.line("M52 4 V100", 4)
    p.path("M8 150 Q14 100 52 100 Q90 100 96 150 Z", "sea", hl=(34, 118, 8, 5))
    p.ellipse(52, 152, 16, 8, "honey", sw=3, shift=0)
    save_svg(B, "pb6_lamp", p)
    # kitchen tiles behind the restaurant counter
    p = Pic(200, 200, "0 0")
    for i in range(5):
        for k in range(5):
            p.flat("rect", dict(x=k * 40, y=i * 40, width=40, height=40),
                   mix("#f1faee", 1) if (i + k) % 2 == 0 else mix("#43aa8b", 0.3))
    p.line("M0 40 H200 M0 80 H200 M0 120 H200 M0 160 H200 M40 0 V200 M80 0 V200 M120 0 V200 M160 0 V200", 1.6)
    save_svg(B, "pb6_tiles", p)
    # cup sign for the cafe
    p = Pic(164, 164, "0.5 0.5")
    p.circle(82, 82, 76, "carrot")
    p.circle(82, 82, 60, "cream", shift=0, sw=3)
    p.rect(48, 68, 56, 50, "tomato", r=10, sw=3, shift=3)
    p.line("M104 78 Q124 78 122 92 Q120 106 104 104", 6)
    p.line("M64 60 Q58 48 66 38 M84 60 Q78 48 86 38", 4)
    save_svg(B, "pb6_sign", p)
    p = Pic(84, 256, "0 0")  # stretched 4x upwards in the place
    p.rect(6, 6, 72, 244, "wood", r=8, shift=8)
    save_svg(B, "pb6_pillar", p)
    p = Pic(94, 154)
    for a in (-30, 30, 0):
        p.raw('<g transform="rotate(%d 47 100)">' % a)
        p.ellipse(47, 52, 18, 46, "leaf", shift=4)
        p.raw("</g>")
    p.path("M16 96 H78 L70 150 H24 Z", "stone")
    p.rect(10, 90, 74, 16, "stone", r=6)
    save_svg(B, "pb6_plant", p)


def items():
    model("pb_cafe_table", F, coll=(1.35, 1.0),
          children=[surface_platform((-0.68, 0.68, 0.85, 1.7), [(-0.66, 0.66, 0.88, 0.98)])])
    model("pb_cafe_chair", F, coll=(0.9, 1.5), children=[{"name": "SitPoint", "pos": [0, 0.84]}])
    model("pb_booth", F, coll=(2.4, 1.6),
          children=[surface_platform((-1.15, 1.15, 0.55, 1.3), [(-1.1, 1.1, 0.7, 0.8)])])
    model("pb_cafe_counter", F, coll=(3.15, 1.18, 0, 0.59),
          children=[surface_platform((-1.55, 1.55, 1.0, 1.9), [(-1.55, 1.55, 1.08, 1.18)])])
    model("pb_wall_shelf", F, coll=(1.8, 0.3),
          children=[surface_platform((-0.88, 0.88, 0.2, 1.0), [(-0.86, 0.86, 0.2, 0.3)])])
    model("pb_plate", F, coll=(1.0, 0.22),
          children=[surface_platform((-0.46, 0.46, 0.1, 0.8), [(-0.44, 0.44, 0.08, 0.16)])])
    model("pb_tray", F, coll=(1.4, 0.22),
          children=[surface_platform((-0.68, 0.68, 0.1, 0.8), [(-0.66, 0.66, 0.08, 0.16)])])
    for m in ("pb_mug", "pb_teapot", "pb_bread", "pb_cheese", "pb_sandwich", "pb_sponge_cake", "pb_strawberry",
              "pb_strawberry_cake", "pb_pancakes", "pb_honey", "pb_honey_pancakes", "pb_donut", "pb_cupcake",
              "pb_croissant", "pb_chef_hat", "pb_table_flowers", "pb_apron", "pb_juice"):
        w, h = SIZES[m]
        model(m, F, coll=(max(w * 0.9, 0.4), max(h * 0.95, 0.4)))


def catalogue():
    item(6001, "cafe table", "pb_cafe_table", canPlaceTypes=[0], placeSortType=1, placeAmount=4)
    item(6002, "cafe chair", "pb_cafe_chair", canSit=True, sitType=1, canFlip=True)
    item(6003, "booth bench", "pb_booth", canDrag=False, canSit=True, sitType=2, canPlaceTypes=[1024])
    item(6004, "cafe counter", "pb_cafe_counter", canDrag=False, canPlaceTypes=[0], placeSortType=1)
    item(6005, "wall shelf", "pb_wall_shelf", canDrag=False, canPlaceTypes=[0], placeSortType=1)
    # plates and trays carry food and dishes; they stand on tables themselves
    # food dropped over a plate or a tray on a table goes onto the plate or the tray, not the table
    item(6006, "plate", "pb_plate", placeType=2, canPlaceTypes=[1], placeSortType=1, placeAmount=2,
         collForceFront=True, **hold(0.1))
    item(6007, "tray", "pb_tray", placeType=2, canPlaceTypes=[1, 2], placeSortType=1, placeAmount=4,
         collForceFront=True, **hold(0.1))
    item(6008, "mug", "pb_mug", placeType=2, canEat=True, **hold(0.3))
    item(6009, "teapot", "pb_teapot", placeType=2, canFlip=True, **hold(0.5))
    food = dict(placeType=1, canEat=True)
    item(6010, "bread", "pb_bread", **food, **hold(0.3))
    item(6011, "cheese", "pb_cheese", **food, **hold(0.25))
    item(6012, "sandwich", "pb_sandwich", **food, **hold(0.3))
    item(6013, "sponge cake", "pb_sponge_cake", **food, **hold(0.35))
    item(6014, "strawberry", "pb_strawberry", **food, **hold(0.25))
    item(6015, "strawberry cake", "pb_strawberry_cake", **food, **hold(0.5))
    item(6016, "pancakes", "pb_pancakes", **food, **hold(0.25))
    item(6017, "honey", "pb_honey", placeType=1, **hold(0.35))
    item(6018, "pancakes with honey", "pb_honey_pancakes", **food, **hold(0.3))
    item(6019, "donut", "pb_donut", **food, **hold(0.2))
    item(6020, "cupcake", "pb_cupcake", **food, **hold(0.35))
    item(6021, "croissant", "pb_croissant", **food, **hold(0.25))
    item(6022, "chef's hat", "pb_chef_hat", placeType=1, canPutHead=True, putHeadY=0.8, hideHair=True)
    item(6023, "table flowers", "pb_table_flowers", placeType=1, **hold(0.3))
    item(6024, "apron", "pb_apron", placeType=1, canPutBody=True, putBodyY=-0.3)
    item(6025, "orange juice", "pb_juice", placeType=2, canEat=True, **hold(0.3))
    recipe(6010, 6011, 6012)
    recipe(6013, 6014, 6015)
    recipe(6016, 6017, 6018)


W = 48.0


def place():
    pl = Place(6, W, B, "pb_sky")
    pl.fill("pb_sky_day", 0, 0, W, 10.24, sky=True)
    x = 0.0
    while x < W:
        pl.pic("pb_street", x + 3, 2.2, sky=True)
        x += 6
    for cx, cy, c in ((3, 7.2, "pb_cloud_b"), (9, 7.8, "pb_cloud_a"), (17, 7.4, "pb_cloud_b"),
                      (26, 7.9, "pb_cloud_a"), (33, 7.3, "pb_cloud_b"), (41, 7.7, "pb_cloud_a")):
        pl.pic(c, cx, cy, sky=True)
    windows = [1.8, 8.4, 15.0, 30.0]   # left edges; 4.4 wide; glass from y 2.9 to 6.6
    top = 9.5
    gy0, gy1 = 3.0 + 0.18, 3.0 + 3.9

    def wall(tile, x0, x1):
        cuts = [w for w in windows if x0 <= w < x1]
        cx = x0
        for w in cuts:
            pl.fill(tile, cx, 3.0, w + 0.24, top)
            pl.fill(tile, w + 0.24, 3.0, w + 4.2, gy0)
            pl.fill(tile, w + 0.24, gy1, w + 4.2, top)
            cx = w + 4.2
        pl.fill(tile, cx, 3.0, x1, top)
    wall("pb6_wall", 0, 26)
    wall("pb6_wall_b", 26, W)
    # the restaurant kitchen wall behind the counter is tiled
    x = 36.0
    while x < W - 1:
        for y in (3.0, 5.0):
            pl.pic("pb6_tiles", x, y)
        x += 2.0
    pl.fill("pb6_ceiling", 0, top, W, 10.24)
    pl.fill("pb6_trim", 0, top - 0.12, W, top + 0.06)
    pl.fill("pb6_panel", 0, 2.2, 26, 3.0)
    pl.fill("pb6_panel_b", 26, 2.2, W, 3.0)
    pl.fill("pb6_trim", 0, 2.94, W, 3.06)
    for w in windows:
        pl.pic("pb6_window", w + 2.2, 3.0)
    pl.pic("pb6_door", 23.2, 2.2)
    pl.repeat("pb6_floor", 0, W, 0)
    pl.pic("pb6_pillar", 0, 0, sy=4.0)
    pl.pic("pb6_pillar", 25.8, 0, sy=4.0)
    pl.pic("pb6_pillar", W - 0.84, 0, sy=4.0)
    pl.pic("pb6_sign", 21.0, 8.2)
    pl.pic("pb6_menu", 38.0, 7.3)
    pl.pic("pb6_menu", 28.0, 7.3)
    for x in (4.0, 10.6, 17.2, 32.2):
        pl.pic("pb6_lamp", x, top)
    pl.pic("pb6_plant", 20.0, 2.1)
    pl.floor("Floor_LR", 0.5, W - 0.5, 0.25, 2.2)
    # ---- items ----
    # cafe tables with chairs and the booth
    # the first table's right chair and the third table's left chair are where the drawer's cafe
    # guests start (x 6 and 14)
    pl.marker(6002, 3.2, 1.3)
    pl.marker(6001, 4.6, 1.3, [Place.child(6006, "ahead", 1, 4.3, 2.28,
                                           [Place.child(6020, "ahead", 1, 4.3, 2.44)]),
                               Place.child(6008, "ahead", 1, 5.0, 2.28)])
    pl.marker(6002, 6.0, 1.3, [Place.child("C4", "front", 5, 6.0, 1.3)])
    pl.marker(6003, 10.6, 2.0)
    pl.marker(6001, 10.6, 1.0, [Place.child(6023, "ahead", 1, 10.2, 1.98),
                                Place.child(6019, "ahead", 1, 11.0, 1.98)])
    pl.marker(6002, 14.0, 1.3, [Place.child("C18", "front", 5, 14.0, 1.3)])
    pl.marker(6001, 15.4, 1.3, [Place.child(6009, "ahead", 1, 15.0, 2.28), Place.child(6025, "ahead", 1, 15.8, 2.28)])
    pl.marker(6002, 16.8, 1.3)
    # pastry counter with its wall shelf
    pl.marker(6005, 29.6, 5.6, [Place.child(6017, "ahead", 1, 29.0, 5.9), Place.child(6008, "ahead", 1, 30.2, 5.9)])
    pl.marker(6004, 29.6, 2.1, [Place.child(6007, "ahead", 1, 28.8, 3.28,
                                            [Place.child(6021, "ahead", 1, 28.5, 3.44),
                                             Place.child(6014, "ahead", 1, 29.1, 3.44)]),
                                Place.child(6013, "ahead", 1, 30.5, 3.28)])
    pl.marker(6005, 33.8, 5.2, [Place.child(6015, "ahead", 1, 33.8, 5.5)])
    pl.marker(6016, 31.8, 1.0)
    pl.marker(6010, 33.0, 1.2)
    pl.marker(6011, 34.0, 0.9)
    # restaurant side: the kitchen counter and its shelf
    pl.marker(6005, 39.0, 5.6, [Place.child(6022, "ahead", 1, 38.6, 5.9), Place.child(6024, "ahead", 1, 39.4, 5.9)])
    pl.marker(6004, 42.4, 2.1, [Place.child(6006, "ahead", 1, 41.6, 3.28, [Place.child(6012, "ahead", 1, 41.6, 3.44)]),
                                Place.child(6006, "ahead", 1, 43.2, 3.28, [Place.child(6018, "ahead", 1, 43.2, 3.44)])])
    import pb_more
    pb_more.markers(6, pl)
    pl.write()


def build():
    import pb_more
    art()
    bg()
    items()
    catalogue()
    pb_more.build(6)
    place()
