#!/usr/bin/env python3
"""Pictures of the character art for the docs, from the built pictures of a content build.

  sheet.py contact RASTER_DIR OUT.png                 every picture of every char_* family, by family
  sheet.py roster RASTER_DIR CATALOGUE.json OUT.png   every character of the roster, dressed, standing
  sheet.py drawer RASTER_DIR CATALOGUE.json OUT.png   the drawer opened with the first characters

RASTER_DIR is build/<name>/content/game/raster. The characters are put together from the rig
(content/templates/prefabs/model/character.json) the way the game does it: each rig "Sprite" takes the
picture of its library variant, skin and hair tinted by multiplying, drawn in the game's depth order.
"""
import glob, json, math, os, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RIG = os.path.join(ROOT, "content/templates/prefabs/model/character.json")
LIB = os.path.join(ROOT, "content/templates/prefabs/model/charactermodel.json")

# Local z the game gives the rig nodes (smaller is nearer).
Z = {"Tops": -3e-5, "Tops/Back": 9e-5, "Tops/Icon": -1e-5, "Pants": -2e-5, "Head": -1e-5, "Face": -1e-5,
     "Brow": -1e-5, "Eye": -1e-5, "Nose": -1e-5, "Mouth": -1e-5, "FrontHair": -4e-5, "BackHair": 11e-5,
     "UpperArm": 4e-5, "UpperArm/Clothing": -2e-5, "LowerArm": -1e-5, "LowerArm/Clothing": -2e-5,
     "UpperLeg": 2e-5, "UpperLeg/Clothing": -1e-5, "LowerLeg": 3e-5, "LowerLeg/Clothing": -2e-5, "Shoe": -1e-5}


def pictures(raster):
    out = {}
    for png in glob.glob(os.path.join(raster, "char_*", "**", "*.png"), recursive=True):
        meta = png + ".json"
        if not os.path.exists(meta):
            continue
        m = json.load(open(meta))
        out[m["name"]] = (png, m["width"], m["height"], m["pivot"])
    return out


def library():
    nodes = {}
    def walk(n, path):
        for c in n.get("children", []):
            p = path + "/" + c["name"] if path else c["name"]
            if "sprite" in c:
                nodes[p] = c["sprite"]
            walk(c, p)
    walk(json.load(open(LIB))["root"], "")
    return nodes


def mul(a, b):
    return [a[0]*b[0] + a[2]*b[1], a[1]*b[0] + a[3]*b[1], a[0]*b[2] + a[2]*b[3], a[1]*b[2] + a[3]*b[3],
            a[0]*b[4] + a[2]*b[5] + a[4], a[1]*b[4] + a[3]*b[5] + a[5]]


def local(n):
    pos = n.get("pos", [0, 0])
    r = math.radians(n.get("rot", 0))
    s = n.get("scale", [1, 1])
    s = [s, s] if not isinstance(s, list) else s
    c, si = math.cos(r), math.sin(r)
    return [c*s[0], si*s[0], -si*s[1], c*s[1], pos[0], pos[1]]


def look_sprite(path, look, lib):
    """The library picture a rig "Sprite" takes for a look (None: cleared)."""
    p = path[:-len("/Sprite")]
    ids = {"Model/Body": "bodyId", "Model/Body/Head": "headId", "Model/Body/Tops": "topsId",
           "Model/Body/Pants": "pantsId", "Model/Body/Head/FrontHair": "hairId", "Model/Body/Head/BackHair": "hairId",
           "Model/Body/Head/Face/Brow": "browId", "Model/Body/Head/Face/Nose": "noseId",
           "Model/Body/Head/Face/Feature": "featureId"}
    if p == "Model/Body/Tops/Icon":
        return "tops_icon_%d" % look["topsIconId"] if look.get("topsIconId", 0) > 0 else None
    if p == "Model/Body/Tops/Back":
        return lib.get("Model/Body/Tops/%dBack" % look["topsId"])
    # A name instead of an id shows a shared expression ("Close", "Open", "Ill").
    for part, key in (("Face/Eye", "eyeId"), ("Face/Mouth", "mouthId"), ("Face/Brow", "browId")):
        if p.endswith(part) and isinstance(look[key], str):
            return lib.get("%s/%s" % (p, look[key]))
    if p.endswith("Face/Eye"):
        return lib.get("%s/%d/Normal" % (p, look["eyeId"]))
    if p.endswith("Face/Mouth"):
        return lib.get("%s/%d/Normal" % (p, look["mouthId"]))
    if p in ids:
        return lib.get("%s/%d" % (p, look[ids[p]]))
    key = "bodyId"
    if p.endswith("Clothing"):
        key = "pantsId" if "Leg" in p else "topsId"
    elif p.endswith("Shoe"):
        key = "shoesId"
    return lib.get("%s/%d" % (p, look[key]))


