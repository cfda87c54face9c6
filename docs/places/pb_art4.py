"""Place 4: the beauty salon (left half) and the boutique (right half), upper floor of the tower."""
from pb_gen import save_svg, model, item, recipe, surface_platform, point_platform, Place, SIZES
from pb_svg import Pic, flat_tile, mix, PAL

F = "pb_salon"
B = "pb_salonbg"


def art():
    # salon chair: seat top 0.8, back to 1.6
    p = Pic(124, 164)
    p.ellipse(62, 154, 44, 8, "stone", shift=2)
    p.rect(54, 98, 16, 54, "stone", r=4, shift=3)
    p.rect(20, 8, 84, 82, "candy", r=22, hl=(40, 26, 10, 6))
    p.rect(34, 20, 56, 52, mix("#f15bb5", 0.55), r=14, shift=0, sw=2.4)
    p.rect(8, 78, 108, 26, "candy", r=12)
    p.rect(4, 60, 22, 14, "stone", r=6, shift=2)
    p.rect(98, 60, 22, 14, "stone", r=6, shift=2)
    save_svg(F, "pb_salon_chair", p)

    # vanity table with a round mirror: top at 1.05
    p = Pic(204, 244)
    p.rect(26, 100, 14, 140, "wood", r=5, shift=3)
    p.rect(164, 100, 14, 140, "wood", r=5, shift=3)
    p.ellipse(102, 62, 64, 56, "honey", shift=4)
    p.ellipse(102, 62, 52, 44, "sky", shift=8, sw=3, hl=(82, 44, 14, 8))
    p.rect(6, 136, 192, 20, "cream", r=8)
    p.rect(18, 154, 168, 40, "cream", r=8)
    p.rect(90, 164, 24, 10, "honey", r=5, shift=0, sw=2.4)
    p.rect(40, 194, 14, 46, "cream", r=5, shift=2)
    p.rect(150, 194, 14, 46, "cream", r=5, shift=2)
    save_svg(F, "pb_vanity", p)

    # waiting sofa: seat 0.85, 2.6 wide
    p = Pic(264, 134)
    p.rect(20, 120, 16, 12, "wood", r=4, shift=0)
    p.rect(228, 120, 16, 12, "wood", r=4, shift=0)
    p.rect(18, 8, 228, 72, "plum", r=26, hl=(50, 24, 14, 7))
    p.rect(26, 66, 212, 58, "plum", r=14)
    p.line("M132 72 V120", 2.4)
    p.rect(4, 44, 34, 80, "plum", r=16)
    p.rect(226, 44, 34, 80, "plum", r=16)
    save_svg(F, "pb_wait_sofa", p)

    # small round side table: top at 0.9
    p = Pic(104, 94)
    p.ellipse(52, 88, 30, 6, "honey", shift=2)
    p.rect(46, 20, 12, 68, "honey", r=4, shift=2)
    p.ellipse(52, 14, 48, 10, "cream")
    save_svg(F, "pb_side_table", p)

    # wall hook: a brass knob with a curled hook; the hanging point is at its tip
    p = Pic(44, 54)
    p.rect(8, 4, 28, 16, "wood", r=6, shift=2)
    p.line("M22 20 V38 Q22 48 32 46", 9, "#5a3a22")
    p.line("M22 20 V38 Q22 48 32 46", 4.5, "#f9c74f")
    save_svg(F, "pb_hook", p)

    # boutique shelf with three boards: 1.0, 1.9, top 2.8
    p = Pic(214, 290)
    p.rect(6, 6, 202, 280, "wood", r=10)
    p.rect(20, 20, 174, 78, mix("#d4a373", 0.5), r=6, shift=0, sw=2.4)
    p.rect(20, 110, 174, 78, mix("#d4a373", 0.5), r=6, shift=0, sw=2.4)
    p.rect(20, 200, 174, 76, mix("#d4a373", 0.5), r=6, shift=0, sw=2.4)
    p.rect(12, 96, 190, 14, "wood", r=5, shift=2)
    p.rect(12, 186, 190, 14, "wood", r=5, shift=2)
    save_svg(F, "pb_boutique_shelf", p)

    # glasses stand: a little pedestal with a wide tray on top, top at 0.76
    p = Pic(114, 94)
    p.rect(25, 80, 64, 12, "stone", r=5, shift=2)
    p.rect(49, 30, 16, 52, "stone", r=5, shift=2)
    p.rect(4, 18, 106, 14, "cream", r=6)
    save_svg(F, "pb_glasses_stand", p)

    # potted plant
    p = Pic(94, 154)
    for a, c in ((-30, "leaf"), (30, "leaf"), (0, "sea")):
        p.raw('<g transform="rotate(%d 47 100)">' % a)
        p.ellipse(47, 52, 18, 46, c, shift=4)
        p.raw("</g>")
    p.path("M16 96 H78 L70 150 H24 Z", "carrot")
    p.rect(10, 90, 74, 16, "carrot", r=6)
    save_svg(F, "pb_plant", p)

    # cash counter of the boutique: top 1.15, 2.4 wide
    p = Pic(244, 120)
    p.rect(12, 22, 220, 96, "plum", r=10)
    p.rect(30, 40, 184, 64, mix("#9b5de5", 0.55), r=8, shift=0, sw=2.4)
    p.path("M122 52 L136 66 L122 92 L108 66 Z", "candy", sw=2.4, shift=2)
    p.rect(4, 6, 236, 20, "cream", r=8)
    save_svg(F, "pb_counter", p)

    # sun hat
    p = Pic(114, 54)
    p.ellipse(57, 40, 52, 11, "honey")
    p.path("M28 40 Q28 6 57 6 Q86 6 86 40 Z", "honey", hl=(44, 18, 9, 5))
    p.rect(28, 28, 58, 10, "candy", r=4, shift=0, sw=2.4)
    save_svg(F, "pb_sunhat", p)

    # tiara
    p = Pic(84, 44)
    p.path("M8 38 L14 14 L28 28 L42 4 L56 28 L70 14 L76 38 Z", "honey")
    p.circle(42, 26, 6, "sky", sw=2.4, shift=1)
    p.circle(20, 32, 4, "candy", sw=2.4, shift=0)
    p.circle(64, 32, 4, "candy", sw=2.4, shift=0)
    save_svg(F, "pb_tiara", p)

    # glasses: round and heart shaped, 0.9 wide
    for name, color, heart in (("pb_glasses_round", "berry", False), ("pb_glasses_heart", "candy", True)):
        p = Pic(94, 34)
        for cx in (24, 70):
            if heart:
                p.path("M%d 30 L%d 14 Q%d 2 %d 8 Q%d 2 %d 14 Z" % (cx, cx - 18, cx - 14, cx, cx + 14, cx + 18),
                       "sky", sw=0, shift=0)
                p.path("M%d 30 L%d 14 Q%d 2 %d 8 Q%d 2 %d 14 Z" % (cx, cx - 18, cx - 14, cx, cx + 14, cx + 18),
                       color, shift=0, sw=4)
                p.path("M%d 24 L%d 14 Q%d 8 %d 12 Q%d 8 %d 14 Z" % (cx, cx - 11, cx - 8, cx, cx + 8, cx + 11),
                       "sky", shift=2, sw=2)
            else:
                p.circle(cx, 17, 14, color, shift=0)
                p.circle(cx, 17, 9, "sky", shift=2, sw=2, hl=(cx - 3, 13, 3, 2))
        p.line("M38 15 Q47 9 56 15", 4)
        save_svg(F, name, p)

    # handbags (red and blue): 0.7 wide, 0.62 tall with the handle
    for name, color in (("pb_handbag_red", "tomato"), ("pb_handbag_blue", "sky")):
        p = Pic(74, 66)
        p.line("M20 30 Q20 4 37 4 Q54 4 54 30", 9)
        p.line("M20 30 Q20 4 37 4 Q54 4 54 30", 4.5, "#f9c74f")
        p.rect(4, 26, 66, 38, color, r=10, hl=(16, 34, 6, 3))
        p.rect(30, 34, 14, 10, "honey", r=3, shift=0, sw=2.4)
        save_svg(F, name, p)

    # perfume bottle
    p = Pic(44, 64)
    p.rect(16, 4, 12, 14, "honey", r=4, shift=2)
    p.rect(4, 18, 36, 44, "candy", r=12, hl=(14, 28, 5, 3))
    save_svg(F, "pb_perfume", p)

    # necklace with a heart pendant, hung from its middle
    p = Pic(64, 60)
    p.line("M6 6 Q32 48 58 6", 7)
    p.line("M6 6 Q32 48 58 6", 3.2, "#f9c74f")
    p.path("M32 56 L20 42 Q18 32 26 32 Q30 32 32 36 Q34 32 38 32 Q46 32 44 42 Z", "tomato", sw=3, shift=2)
    save_svg(F, "pb_necklace", p)

    # scarf: a loop with two striped tails
    p = Pic(74, 74)
    p.path("M10 8 Q37 26 64 8 Q66 22 56 28 Q37 40 18 28 Q8 22 10 8 Z", "sea")
    p.path("M26 30 L20 68 L34 70 L40 34 Z", "sea", shift=3)
    p.path("M42 32 L48 66 L60 62 L52 28 Z", "sea", shift=3)
    p.line("M22 56 L34 58 M47 54 L58 51", 4, "#f9c74f")
    p.line("M21 64 L33 66 M48 61 L59 58", 2.4)
    save_svg(F, "pb_scarf", p)

    # nail polish
    p = Pic(34, 54)
    p.rect(11, 4, 12, 22, "berry", r=4, shift=2)
    p.rect(4, 24, 26, 28, "plum", r=8, hl=(11, 31, 4, 2))
    save_svg(F, "pb_nail_polish", p)

    # hand mirror
    p = Pic(44, 84)
    p.rect(16, 46, 12, 36, "candy", r=5, shift=2)
    p.circle(22, 26, 20, "candy")
    p.circle(22, 26, 13, "sky", sw=2.4, shift=3, hl=(17, 20, 4, 2))
    save_svg(F, "pb_hand_mirror", p)

    # vase, a flower, and the vase with flowers
    def vase(p, x0):
        p.path("M%d 40 Q%d 62 %d 90 H%d Q%d 62 %d 40 Z" % (x0 + 8, x0 - 4, x0 + 10, x0 + 40, x0 + 54, x0 + 42), "sky",
               hl=(x0 + 16, 56, 5, 3))
        p.rect(x0 + 12, 32, 26, 12, "sky", r=5, shift=2)
    p = Pic(54, 94)
    vase(p, 2)
    p.raw("")
    save_svg(F, "pb_vase", p)
    p = Pic(34, 84)
    p.line("M17 80 V30", 5, "#5a3a22")
    p.line("M17 80 V30", 2, "#90be6d")
    p.ellipse(10, 56, 8, 4, "leaf", sw=2.4, shift=1)
    for a in range(0, 360, 72):
        p.raw('<g transform="rotate(%d 17 18)">' % a)
        p.ellipse(17, 8, 6, 9, "candy", sw=2.4, shift=1)
        p.raw("</g>")
    p.circle(17, 18, 5, "honey", sw=2.4, shift=0)
    save_svg(F, "pb_flower", p)
    p = Pic(64, 134)
    for cx, cy, c in ((16, 22, "candy"), (48, 18, "tomato"), (32, 10, "honey")):
        p.line("M32 90 L%d %d" % (cx, cy), 5)
        p.line("M32 90 L%d %d" % (cx, cy), 2, "#90be6d")
        for a in range(0, 360, 72):
            p.raw('<g transform="rotate(%d %d %d)">' % (a, cx, cy))
            p.ellipse(cx, cy - 9, 6, 8, c, sw=2.4, shift=1)
            p.raw("</g>")
        p.circle(cx, cy, 4, "cream", sw=2, shift=0)
    p.raw('<g transform="translate(5 40)">')
    vase(p, 2)
    p.raw("</g>")
    save_svg(F, "pb_vase_flowers", p)

    # spa bed: mattress top 0.82, 3.2 wide, a rolled towel at the head end (left)
    p = Pic(324, 94)
    p.rect(26, 50, 14, 40, "stone", r=4, shift=2)
    p.rect(284, 50, 14, 40, "stone", r=4, shift=2)
    p.rect(6, 34, 312, 24, "wood", r=8)
    p.rect(10, 12, 304, 26, "cream", r=12, hl=(40, 20, 12, 4))
    p.rect(16, 4, 60, 18, "sea", r=9)
    save_svg(F, "pb_spa_bed", p)

    # towel, folded, worn over the shoulders
    p = Pic(74, 44)
    p.rect(4, 6, 66, 34, "sea", r=10)
    p.line("M8 20 H66", 2.4)
    p.line("M8 30 H66", 2.4)
    save_svg(F, "pb_towel", p)


