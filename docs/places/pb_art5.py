"""Place 5: the shopping mall (left) and the arcade (right), a bright hall under a glass roof."""
from pb_gen import save_svg, model, item, recipe, surface_platform, Place, SIZES
from pb_svg import Pic, flat_tile, mix, PAL
from pb_art4 import hold

F = "pb_mall"
B = "pb_mallbg"


def art():
    # bench: seat top 0.78, 2.4 wide, with a backrest
    p = Pic(244, 134)
    p.rect(26, 64, 14, 68, "stone", r=4, shift=2)
    p.rect(204, 64, 14, 68, "stone", r=4, shift=2)
    p.rect(30, 40, 8, 20, "stone", r=3, shift=0, sw=3)
    p.rect(206, 40, 8, 20, "stone", r=3, shift=0, sw=3)
    p.rect(10, 6, 224, 38, "sea", r=12, hl=(40, 16, 12, 4))
    p.line("M66 12 V40 M122 12 V40 M178 12 V40", 2.4)
    p.rect(4, 54, 236, 24, "wood", r=8)
    save_svg(F, "pb_bench", p)

    # kiosk stand with a striped roof: top 1.1, 2.2 wide
    p = Pic(224, 254)
    p.rect(16, 36, 12, 110, "stone", r=4, shift=2)
    p.rect(196, 36, 12, 110, "stone", r=4, shift=2)
    for k in range(6):
        c = "tomato" if k % 2 == 0 else "cream"
        p.path("M%d 6 H%d V40 Q%d 58 %d 40 Z" % (4 + k * 36, 40 + k * 36, 22 + k * 36, 4 + k * 36), c, shift=3)
    p.rect(6, 144, 212, 18, "cream", r=8)
    p.rect(14, 160, 196, 90, "tomato", r=10)
    p.circle(112, 204, 22, "honey", sw=3, hl=(104, 196, 5, 3))
    save_svg(F, "pb_kiosk", p)

    # toy shelf, three boards: tops 0.14, 0.94, 1.74, 2.54
    p = Pic(224, 260)
    p.rect(6, 6, 212, 250, "sky", r=10)
    for y0 in (20, 100, 180):
        p.rect(20, y0, 184, 66, mix("#4cc9f0", 0.45), r=6, shift=0, sw=2.4)
    p.rect(12, 86, 200, 14, "honey", r=5, shift=2)
    p.rect(12, 166, 200, 14, "honey", r=5, shift=2)
    save_svg(F, "pb_toy_shelf", p)

    # potted palm
    p = Pic(164, 234)
    p.rect(74, 70, 16, 110, "wood", r=6, shift=3)
    for a in (-70, -35, 0, 35, 70):
        p.raw('<g transform="rotate(%d 82 74)">' % a)
        p.ellipse(82, 34, 20, 44, "leaf", shift=5)
        p.raw("</g>")
    p.path("M44 170 H120 L110 230 H54 Z", "stone")
    p.rect(38, 164, 88, 16, "stone", r=6)
    save_svg(F, "pb_palm", p)

    # shopping trolley: basket floor at 0.62, rim at 1.1
    p = Pic(144, 124)
    p.circle(34, 110, 11, "berry", shift=2)
    p.circle(106, 110, 11, "berry", shift=2)
    p.line("M30 96 H112", 6)
    p.line("M30 96 H112", 3, "#b8b8c8")
    p.raw('<path d="M14 14 H128 L116 66 H26 Z" fill="#f1faee" fill-opacity="0.35" stroke="#5a3a22" stroke-width="4" stroke-linejoin="round"/>')
    for x in (34, 52, 70, 88, 106):
        p.line("M%d 16 L%d 64" % (x, x - 2 if x < 70 else x + 2 if x > 70 else x), 2.4)
    p.line("M18 36 H124 M22 52 H120", 2.4)
    p.line("M26 66 L30 96 M116 66 L112 96", 4)
    p.line("M14 14 L6 6", 5)
    p.rect(2, 2, 14, 8, "tomato", r=3, shift=0, sw=2.4)
    save_svg(F, "pb_trolley", p)

    # shopping bags
    for name, color in (("pb_shopbag_pink", "candy"), ("pb_shopbag_green", "leaf")):
        p = Pic(64, 84)
        p.line("M20 28 Q20 6 32 6 Q44 6 44 28", 5)
        p.rect(4, 24, 56, 56, color, r=6, hl=(14, 34, 6, 3))
        p.circle(32, 52, 10, "cream", sw=2.4, shift=0)
        save_svg(F, name, p)

    # teddy bear, sitting
    p = Pic(84, 94)
    p.ellipse(42, 66, 28, 26, "wood", hl=(32, 56, 7, 4))
    p.ellipse(42, 72, 14, 12, mix("#d4a373", 0.5), sw=2.4, shift=0)
    p.ellipse(16, 86, 12, 8, "wood", shift=2)
    p.ellipse(68, 86, 12, 8, "wood", shift=2)
    p.circle(20, 12, 10, "wood", shift=2)
    p.circle(64, 12, 10, "wood", shift=2)
    p.circle(42, 28, 22, "wood", hl=(34, 18, 6, 4))
    p.ellipse(42, 35, 9, 7, mix("#d4a373", 0.5), sw=2.4, shift=0)
    p.circle(42, 32, 3, "#5a3a22", sw=0, shift=0)
    p.circle(34, 24, 3, "#5a3a22", sw=0, shift=0)
    p.circle(50, 24, 3, "#5a3a22", sw=0, shift=0)
    save_svg(F, "pb_teddy", p)

    # toy robot
    p = Pic(64, 94)
    p.line("M32 12 V4", 3)
    p.circle(32, 4, 3, "tomato", sw=2, shift=0)
    p.rect(14, 12, 36, 28, "stone", r=8)
    p.circle(25, 26, 5, "sky", sw=2.4, shift=0)
    p.circle(39, 26, 5, "sky", sw=2.4, shift=0)
    p.rect(8, 40, 48, 34, "sky", r=8)
    p.rect(22, 48, 20, 12, "honey", r=3, shift=0, sw=2.4)
    p.rect(14, 74, 14, 18, "stone", r=4, shift=2)
    p.rect(36, 74, 14, 18, "stone", r=4, shift=2)
    save_svg(F, "pb_robot", p)

    # ball
    p = Pic(64, 64)
    p.circle(32, 32, 28, "tomato", hl=(22, 20, 7, 4))
    p.line("M6 32 Q32 44 58 32", 2.4)
    p.path("M32 4 Q44 32 32 60 Q20 32 32 4 Z", "cream", sw=2.4, shift=2)
    save_svg(F, "pb_ball", p)

    # balloons on strings: the origin is the end of the string
    for name, color in (("pb_balloon_red", "tomato"), ("pb_balloon_blue", "sky")):
        p = Pic(64, 134)
        p.line("M32 130 Q24 100 32 74", 2.4)
        p.path("M28 70 L32 64 L36 70 Z", color, sw=2.4, shift=0)
        p.ellipse(32, 36, 27, 31, color, hl=(22, 22, 6, 9))
        save_svg(F, name, p)

    # toy car
    p = Pic(94, 54)
    p.path("M8 40 V26 Q8 20 16 20 H26 L36 6 H62 L74 20 H82 Q88 20 88 28 V40 Z", "honey", hl=(20, 26, 5, 3))
    p.rect(40, 10, 18, 12, "sky", r=3, shift=0, sw=2.4)
    p.circle(26, 42, 9, "berry", shift=2)
    p.circle(70, 42, 9, "berry", shift=2)
    save_svg(F, "pb_toy_car", p)

    # plush bunny
    p = Pic(64, 104)
    p.ellipse(22, 22, 8, 20, "cream", shift=2)
    p.ellipse(42, 22, 8, 20, "cream", shift=2)
    p.ellipse(22, 24, 3, 12, "candy", sw=0, shift=0)
    p.ellipse(42, 24, 3, 12, "candy", sw=0, shift=0)
    p.ellipse(32, 78, 24, 22, "cream")
    p.circle(32, 50, 18, "cream", hl=(26, 42, 5, 3))
    p.circle(26, 48, 2.5, "#5a3a22", sw=0, shift=0)
    p.circle(38, 48, 2.5, "#5a3a22", sw=0, shift=0)
    p.circle(32, 55, 3, "candy", sw=0, shift=0)
    save_svg(F, "pb_bunny", p)

    # cap
    p = Pic(94, 44)
    p.path("M8 38 Q8 6 44 6 Q80 6 80 38 Z", "tomato", hl=(28, 18, 8, 4))
    p.path("M60 30 H90 Q92 40 84 40 H60 Z", "tomato", shift=2)
    p.circle(44, 8, 4, "honey", sw=2.4, shift=0)
    save_svg(F, "pb_cap", p)

    # headphones
    p = Pic(114, 84)
    p.line("M20 60 Q20 6 57 6 Q94 6 94 60", 12)
    p.line("M20 60 Q20 6 57 6 Q94 6 94 60", 6, "#9b5de5")
    p.rect(6, 44, 28, 36, "plum", r=10)
    p.rect(80, 44, 28, 36, "plum", r=10)
    save_svg(F, "pb_headphones", p)

    # soda cup with a straw
    p = Pic(54, 84)
    p.line("M32 22 L40 4", 7)
    p.line("M32 22 L40 4", 3, "#f15bb5")
    p.path("M6 20 H48 L42 80 H12 Z", "sky", hl=(16, 34, 4, 8))
    p.rect(4, 16, 46, 10, "cream", r=4, shift=0)
    p.path("M14 44 H40 L38 60 H16 Z", "cream", sw=2.4, shift=0)
    save_svg(F, "pb_soda", p)

    # pretzel
    p = Pic(74, 64)
    p.raw('<path d="M37 56 C4 56 2 10 22 8 C38 6 40 30 37 34 C34 30 36 6 52 8 C72 10 70 56 37 56 Z" '
          'fill="none" stroke="#5a3a22" stroke-width="16" stroke-linejoin="round"/>')
    p.raw('<path d="M37 56 C4 56 2 10 22 8 C38 6 40 30 37 34 C34 30 36 6 52 8 C72 10 70 56 37 56 Z" '
          'fill="none" stroke="#c98b3c" stroke-width="8" stroke-linejoin="round"/>')
    for x, y in ((16, 30), (56, 30), (37, 50)):
        p.circle(x, y, 2, "cream", sw=0, shift=0)
    save_svg(F, "pb_pretzel", p)

    # cotton candy on a stick
    p = Pic(64, 114)
    p.rect(28, 56, 8, 56, "cream", r=3, shift=0, sw=2.4)
    p.path("M32 64 Q6 66 8 44 Q2 26 18 18 Q24 2 40 8 Q58 8 56 28 Q64 44 54 54 Q48 66 32 64 Z", "candy",
           hl=(22, 26, 8, 5))
    save_svg(F, "pb_cotton_candy", p)

    # toy box, ribbon, present
    p = Pic(84, 74)
    p.rect(6, 20, 72, 50, "sky", r=8)
    p.rect(2, 8, 80, 16, "sky", r=6)
    p.circle(28, 46, 8, "honey", sw=2.4, shift=0)
    p.rect(46, 38, 16, 16, "tomato", r=3, shift=0, sw=2.4)
    save_svg(F, "pb_toy_box", p)
    p = Pic(74, 54)
    p.path("M37 30 Q8 4 6 22 Q6 40 37 30 Z", "tomato", shift=2)
    p.path("M37 30 Q66 4 68 22 Q68 40 37 30 Z", "tomato", shift=2)
    p.line("M34 32 L22 50 M40 32 L52 50", 8)
    p.line("M34 32 L22 50 M40 32 L52 50", 4, "#f94144")
    p.circle(37, 30, 7, "tomato", sw=3, shift=0)
    save_svg(F, "pb_ribbon", p)
    p = Pic(84, 104)
    p.rect(6, 46, 72, 54, "sky", r=8)
    p.rect(2, 34, 80, 16, "sky", r=6)
    p.rect(34, 34, 16, 66, "tomato", r=2, shift=0, sw=3)
    p.path("M42 34 Q14 6 12 24 Q12 40 42 34 Z", "tomato", shift=2)
    p.path("M42 34 Q70 6 72 24 Q72 40 42 34 Z", "tomato", shift=2)
    p.circle(42, 32, 7, "tomato", sw=3, shift=0)
    save_svg(F, "pb_present", p)

    # sunglasses
    p = Pic(94, 34)
    for cx in (24, 70):
        p.rect(cx - 20, 4, 40, 26, "berry", r=10, hl=(cx - 10, 10, 5, 3))
    p.line("M44 14 Q47 10 50 14", 4)
    save_svg(F, "pb_sunglasses", p)

    # ice lolly on a stick
    p = Pic(44, 94)
    p.rect(17, 60, 10, 32, "wood", r=4, shift=0, sw=2.4)
    p.rect(6, 6, 32, 60, "carrot", r=14, hl=(14, 18, 4, 7))
    p.path("M6 40 H38 V52 Q38 66 22 66 Q6 66 6 52 Z", "tomato", shift=2)
    save_svg(F, "pb_ice_lolly", p)

    # bean bag to lie back in (the character rests unturned in its hollow)
    p = Pic(184, 104)
    p.path("M10 98 Q2 40 40 30 Q70 22 92 40 Q120 10 160 24 Q184 40 176 98 Z", "plum", hl=(40, 44, 12, 6))
    p.path("M40 70 Q60 52 92 58 Q130 50 150 70 Q120 84 92 80 Q60 84 40 70 Z", "#7f45c6", sw=2.4, shift=0)
    p.line("M92 40 Q96 60 92 80", 2.4)
    save_svg(F, "pb_beanbag", p)