def tint_of(path):
    p = path[:-len("/Sprite")]
    if p.endswith("Hair"):
        return "hairColor"
    if p in ("Model/Body", "Model/Body/Head") or p.endswith("UpperArm") or p.endswith("LowerArm") \
            or p.endswith("UpperLeg") or p.endswith("LowerLeg"):
        return "bodyColor"
    return None


def character(look, pics, lib, at, filters, scale=1.0):
    """SVG elements of one character whose feet stand at canvas point at (pixels), drawn at scale."""
    rig = json.load(open(RIG))["root"]
    items = []
    def walk(n, path, m, z, rel):
        for c in n.get("children", []):
            p = path + "/" + c["name"] if path else c["name"]
            key = c["name"] if c["name"] not in ("Clothing", "Back", "Icon", "LowerArm", "LowerLeg", "Shoe") else rel + "/" + c["name"]
            dz = Z.get(key, Z.get(c["name"], 0)) if c["name"] not in ("Clothing",) else Z.get(rel.split("/")[-1] + "/Clothing", 0)
            if c["name"] in ("Back", "Icon"):
                dz = Z["Tops/" + c["name"]]
            cm = mul(m, local(c))
            if c["name"] == "Sprite":
                s = look_sprite(p, look, lib)
                if s and s in pics:
                    items.append((z, len(items), s, cm, tint_of(p)))
            else:
                walk(c, p, cm, z + dz, c["name"])
    walk(rig, "", [100 * scale, 0, 0, -100 * scale, at[0], at[1]], 0, "")
    items.sort(key=lambda t: (-t[0], t[1]))
    out = []
    for z, _, s, m, tint in items:
        png, w, h, pv = pics[s]
        img = mul(m, [0.01, 0, 0, -0.01, -pv[0]*w*0.01, (1 - pv[1])*h*0.01])
        f = ""
        if tint:
            col = look[tint]
            fid = "t" + col[1:]
            if fid not in filters:
                r, g, b = (int(col[i:i+2], 16) / 255 for i in (1, 3, 5))
                filters[fid] = ('<filter id="%s" color-interpolation-filters="sRGB" filterUnits="userSpaceOnUse" x="-5000" y="-5000" width="20000" height="20000"><feColorMatrix type="matrix" '
                                'values="%g 0 0 0 0 0 %g 0 0 0 0 0 %g 0 0 0 0 0 1 0"/></filter>' % (fid, r, g, b))
            f = ' filter="url(#%s)"' % fid
        out.append('<g%s><image href="%s" width="%d" height="%d" transform="matrix(%s)"/></g>'
                   % (f, os.path.relpath(png, RASTER), w, h, " ".join("%.5f" % v for v in img)))
    return out


def render(svg, w, h, out, raster):
    # The rasteriser reads pictures only from the folder of the SVG and below.
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, dir=raster) as t:
        t.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
                % (w, h, w, h, svg))
    subprocess.check_call(["rsvg-convert", "--format=png", "--output=" + out, t.name])
    os.unlink(t.name)


def roster(cat):
    items = json.load(open(cat))
    d = items.get("defaults", {})
    return [dict(d, **i) for i in items["items"] if dict(d, **i).get("scriptType") == 1]