def bg():
    for name, c in (("pb4_wall_pink", mix("#f15bb5", 0.28)), ("pb4_wall_lilac", mix("#9b5de5", 0.26)),
                    ("pb4_wainscot", mix("#f15bb5", 0.45)), ("pb4_wainscot_b", mix("#9b5de5", 0.42)),
                    ("pb4_trim", mix("#d4a373", 0.75)), ("pb4_ceiling", mix("#f1faee", 0.9))):
        save_svg(B, name, flat_tile(c))
    # salon floor: tiles in rows that grow towards the front (a floor seen from above and ahead)
    p = Pic(400, 240, "0 0")
    rows = [(0, 30), (30, 66), (66, 110), (110, 164), (164, 240)]
    for i, (t, b) in enumerate(rows):
        n = 8 if i < 2 else 5 if i < 4 else 4
        for k in range(n):
            c = mix("#f1faee", 1) if (k + i) % 2 == 0 else mix("#f15bb5", 0.35)
            p.flat("rect", dict(x=k * 400 / n, y=t, width=400 / n + 0.5, height=b - t), c)
        p.line("M0 %g H400" % b, 2.4)
    p.line("M0 1.5 H400", 3)
    save_svg(B, "pb4_floor_tiles", p)
    # boutique floor: wooden boards
    p = Pic(400, 240, "0 0")
    for i, (t, b) in enumerate(rows):
        c = mix("#d4a373", 0.7) if i % 2 == 0 else mix("#d4a373", 0.6)
        p.flat("rect", dict(x=0, y=t, width=400, height=b - t), c)
        off = (i * 90) % 200
        p.line("M%g %g V%g M%g %g V%g" % (off + 40, t, b, off + 240, t, b), 2)
        p.line("M0 %g H400" % b, 2.4)
    p.line("M0 1.5 H400", 3)
    save_svg(B, "pb4_floor_boards", p)
    # a tall window: frame with clear panes, 3.6 x 4.4
    p = Pic(364, 444)
    frame = "M6 6 H358 V438 H6 Z M24 24 V212 H172 V24 Z M192 24 V212 H340 V24 Z M24 232 V420 H172 V232 Z M192 232 V420 H340 V232 Z"
    p.raw('<path d="%s" fill-rule="evenodd" fill="#ffffff" stroke="#5a3a22" stroke-width="6" stroke-linejoin="round"/>' % frame)
    p.flat("rect", dict(x=24, y=24, width=148, height=188), "#ffffff", 0.12)
    p.flat("rect", dict(x=192, y=232, width=148, height=188), "#ffffff", 0.12)
    p.line("M40 60 L80 30 M40 90 L110 36", 5, "#ffffff")
    save_svg(B, "pb4_window", p)
    # window sill
    p = Pic(404, 34)
    p.rect(4, 4, 396, 26, "cream", r=8)
    save_svg(B, "pb4_sill", p)
    # salon sign: a comb and scissors in a round frame
    p = Pic(164, 164, "0.5 0.5")
    p.circle(82, 82, 76, "candy")
    p.circle(82, 82, 60, "cream", shift=0, sw=3)
    p.rect(44, 52, 76, 18, "berry", r=6, shift=2, sw=3)
    for k in range(6):
        p.line("M%d 70 V86" % (52 + k * 12), 5)
    p.circle(60, 110, 10, "tomato", sw=3, shift=0)
    p.circle(104, 110, 10, "tomato", sw=3, shift=0)
    p.line("M66 102 L98 76 M98 102 L66 76", 6)
    save_svg(B, "pb4_sign_salon", p)
    # boutique sign: a shirt
    p = Pic(164, 164, "0.5 0.5")
    p.circle(82, 82, 76, "plum")
    p.circle(82, 82, 60, "cream", shift=0, sw=3)
    p.path("M62 46 L46 56 L36 76 L52 84 L56 76 V122 H108 V76 L112 84 L128 76 L118 56 L102 46 Q82 62 62 46 Z",
           "honey", sw=3, shift=4)
    save_svg(B, "pb4_sign_boutique", p)
    # wall lamp
    p = Pic(84, 104)
    p.rect(34, 60, 16, 40, "honey", r=5, shift=2)
    p.path("M12 64 L26 8 H58 L72 64 Z", "cream", hl=(30, 22, 5, 8))
    save_svg(B, "pb4_wall_lamp", p)
    # framed picture: a lady with a big hairdo
    p = Pic(144, 174)
    p.rect(6, 6, 132, 162, "honey", r=10)
    p.rect(20, 20, 104, 134, mix("#4cc9f0", 0.45), r=6, shift=0, sw=3)
    p.ellipse(72, 80, 40, 44, "plum", sw=3, shift=4)
    p.ellipse(72, 96, 22, 26, "#f6c9a0", sw=3, shift=3)
    p.path("M36 154 Q72 110 108 154 Z", "candy", sw=3, shift=3)
    save_svg(B, "pb4_picture", p)
    # arch of the boutique: a striped awning over the shop wall
    p = Pic(404, 94, "0.5 1")
    for k in range(8):
        c = "plum" if k % 2 == 0 else "cream"
        p.path("M%d 6 H%d V62 Q%d 88 %d 62 Z" % (6 + k * 49, 55 + k * 49, 30 + k * 49, 6 + k * 49), c, shift=3)
    save_svg(B, "pb4_awning", p)
    # pillar at the ends of the floor
    p = Pic(84, 256, "0 0")  # stretched 4x upwards in the place
    p.rect(6, 6, 72, 244, "stone", r=8, shift=8)
    save_svg(B, "pb4_pillar", p)
    # sky pieces for the distant layer: rooftops of the town seen from above, clouds
    sky_art()