def bg():
    for name, c in (("pb5_wall", mix("#4cc9f0", 0.22)), ("pb5_wall_b", mix("#f9c74f", 0.3)),
                    ("pb5_band", mix("#4cc9f0", 0.45)), ("pb5_band_b", mix("#f3722c", 0.4)),
                    ("pb5_trim", mix("#b8b8c8", 0.8)), ("pb5_roof", mix("#f1faee", 0.95)),
                    ("pb5_beam", mix("#b8b8c8", 0.9))):
        save_svg(B, name, flat_tile(c))
    rows = [(0, 30), (30, 66), (66, 110), (110, 164), (164, 240)]
    for name, a, b in (("pb5_floor", mix("#f1faee", 1), mix("#b8b8c8", 0.45)),
                       ("pb5_floor_arcade", mix("#9b5de5", 0.45), mix("#577590", 0.5))):
        p = Pic(400, 240, "0 0")
        for i, (t, bb) in enumerate(rows):
            n = 8 if i < 2 else 5 if i < 4 else 4
            for k in range(n):
                p.flat("rect", dict(x=k * 400 / n, y=t, width=400 / n + 0.5, height=bb - t),
                       a if (k + i) % 2 == 0 else b)
            p.line("M0 %g H400" % bb, 2.4)
        p.line("M0 1.5 H400", 3)
        save_svg(B, name, p)
    # glass roof frame: 4 wide, 1.4 tall, clear panes
    p = Pic(404, 144, "0 0")
    d = "M2 2 H402 V142 H2 Z M20 20 V124 H196 V20 Z M212 20 V124 H386 V20 Z"
    p.raw('<path d="%s" fill-rule="evenodd" fill="#e4e4ea" stroke="#5a3a22" stroke-width="6" stroke-linejoin="round"/>' % d)
    p.line("M40 60 L70 30 M40 90 L100 34", 5, "#ffffff")
    save_svg(B, "pb5_skylight", p)
    # shop front: a glass window with a striped awning, 5 wide, 4.2 tall; the sign shows what it sells
    for name, color, icon in (("pb5_shop_toys", "sky", "bear"), ("pb5_shop_sweets", "candy", "lolly"),
                              ("pb5_shop_clothes", "leaf", "shirt")):
        p = Pic(504, 424)
        p.rect(6, 60, 492, 360, mix(PAL[color][0], 0.55), r=10, shift=8, sw=6)
        p.raw('<rect x="40" y="120" width="250" height="270" rx="8" fill="#ffffff" fill-opacity="0.55" '
              'stroke="#5a3a22" stroke-width="5"/>')
        p.line("M60 160 L100 130 M60 200 L150 134", 6, "#ffffff")
        p.rect(320, 150, 150, 240, mix("#d4a373", 0.8), r=8, shift=4, sw=5)
        p.circle(440, 280, 8, "honey", sw=3, shift=0)
        for k in range(10):
            c = color if k % 2 == 0 else "cream"
            p.path("M%d 10 H%d V64 Q%d 90 %d 64 Z" % (4 + k * 50, 54 + k * 50, 29 + k * 50, 4 + k * 50), c,
                   shift=3)
        # sign on the glass
        if icon == "bear":
            p.circle(140, 250, 40, "wood")
            p.circle(110, 212, 14, "wood", shift=2)
            p.circle(170, 212, 14, "wood", shift=2)
            p.circle(126, 244, 5, "#5a3a22", sw=0, shift=0)
            p.circle(154, 244, 5, "#5a3a22", sw=0, shift=0)
            p.ellipse(140, 264, 12, 9, mix("#d4a373", 0.5), sw=3, shift=0)
            p.ellipse(210, 310, 30, 30, "tomato", hl=(200, 298, 6, 4))
        elif icon == "lolly":
            p.rect(136, 270, 10, 90, "cream", r=4, shift=0, sw=3)
            p.circle(141, 240, 46, "candy", hl=(126, 222, 10, 6))
            p.line("M141 240 m-30 0 a30 30 0 1 1 30 30", 8, "#f1faee")
            p.rect(206, 290, 50, 60, "honey", r=10)
        else:
            p.path("M110 200 L80 218 L66 252 L94 264 L100 250 V330 H180 V250 L186 264 L214 252 L200 218 L170 200 "
                   "Q140 226 110 200 Z", "tomato", sw=4, shift=6)
        save_svg(B, name, p)
    # arcade wall: a big star with lights around, and a row of bulbs
    p = Pic(304, 304, "0.5 0.5")
    p.circle(152, 152, 146, "plum")
    p.path("M152 30 L184 112 L272 116 L202 170 L228 256 L152 206 L76 256 L102 170 L32 116 L120 112 Z", "honey",
           hl=(130, 110, 14, 8))
    for k in range(16):
        import math
        a = k * math.pi / 8
        p.circle(152 + 132 * math.cos(a), 152 + 132 * math.sin(a), 7, "cream", sw=2.4, shift=0)
    save_svg(B, "pb5_star_sign", p)
    p = Pic(404, 44)
    p.rect(4, 14, 396, 16, "berry", r=8, shift=2)
    for k in range(8):
        c = ("tomato", "honey", "leaf", "sky")[k % 4]
        p.circle(28 + k * 50, 22, 12, c, sw=3, shift=2)
    save_svg(B, "pb5_bulbs", p)
    # arcade posters: a rocket and a race car, in rounded frames
    p = Pic(184, 244)
    p.rect(6, 6, 172, 232, "sky", r=14)
    p.rect(22, 22, 140, 200, "berry", r=8, shift=0, sw=3)
    for x, y in ((40, 50), (140, 70), (60, 180), (130, 200), (100, 40)):
        p.circle(x, y, 4, "honey", sw=0, shift=0)
    p.path("M92 40 Q122 80 118 150 H66 Q62 80 92 40 Z", "cream", sw=4, shift=4)
    p.circle(92, 96, 14, "sky", sw=3, shift=2)
    p.path("M66 130 L46 170 L70 160 Z", "tomato", sw=3, shift=0)
    p.path("M118 130 L138 170 L114 160 Z", "tomato", sw=3, shift=0)
    p.path("M76 152 Q92 196 108 152 Z", "carrot", sw=3, shift=0)
    save_svg(B, "pb5_poster_rocket", p)
    p = Pic(184, 244)
    p.rect(6, 6, 172, 232, "tomato", r=14)
    p.rect(22, 22, 140, 200, mix("#f9c74f", 0.6), r=8, shift=0, sw=3)
    p.path("M34 150 V126 Q34 116 46 116 H62 L76 94 H112 L128 116 H140 Q152 116 152 128 V150 Z", "sea",
           hl=(50, 124, 6, 3))
    p.rect(84, 100, 24, 16, "sky", r=3, shift=0, sw=2.4)
    p.circle(62, 152, 14, "berry", shift=2)
    p.circle(126, 152, 14, "berry", shift=2)
    p.line("M40 190 H148", 5)
    p.line("M52 60 L72 40 L92 60 L112 40 L132 60", 5, "#f94144")
    save_svg(B, "pb5_poster_car", p)

    # hanging pendant light
    p = Pic(104, 184, "0.5 1")
    p.line("M52 4 V110", 4)
    p.path("M12 170 Q12 110 52 110 Q92 110 92 170 Z", "honey", hl=(36, 130, 8, 5))
    p.ellipse(52, 172, 18, 8, "cream", sw=3, shift=0)
    save_svg(B, "pb5_pendant", p)
    # pillar
    p = Pic(84, 256, "0 0")  # stretched 4x upwards in the place
    p.rect(6, 6, 72, 244, "cream", r=8, shift=8)
    save_svg(B, "pb5_pillar", p)
    # potted flower box along the wall
    p = Pic(204, 94)
    for k, c in enumerate(("candy", "honey", "tomato", "plum", "candy")):
        p.circle(24 + k * 38, 26, 14, c, sw=3, shift=2)
    p.rect(4, 40, 196, 50, "wood", r=8)
    save_svg(B, "pb5_flowerbox", p)