def main():
    global RASTER
    cmd, raster = sys.argv[1], os.path.abspath(sys.argv[2])
    RASTER = raster
    pics = pictures(raster)
    if cmd == "contact":
        lib = library()
        base = {"headId": 1, "hairId": 0, "bodyId": 1, "topsId": 0, "topsIconId": 0, "pantsId": 0, "shoesId": 0,
                "browId": 1, "eyeId": 1, "noseId": 1, "mouthId": 1, "featureId": 0,
                "hairColor": "#6b4423", "bodyColor": "#ffdec2"}
        def ids(path, shared=()):
            found = set()
            for n in lib:
                if n.startswith(path):
                    head = n[len(path):].split("/")[0]
                    if head.isdigit():
                        found.add(int(head))
            return sorted(found) + list(shared)
        # family, look field, ids, extra look values, close-up of the head
        fams = [("skin", "bodyId", ids("Model/Body/LeftHand/UpperArm/LowerArm/") and ids("Model/Body/") , {}, False),
                ("head", "headId", ids("Model/Body/Head/"), {}, True),
                ("hair", "hairId", ids("Model/Body/Head/FrontHair/") or [], {}, True),
                ("brows", "browId", ids("Model/Body/Head/Face/Brow/", ["Ill"]), {}, True),
                ("eyes", "eyeId", ids("Model/Body/Head/Face/Eye/", ["Close", "Happy", "Ill"]), {}, True),
                ("noses", "noseId", ids("Model/Body/Head/Face/Nose/"), {}, True),
                ("mouths", "mouthId", ids("Model/Body/Head/Face/Mouth/", ["Open", "Ill"]), {}, True),
                ("features", "featureId", ids("Model/Body/Head/Face/Feature/"), {}, True),
                ("tops", "topsId", ids("Model/Body/Tops/"), {"pantsId": 1}, False),
                ("tops prints", "topsIconId", sorted(int(n[10:]) for n in pics if n.startswith("tops_icon_")), {"topsId": 10, "pantsId": 1}, False),
                ("pants", "pantsId", ids("Model/Body/Pants/"), {"topsId": 10}, False),
                ("shoes", "shoesId", [0] + ids("Model/Body/LeftLeg/UpperLeg/LowerLeg/Shoe/"), {"topsId": 10, "pantsId": 9}, False)]
        hair_ids = set(ids("Model/Body/Head/FrontHair/")) | set(ids("Model/Body/Head/BackHair/"))
        fams[2] = ("hair", "hairId", sorted(hair_ids), {}, True)
        filters, parts, y = {}, [], 10
        for name, key, values, extra, close in fams:
            parts.append('<text x="10" y="%d" font-family="sans-serif" font-size="20" fill="#5a3a22">%s</text>' % (y + 18, name))
            y += 28
            cw, ch, scale = (98, 96, 0.7) if close else (76, 175, 0.55)
            per = 1580 // cw
            for i, v in enumerate(values):
                x0, y0 = 10 + cw * (i % per), y + (ch + 16) * (i // per)
                look = dict(base, **extra)
                look[key] = v
                parts.append('<rect x="%d" y="%d" width="%d" height="%d" rx="8" fill="#f4efe6"/>' % (x0, y0, cw - 6, ch))
                clip = "k%s%d" % (key, i)
                parts.append('<clipPath id="%s"><rect x="%d" y="%d" width="%d" height="%d"/></clipPath><g clip-path="url(#%s)">'
                             % (clip, x0, y0, cw - 6, ch, clip))
                if close:
                    # The head alone: the feet far below the cell, the head (about 2.3 up) in its middle.
                    parts += character(look, pics, lib, (x0 + (cw - 6) / 2, y0 + ch / 2 + 228 * scale), filters, scale)
                else:
                    parts += character(look, pics, lib, (x0 + (cw - 6) / 2, y0 + ch - 6), filters, scale)
                parts.append("</g>")
                parts.append('<text x="%d" y="%d" font-family="sans-serif" font-size="11" fill="#5a3a22">%s</text>' % (x0 + 3, y0 + ch + 12, v))
            y += (ch + 16) * ((len(values) + per - 1) // per) + 12
        render('<rect width="100%" height="100%" fill="#ffffff"/><defs>' + "".join(filters.values()) + "</defs>" + "".join(parts),
               1600, y + 10, sys.argv[3], raster)
    elif cmd in ("roster", "drawer"):
        lib = library()
        people = roster(sys.argv[3])
        filters = {}
        parts = []
        if cmd == "roster":
            per = 9
            for i, look in enumerate(people):
                parts += character(look, pics, lib, (90 + 170 * (i % per), 330 + 330 * (i // per)), filters)
            w, h = 170 * per + 20, 330 * ((len(people) + per - 1) // per) + 20
            bg = '<rect width="100%" height="100%" fill="#fdf6e3"/>'
        else:
            # The right end of a screen with the drawer open: 2.12 units of panel, three characters.
            w, h = 520, 1024
            png, pw, ph, _ = pics["drawer_panel"]
            btn = pics["drawer_btn_3"]
            bg = ('<rect width="100%%" height="100%%" fill="#fdf0d5"/><rect y="880" width="100%%" height="144" fill="#e9d8b8"/>'
                  '<image href="%s" x="%d" y="0" width="%d" height="%d"/>' % (os.path.relpath(png, RASTER), w - 200, pw, ph) +
                  '<image href="%s" x="%d" y="%d" width="%d" height="%d"/>' % (os.path.relpath(btn[0], RASTER), w - 200 - btn[1], 512 - btn[2] // 2, btn[1], btn[2]))
            height = 3.3
            y0 = 512 + 100 * (3 * height) / 2
            for i, look in enumerate(people[:3]):
                parts += character(look, pics, lib, (w - 100, y0 - 100 * (i * height) - 40), filters)
        render(bg + "<defs>" + "".join(filters.values()) + "</defs>" + "".join(parts), w, h, sys.argv[-1], raster)
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