def sky_art():
    S = "pb_sky"
    save_svg(S, "pb_sky_day", flat_tile("#a6e0f7"))
    for name, w, h in (("pb_cloud_a", 304, 124), ("pb_cloud_b", 204, 94)):
        p = Pic(w, h)
        p.path("M20 %d Q4 %d 22 %d Q24 %d %d %d Q%d 6 %d %d Q%d %d %d %d Z"
               % (h - 8, h - 30, h - 46, h - 80, w * 0.35, h - 78, w * 0.55, w * 0.7, h - 70, w - 4, h - 60,
                  w - 20, h - 8), "#ffffff", shift=6, sw=4)
        save_svg(S, name, p)
    # far rooftops (upper floor view): flat-topped blocks with windows, 6 units wide each
    p = Pic(604, 304)
    blocks = [(4, 120, 90, "berry"), (96, 60, 120, "sea"), (218, 140, 100, "stone"), (320, 30, 130, "carrot"),
              (452, 100, 148, "berry")]
    for x, top, w, c in blocks:
        p.rect(x, top, w - 4, 300 - top, mix(PAL[c][0], 0.45), r=6, shift=6, sw=4)
        for yy in range(top + 20, 280, 40):
            for xx in range(x + 14, x + w - 24, 30):
                p.rect(xx, yy, 14, 20, mix("#f9c74f", 0.55), r=3, shift=0, sw=2)
    save_svg(S, "pb_roofs", p)
    # street across (ground floor view): houses with trees
    p = Pic(604, 404)
    p.rect(10, 150, 200, 250, mix("#f3722c", 0.45), r=6)
    p.path("M0 156 L110 60 L220 156 Z", mix("#f94144", 0.5))
    p.rect(60, 200, 40, 50, mix("#4cc9f0", 0.6), r=4, shift=0, sw=3)
    p.rect(130, 200, 40, 50, mix("#4cc9f0", 0.6), r=4, shift=0, sw=3)
    p.rect(92, 300, 40, 96, mix("#d4a373", 0.7), r=4, shift=0, sw=3)
    p.rect(300, 110, 190, 290, mix("#577590", 0.4), r=6)
    for yy in (140, 210, 280):
        for xx in (320, 380, 440):
            p.rect(xx, yy, 34, 44, mix("#f9c74f", 0.5), r=4, shift=0, sw=3)
    for tx in (250, 540):
        p.rect(tx - 8, 280, 16, 120, mix("#8a5a3a", 0.7), r=4, shift=0, sw=3)
        p.circle(tx, 250, 50, mix("#90be6d", 0.7), shift=6)
    save_svg(S, "pb_street", p)