def items():
    model("pb_bench", F, coll=(2.3, 1.3),
          children=[surface_platform((-1.15, 1.15, 0.5, 1.4), [(-1.1, 1.1, 0.7, 0.8)])])
    model("pb_kiosk", F, coll=(2.2, 1.1, 0, 0.55),
          children=[surface_platform((-1.05, 1.05, 0.9, 1.8), [(-1.02, 1.02, 0.98, 1.08)])])
    model("pb_toy_shelf", F, coll=(2.2, 2.55),
          children=[surface_platform((-1.05, 1.05, 0.05, 3.2),
                                     [(-1.0, 1.0, 0.04, 0.14), (-1.0, 1.0, 0.8, 0.9), (-1.0, 1.0, 1.6, 1.7),
                                      (-1.05, 1.05, 2.44, 2.54)])])
    model("pb_palm", F, coll=(0.9, 2.2))
    model("pb_trolley", F, coll=(1.3, 1.15),
          children=[surface_platform((-0.55, 0.55, 0.6, 1.5), [(-0.5, 0.5, 0.52, 0.62)])])
    for m in ("pb_shopbag_pink", "pb_shopbag_green", "pb_teddy", "pb_robot", "pb_ball", "pb_balloon_red",
              "pb_balloon_blue", "pb_toy_car", "pb_bunny", "pb_cap", "pb_headphones", "pb_soda", "pb_pretzel",
              "pb_cotton_candy", "pb_toy_box", "pb_ribbon", "pb_present", "pb_sunglasses", "pb_ice_lolly"):
        w, h = SIZES[m]
        model(m, F, coll=(max(w * 0.9, 0.4), max(h * 0.95, 0.4)))
    model("pb_beanbag", F, coll=(1.7, 0.95), children=[{"name": "LiePoint", "pos": [0.1, 0.3]}])


