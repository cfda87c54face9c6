"""Draws the later everyday objects of the home (1), the car wash and garage (2) and the beach (3)
and writes their item models. Their catalogue entries live in catalogue/pa.json and their markers
in the place templates, next to the older items. Run from anywhere: python3 pa_more.py"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from pb_svg import Pic  # noqa: E402

ART = os.path.join(ROOT, "content", "art")
MODELS = os.path.join(ROOT, "content", "templates", "prefabs", "model")

CRUMB = "#f6dcae"
CRUST = "#d9964f"


def save(family, name, pic, coll):
    """Writes the picture and a model whose trigger body covers coll = (w, h) above the origin."""
    with open(os.path.join(ART, family, name + ".svg"), "w") as f:
        f.write(pic.text())
    w, h = coll
    doc = {"asset": name + ".prefab", "deps": ["assets/sprite/" + family], "root": {"children": [{
        "name": "Model", "sprite": name,
        "components": {"SpriteRenderer": {"shader": "Sprites/Diffuse"},
                       "BoxCollider": {"size": [w, h], "offset": [0, round(h / 2, 3)], "isTrigger": True}}}]}}
    with open(os.path.join(MODELS, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def home():
    # jar of strawberry jam with a cloth lid tied with a string
    p = Pic(52, 62)
    p.rect(6, 18, 40, 40, "tomato", r=11, hl=(15, 28, 5, 3))
    p.rect(14, 30, 24, 18, "cream", r=7, shift=0, sw=2.4)
    p.path("M26 45 Q19 40 20 35 Q22 32 26 34 Q30 32 32 35 Q33 40 26 45 Z", "tomato", sw=2, shift=0)
    p.path("M4 16 Q6 4 26 4 Q46 4 48 16 Q26 22 4 16 Z", "candy", shift=3)
    p.line("M8 17 Q26 23 44 17", 3)
    save("pa_home", "pa_jam", p, (0.46, 0.56))

    # a slice of toast spread with jam
    p = Pic(68, 62)
    p.path("M10 58 V26 Q2 18 8 10 Q16 2 34 4 Q52 2 60 10 Q66 18 58 26 V58 Z", CRUST)
    p.path("M17 52 V25 Q11 19 15 14 Q20 9 34 10 Q48 9 53 14 Q57 19 51 25 V52 Z", CRUMB, shift=3, sw=2.4)
    p.path("M20 22 Q26 14 36 16 Q48 15 47 26 Q50 36 42 40 Q30 46 23 38 Q16 30 20 22 Z", "tomato", sw=2.4,
           shift=3, hl=(28, 22, 4, 2))
    save("pa_home", "pa_jamtoast", p, (0.6, 0.56))

    # woolly bobble hat
    p = Pic(104, 88)
    p.raw('<g transform="scale(1.15)">')
    p.path("M12 62 Q12 22 45 22 Q78 22 78 62 Z", "plum", hl=(28, 36, 8, 4))
    p.line("M30 30 Q26 46 26 58 M45 24 V58 M60 30 Q64 46 64 58", 2.4)
    p.rect(6, 52, 78, 20, "candy", r=9)
    p.line("M18 56 V68 M30 56 V68 M42 56 V68 M54 56 V68 M66 56 V68", 2.4)
    p.circle(45, 16, 12, "cream", shift=3)
    p.raw("</g>")
    save("pa_home", "pa_woollyhat", p, (0.92, 0.72))


def garage():
    # paintbrush lying on its side, blue paint on the bristles
    p = Pic(104, 34)
    p.rect(4, 11, 54, 12, "wood", r=6, shift=3)
    p.circle(12, 17, 2.5, "#5a3a22", sw=0, shift=0)
    p.rect(56, 6, 18, 22, "stone", r=4, shift=3)
    p.path("M74 7 H86 Q100 17 86 27 H74 Z", "honey", shift=3)
    p.path("M84 8 Q100 17 84 26 Q90 17 84 8 Z", "sky", sw=3, shift=0)
    save("pa_garage", "pa_paintbrush", p, (0.96, 0.3))

    # toy aeroplane on two wheels
    p = Pic(118, 72)
    p.circle(34, 60, 8, "berry", shift=2)
    p.circle(78, 60, 8, "berry", shift=2)
    p.path("M12 32 L8 10 Q9 4 16 6 L34 30 Z", "tomato", shift=3)
    p.rect(10, 26, 90, 28, "tomato", r=14, hl=(30, 32, 8, 3))
    p.circle(84, 36, 6, "sky", sw=3, shift=2)
    p.circle(68, 36, 6, "sky", sw=3, shift=2)
    p.rect(24, 42, 40, 9, "honey", r=4.5, shift=2)
    p.circle(102, 40, 6, "honey", sw=3, shift=0)
    p.rect(106, 18, 8, 44, "stone", r=4, shift=2)
    save("pa_garage", "pa_toyplane", p, (1.0, 0.66))

    # hot dog with a line of mustard
    p = Pic(100, 46)
    p.rect(4, 12, 92, 18, "#d0603e", r=9, hl=(16, 16, 6, 2))
    p.line("M14 18 Q19 12 24 18 Q29 24 34 18 Q39 12 44 18 Q49 24 54 18 Q59 12 64 18 Q69 24 74 18 Q79 12 84 18",
           6, "#5a3a22")
    p.line("M14 18 Q19 12 24 18 Q29 24 34 18 Q39 12 44 18 Q49 24 54 18 Q59 12 64 18 Q69 24 74 18 Q79 12 84 18",
           3, "#f9c74f")
    p.path("M8 24 Q8 42 24 42 H76 Q92 42 92 24 Q50 32 8 24 Z", "#e8b46a")
    save("pa_garage", "pa_hotdog", p, (0.92, 0.42))


def beach():
    # ice-cream cone: a strawberry scoop on a vanilla scoop, a cherry on top
    p = Pic(56, 100)
    p.path("M8 48 H48 L30 94 Q28 98 26 94 Z", "#e0a860")
    p.line("M14 56 L36 84 M26 52 L42 66 M42 56 L22 84 M30 52 L14 62", 2.4)
    p.circle(28, 46, 18, "cream", shift=4)
    p.path("M10 48 Q14 56 20 50 Q26 58 32 50 Q38 58 46 48", "cream", shift=0, sw=3)
    p.circle(28, 28, 16, "candy", hl=(22, 22, 4, 2))
    p.circle(30, 10, 6, "tomato", sw=3, shift=2)
    p.line("M31 4 Q34 0 38 2", 2.4)
    save("pa_beach", "pa_icecream", p, (0.5, 0.94))

    # toy crab with eyes on stalks and two round claws
    p = Pic(100, 64)
    for x in (26, 36, 64, 74):
        p.line("M%d 44 L%d 60" % (x, x + (-6 if x < 50 else 6)), 5)
    p.line("M22 40 L12 26 M78 40 L88 26", 6)
    p.path("M4 22 Q2 8 14 6 Q18 14 24 12 Q26 24 14 28 Q6 28 4 22 Z", "tomato", sw=3, shift=2)
    p.path("M96 22 Q98 8 86 6 Q82 14 76 12 Q74 24 86 28 Q94 28 96 22 Z", "tomato", sw=3, shift=2)
    p.line("M40 30 V16 M60 30 V16", 4)
    p.ellipse(50, 40, 30, 18, "tomato", hl=(38, 32, 6, 3))
    p.circle(40, 14, 6, "cream", sw=3, shift=0)
    p.circle(60, 14, 6, "cream", sw=3, shift=0)
    p.circle(41, 15, 2.5, "#5a3a22", sw=0, shift=0)
    p.circle(61, 15, 2.5, "#5a3a22", sw=0, shift=0)
    p.line("M42 44 Q50 50 58 44", 2.4)
    save("pa_beach", "pa_crab", p, (0.9, 0.6))

    # soft bucket hat for the sun
    p = Pic(110, 64)
    p.raw('<g transform="scale(1.15)">')
    p.path("M22 40 Q20 8 48 8 Q76 8 74 40 Z", "sea", hl=(36, 18, 8, 3))
    p.rect(20, 30, 56, 10, "honey", r=5, shift=2)
    p.path("M4 48 Q8 34 48 34 Q88 34 92 48 Q48 56 4 48 Z", "sea")
    p.raw("</g>")
    save("pa_beach", "pa_buckethat", p, (1.0, 0.58))


if __name__ == "__main__":
    home()
    garage()
    beach()