def items():
    model("pb_salon_chair", F, coll=(1.1, 1.5), children=[{"name": "SitPoint", "pos": [0, 0.86]}])
    model("pb_vanity", F, coll=(1.9, 1.5, 0, 0.75),
          children=[surface_platform((-0.95, 0.95, 1.0, 1.9), [(-0.92, 0.92, 0.98, 1.08)])])
    model("pb_wait_sofa", F, coll=(2.5, 1.2),
          children=[surface_platform((-1.1, 1.1, 0.6, 1.4), [(-1.0, 1.0, 0.6, 0.7)])])
    model("pb_side_table", F, coll=(0.9, 0.9),
          children=[surface_platform((-0.48, 0.48, 0.8, 1.6), [(-0.46, 0.46, 0.74, 0.84)])])
    model("pb_hook", F, coll=(0.4, 0.5),
          children=[point_platform((-0.4, 0.4, -0.9, 0.5), (0.1, 0.08))])
    model("pb_boutique_shelf", F, coll=(2.1, 2.85),
          children=[surface_platform((-1.0, 1.0, 0.1, 3.4),
                                     [(-0.95, 0.95, 0.04, 0.14), (-0.95, 0.95, 0.94, 1.04), (-0.95, 0.95, 1.84, 1.94),
                                      (-0.98, 0.98, 2.74, 2.84)])])
    model("pb_glasses_stand", F, coll=(1.0, 0.9),
          children=[surface_platform((-0.54, 0.54, 0.7, 1.3), [(-0.53, 0.53, 0.66, 0.76)])])
    model("pb_plant", F)
    model("pb_counter", F, coll=(2.35, 1.15),
          children=[surface_platform((-1.15, 1.15, 1.0, 1.9), [(-1.15, 1.15, 1.04, 1.14)])])
    for m in ("pb_sunhat", "pb_tiara", "pb_glasses_round", "pb_glasses_heart", "pb_handbag_red",
              "pb_handbag_blue", "pb_perfume", "pb_necklace", "pb_scarf", "pb_nail_polish", "pb_hand_mirror",
              "pb_vase", "pb_flower", "pb_vase_flowers", "pb_towel"):
        w, h = SIZES[m]
        model(m, F, coll=(max(w * 0.9, 0.4), max(h * 0.95, 0.4)))
    model("pb_spa_bed", F, coll=(3.2, 0.9), children=[{"name": "LiePoint", "pos": [1.45, 1.15]}])