def catalogue():
    item(5001, "bench", "pb_bench", canDrag=False, canSit=True, sitType=2, canPlaceTypes=[0, 1024],
         placeSortType=0)
    item(5002, "kiosk", "pb_kiosk", canDrag=False, canPlaceTypes=[0], placeSortType=1)
    item(5003, "toy shelf", "pb_toy_shelf", canDrag=False, canPlaceTypes=[0], placeSortType=1)
    item(5004, "palm", "pb_palm")
    item(5005, "shopping trolley", "pb_trolley", canPlaceTypes=[1], placeSortType=2, placeAmount=4, canFlip=True)
    item(5006, "pink shopping bag", "pb_shopbag_pink", placeType=1, **hold(0.78))
    item(5007, "green shopping bag", "pb_shopbag_green", placeType=1, **hold(0.78))
    item(5008, "teddy bear", "pb_teddy", placeType=1, canFlip=True, **hold(0.45))
    item(5009, "toy robot", "pb_robot", placeType=1, canFlip=True, **hold(0.45))
    item(5010, "ball", "pb_ball", placeType=1, **hold(0.32))
    item(5011, "red balloon", "pb_balloon_red", placeType=1, **hold(0.05))
    item(5012, "blue balloon", "pb_balloon_blue", placeType=1, **hold(0.05))
    item(5013, "toy car", "pb_toy_car", placeType=1, canFlip=True, **hold(0.3))
    item(5014, "plush bunny", "pb_bunny", placeType=1, canFlip=True, **hold(0.5))
    item(5015, "cap", "pb_cap", placeType=1, canPutHead=True, putHeadY=0.84, canFlip=True)
    item(5016, "headphones", "pb_headphones", placeType=1, canPutHead=True, putHeadY=0.38)
    item(5017, "soda", "pb_soda", placeType=1, canEat=True, **hold(0.4))
    item(5018, "pretzel", "pb_pretzel", placeType=1, canEat=True, **hold(0.3))
    item(5019, "cotton candy", "pb_cotton_candy", placeType=1, canEat=True, **hold(0.3))
    item(5020, "toy box", "pb_toy_box", placeType=1, **hold(0.35))
    item(5021, "ribbon", "pb_ribbon", placeType=1, **hold(0.25))
    item(5022, "present", "pb_present", placeType=1, **hold(0.5))
    item(5023, "bean bag", "pb_beanbag", lieType=3)
    item(5024, "sunglasses", "pb_sunglasses", placeType=1, canPutFace=True, putFaceY=0.34)
    item(5025, "ice lolly", "pb_ice_lolly", placeType=1, canEat=True, **hold(0.55))
    recipe(5020, 5021, 5022)