# hold: the hand's take point is turned 110 degrees; -110 keeps the item upright in a hanging hand,
# and the offset puts the hand at the item's grip
def hold(grip):
    return dict(canHold=True, holdAngle=-110, holdX=round(-0.94 * grip, 3), holdY=round(0.342 * grip, 3))


def catalogue():
    item(4001, "salon chair", "pb_salon_chair", canSit=True, sitType=1)
    item(4002, "vanity table", "pb_vanity", canDrag=False, canPlaceTypes=[0], placeSortType=1, placeAmount=4)
    item(4003, "waiting sofa", "pb_wait_sofa", canDrag=False, canSit=True, sitType=2, canPlaceTypes=[1024],
         placeSortType=0)
    item(4004, "side table", "pb_side_table", canPlaceTypes=[0], placeSortType=1, placeAmount=2)
    item(4005, "wall hook", "pb_hook", type=3, canDrag=False, placeAttachType=1, canPlaceTypes=[3],
         placeSortType=1, collForceFront=True)
    item(4006, "boutique shelf", "pb_boutique_shelf", canDrag=False, canPlaceTypes=[0], placeSortType=1)
    item(4007, "glasses stand", "pb_glasses_stand", placeType=1, canPlaceTypes=[14], placeSortType=1,
         placeAmount=2)
    item(4008, "potted plant", "pb_plant")
    item(4009, "boutique counter", "pb_counter", canDrag=False, canPlaceTypes=[0], placeSortType=1)
    item(4010, "sun hat", "pb_sunhat", placeType=3, canPutHead=True, putHeadY=0.86, dragY=0.1, canFlip=True)
    item(4011, "tiara", "pb_tiara", placeType=1, canPutHead=True, putHeadY=0.92)
    item(4012, "round glasses", "pb_glasses_round", placeType=14, canPutFace=True, putFaceY=0.34)
    item(4013, "heart glasses", "pb_glasses_heart", placeType=14, canPutFace=True, putFaceY=0.34)
    item(4014, "red handbag", "pb_handbag_red", placeType=3, canFlip=True, **hold(0.58))
    item(4015, "blue handbag", "pb_handbag_blue", placeType=3, canFlip=True, **hold(0.58))
    item(4016, "perfume", "pb_perfume", placeType=1, **hold(0.3))
    item(4017, "necklace", "pb_necklace", placeType=3, canPutBody=True, putBodyY=0.2)
    item(4018, "scarf", "pb_scarf", placeType=3, canPutBody=True, putBodyY=0.0)
    item(4019, "nail polish", "pb_nail_polish", placeType=1, **hold(0.25))
    item(4020, "hand mirror", "pb_hand_mirror", placeType=1, **hold(0.2))
    item(4021, "vase", "pb_vase", placeType=1, **hold(0.5))
    item(4022, "flower", "pb_flower", placeType=1, **hold(0.3))
    item(4023, "vase of flowers", "pb_vase_flowers", placeType=1, **hold(0.8))
    item(4024, "spa bed", "pb_spa_bed", canDrag=False, lieType=1)
    item(4025, "towel", "pb_towel", placeType=3, canPutBody=True, putBodyY=0.45, **hold(0.2))
    recipe(4021, 4022, 4023)


W = 50.0


def place():
    pl = Place(4, W, B, "pb_sky")
    # sky: day colour over the whole width, roofs and clouds behind the windows
    pl.fill("pb_sky_day", 0, 0, W, 10.24, sky=True)
    x = 0.0
    while x < W:
        pl.pic("pb_roofs", x + 3, 3.6, sky=True)
        x += 6
    for cx, cy, c in ((4, 7.6, "pb_cloud_a"), (11, 8.1, "pb_cloud_b"), (17, 7.4, "pb_cloud_a"),
                      (25, 8.0, "pb_cloud_b"), (31.5, 7.5, "pb_cloud_a"), (39.5, 7.8, "pb_cloud_a"),
                      (45, 8.2, "pb_cloud_b")):
        pl.pic(c, cx, cy, sky=True)
    # walls with holes for the windows: salon pink to x 26, boutique lilac after
    windows = [2.4, 15.2, 37.6]   # left edges; each window is 3.6 wide, panes from y 4.0 to 8.4
    wy0, wy1 = 4.0, 8.4
    top = 9.5

    def wall(tile, x0, x1):
        cuts = [w for w in windows if x0 <= w < x1]
        cx = x0
        for w in cuts:
            pl.fill(tile, cx, 3.4, w, top)
            pl.fill(tile, w, 3.4, w + 3.6, wy0)
            pl.fill(tile, w, wy1, w + 3.6, top)
            cx = w + 3.6
        pl.fill(tile, cx, 3.4, x1, top)
    wall("pb4_wall_pink", 0, 26)
    wall("pb4_wall_lilac", 26, W)
    pl.fill("pb4_ceiling", 0, top, W, 10.24)
    pl.fill("pb4_trim", 0, top - 0.12, W, top + 0.06)
    pl.fill("pb4_wainscot", 0, 2.3, 26, 3.4)
    pl.fill("pb4_wainscot_b", 26, 2.3, W, 3.4)
    pl.fill("pb4_trim", 0, 3.34, W, 3.46)
    for w in windows:
        pl.pic("pb4_window", w + 1.8, wy0 - 0.02)
        pl.pic("pb4_sill", w + 1.8, wy0 - 0.3)
    pl.repeat("pb4_floor_tiles", 0, 26, 0)
    pl.repeat("pb4_floor_boards", 26, W, 0)
    pl.pic("pb4_pillar", 0, 0, sy=4.0)
    pl.pic("pb4_pillar", 25.6, 0, sy=4.0)
    pl.pic("pb4_pillar", W - 0.84, 0, sy=4.0)
    pl.pic("pb4_sign_salon", 10.6, 7.6)
    pl.pic("pb4_sign_boutique", 30.0, 7.6)
    for x in (7.4, 13.8, 21.0, 27.8, 33.4, 43.4):
        pl.pic("pb4_wall_lamp", x, 6.2)
    pl.pic("pb4_picture", 23.6, 5.0)
    pl.pic("pb4_picture", 46.0, 4.6)
    pl.repeat("pb4_awning", 26.4, W - 0.9, 9.44)
    # the floor band: items dropped over it stay where they land, others fall onto its back edge
    pl.floor("Floor_LR", 0.5, W - 0.5, 0.25, 2.2)
    # ---- items ----
    # salon: waiting corner, two salon places, spa corner
    pl.marker(4003, 2.4, 2.0)
    pl.marker(4004, 4.4, 2.0, [Place.child(4016, "ahead", 1, 4.4, 2.84)])
    pl.marker(4008, 5.5, 2.05)
    # the two salon places line up with where the drawer's salon guests start (x 9 and 12)
    pl.marker(4002, 9.0, 2.1, [Place.child(4019, "ahead", 1, 8.6, 3.18), Place.child(4020, "ahead", 1, 9.4, 3.18)])
    pl.marker(4001, 9.0, 1.2, [Place.child("C6", "front", 5, 9.0, 1.2)])
    pl.marker(4002, 12.1, 2.1, [Place.child(4021, "ahead", 1, 12.1, 3.18)])
    pl.marker(4001, 12.1, 1.2, [Place.child("C15", "front", 5, 12.1, 1.2)])
    pl.marker(4022, 7.2, 0.8)
    pl.marker(4024, 23.2, 1.9, [Place.child(4025, "ahead", 1, 22.1, 2.72)])
    pl.marker(4008, 25.2, 1.1)
    # boutique: hooks with bags, hats and scarves; shelf; glasses; counter
    for i, child in enumerate((4014, 4015, 4010, 4018, 4017)):
        x = 27.2 + i * 1.0
        pl.marker(4005, x, 4.5, [Place.child(child, "ahead", 2, x + 0.1, 3.9)])
    pl.marker(4006, 33.4, 2.1, [Place.child(4011, "ahead", 1, 33.0, 3.14),
                                Place.child(4013, "ahead", 1, 33.8, 3.14),
                                Place.child(4016, "ahead", 1, 33.4, 4.04)])
    pl.marker(4007, 35.6, 1.4, [Place.child(4012, "ahead", 1, 35.6, 2.16)])
    pl.marker(4009, 38.4, 2.1, [Place.child(4023, "ahead", 1, 37.8, 3.24), Place.child(4019, "ahead", 1, 39.0, 3.24)])
    pl.marker(4001, 40.6, 0.9)
    pl.marker(4008, 41.9, 2.05)
    import pb_more
    pb_more.markers(4, pl)
    pl.write()


def build():
    import pb_more
    art()
    bg()
    items()
    catalogue()
    pb_more.build(4)
    place()