W = 48.0


def place():
    pl = Place(5, W, B, "pb_sky")
    pl.fill("pb_sky_day", 0, 0, W, 10.24, sky=True)
    for cx, cy, c in ((3, 9.4, "pb_cloud_b"), (10, 9.2, "pb_cloud_a"), (19, 9.5, "pb_cloud_b"),
                      (27, 9.2, "pb_cloud_a"), (36, 9.5, "pb_cloud_b"), (44, 9.2, "pb_cloud_a")):
        pl.pic(c, cx, cy, sky=True)
    # walls up to the roof beam at 8.6; the glass roof above shows the sky
    wall_top = 8.6
    pl.fill("pb5_wall", 0, 2.3, 30, wall_top)
    pl.fill("pb5_wall_b", 30, 2.3, W, wall_top)
    pl.fill("pb5_band", 0, 2.3, 30, 3.0)
    pl.fill("pb5_band_b", 30, 2.3, W, 3.0)
    pl.fill("pb5_trim", 0, 2.96, W, 3.06)
    pl.fill("pb5_beam", 0, wall_top - 0.05, W, wall_top + 0.2)
    x = 0.0
    while x < W - 0.01:
        pl.pic("pb5_skylight", x, wall_top + 0.16)
        x += 4.0
    pl.fill("pb5_roof", 0, 9.9, W, 10.24)
    pl.repeat("pb5_floor", 0, 30, 0)
    pl.repeat("pb5_floor_arcade", 30, W, 0)
    pl.pic("pb5_shop_toys", 5.6, 2.5)
    pl.pic("pb5_shop_sweets", 14.4, 2.5)
    pl.pic("pb5_shop_clothes", 23.2, 2.5)
    pl.pic("pb5_star_sign", 39.0, 6.4)
    pl.pic("pb5_poster_rocket", 33.4, 4.6)
    pl.pic("pb5_poster_car", 44.6, 4.6)
    pl.repeat("pb5_bulbs", 30.4, W - 0.9, 8.1)
    for x in (1.6, 10.0, 18.8, 27.6):
        pl.pic("pb5_pendant", x, wall_top)
    pl.pic("pb5_pillar", 0, 0, sy=4.0)
    pl.pic("pb5_pillar", 29.6, 0, sy=4.0)
    pl.pic("pb5_pillar", W - 0.84, 0, sy=4.0)
    pl.pic("pb5_flowerbox", 33.6, 2.35)
    pl.pic("pb5_flowerbox", 44.4, 2.35)
    pl.floor("Floor_LR", 0.5, W - 0.5, 0.25, 2.2)
    # ---- items ----
    pl.marker(5004, 1.5, 2.1)
    pl.marker(5003, 3.6, 2.1, [Place.child(5008, "ahead", 1, 3.1, 2.24), Place.child(5009, "ahead", 1, 4.1, 2.24),
                               Place.child(5014, "ahead", 1, 3.1, 3.0), Place.child(5013, "ahead", 1, 4.1, 3.0),
                               Place.child(5010, "ahead", 1, 3.6, 3.8)])
    pl.marker(5005, 6.6, 1.0, [Place.child(5020, "behind", 1, 6.6, 1.62)])
    pl.marker(5002, 12.6, 2.05, [Place.child(5018, "ahead", 1, 12.1, 3.13), Place.child(5019, "ahead", 1, 13.1, 3.13)])
    pl.marker(5017, 14.0, 1.2)
    pl.marker(5001, 18.6, 2.0, [Place.child(5006, "front", 1, 19.4, 2.78)])
    pl.marker(5007, 17.2, 1.0)
    pl.marker(5004, 21.0, 2.1)
    pl.marker(5002, 24.8, 2.05, [Place.child(5015, "ahead", 1, 24.1, 3.13), Place.child(5016, "ahead", 1, 25.0, 3.13),
                                 Place.child(5024, "ahead", 1, 25.7, 3.13)])
    pl.marker(5021, 26.6, 0.9)
    pl.marker(5025, 15.6, 0.7)
    pl.marker(5011, 28.2, 1.9)
    pl.marker(5012, 28.8, 1.7)
    pl.marker(5023, 32.2, 1.9)
    pl.marker(5001, 45.6, 2.0, [Place.child(5022, "front", 1, 46.3, 2.78)])
    pl.marker(5004, 47.0, 2.1)
    import pb_more
    pb_more.markers(5, pl)
    pl.write()


def build():
    import pb_more
    art()
    bg()
    items()
    catalogue()
    pb_more.build(5)
    place()
