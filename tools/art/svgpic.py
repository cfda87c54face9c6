"""Drawing helpers in the town's style, an aid for authoring new SVG art: flat shapes with the town's
outline and its soft two-tone shading (main colour, a shade on the lower right, an optional
highlight), and the palette of the places' art. It writes nothing by itself: a drawing made with it
is printed or saved by whoever uses it, and the SVG then lives in content/art/ as authored art.

    import sys; sys.path.insert(0, "tools/art")
    from svgpic import Pic, PAL
    pic = Pic(120, 80)                        # pixels; 100 px are one world unit, pivot bottom middle
    pic.rect(10, 20, 100, 60, "honey", hl=(30, 35, 12, 6)).line("M20 30 L100 30")
    open("content/art/pb_cafe/pb_tray.svg", "w").write(pic.text())
"""

OUT = "#5a3a22"
PAL = {
    "tomato": ("#f94144", "#d62f32"), "carrot": ("#f3722c", "#d35d1d"),
    "honey": ("#f9c74f", "#dba936"), "leaf": ("#90be6d", "#76a256"),
    "sea": ("#43aa8b", "#338a6f"), "sky": ("#4cc9f0", "#3aa7cc"),
    "berry": ("#577590", "#44607a"), "plum": ("#9b5de5", "#7f45c6"),
    "candy": ("#f15bb5", "#cf4597"), "cream": ("#f1faee", "#d9e3d6"),
    "wood": ("#d4a373", "#b5855a"), "stone": ("#b8b8c8", "#9a9aac"),
    "choco": ("#8a5a3a", "#6f452a"), "white": ("#ffffff", "#e4e4ea"),
}


def _hex(c):
    c = c.lstrip("#")
    return [int(c[i:i + 2], 16) for i in (0, 2, 4)]


def _fmt(v):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(x)))) for x in v)


def mix(c, f):
    """f of the colour, the rest white."""
    return _fmt([x * f + 255 * (1 - f) for x in _hex(c)])


def darker(c, f=0.88):
    return _fmt([x * f for x in _hex(c)])


def lighter(c, f=0.2):
    return _fmt([x + (255 - x) * f for x in _hex(c)])


def col(name):
    """A palette pair, or a pair made from any colour."""
    if name in PAL:
        return PAL[name]
    return (name, darker(name))


class Pic:
    def __init__(self, w, h, pivot="0.5 0"):
        self.w, self.h, self.pivot = w, h, pivot
        self.parts = []
        self.n = 0

    def _attrs(self, a):
        return " ".join('%s="%s"' % (k.replace("_", "-"), v) for k, v in a.items())

    def shape(self, tag, a, color, sw=4, shift=6, hl=None, outline=True):
        """A filled shape with its shade on the lower right and a dark warm outline."""
        main, shade = col(color)
        self.n += 1
        cid = "c%d" % self.n
        at = self._attrs(a)
        p = self.parts
        if shift:
            p.append('<clipPath id="%s"><%s %s/></clipPath>' % (cid, tag, at))
            p.append('<%s %s fill="%s"/>' % (tag, at, shade))
            p.append('<g clip-path="url(#%s)"><%s %s fill="%s" transform="translate(%g %g)"/></g>'
                     % (cid, tag, at, main, -shift, -shift * 0.8))
        else:
            p.append('<%s %s fill="%s"/>' % (tag, at, main))
        if hl:
            # hl = (cx, cy, rx, ry): one small rounded patch, upper left
            p.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" transform="rotate(-30 %g %g)"/>'
                     % (hl[0], hl[1], hl[2], hl[3], lighter(main, 0.35), hl[0], hl[1]))
        if outline and sw:
            p.append('<%s %s fill="none" stroke="%s" stroke-width="%g" stroke-linejoin="round" '
                     'stroke-linecap="round"/>' % (tag, at, OUT, sw))
        return self

    def rect(self, x, y, w, h, color, r=8, **k):
        return self.shape("rect", dict(x=x, y=y, width=w, height=h, rx=r), color, **k)

    def circle(self, cx, cy, r, color, **k):
        return self.shape("circle", dict(cx=cx, cy=cy, r=r), color, **k)

    def ellipse(self, cx, cy, rx, ry, color, **k):
        return self.shape("ellipse", dict(cx=cx, cy=cy, rx=rx, ry=ry), color, **k)

    def path(self, d, color, **k):
        return self.shape("path", dict(d=d), color, **k)

    def line(self, d, sw=2.4, color=OUT):
        self.parts.append('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
                          'stroke-linejoin="round"/>' % (d, color, sw))
        return self

    def flat(self, tag, a, fill, opacity=None):
        o = ' opacity="%g"' % opacity if opacity is not None else ""
        self.parts.append('<%s %s fill="%s"%s/>' % (tag, self._attrs(a), fill, o))
        return self

    def raw(self, s):
        self.parts.append(s)
        return self

    def text(self):
        piv = ' data-pivot="%s"' % self.pivot if self.pivot else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"%s>\n  '
                % (self.w, self.h, self.w, self.h, piv) + "\n  ".join(self.parts) + "\n</svg>\n")


def flat_tile(color, size=8):
    """A small flat square, stretched by its node's scale into walls, skies and bands."""
    p = Pic(size, size, "0 0")
    p.flat("rect", dict(x=0, y=0, width=size, height=size), color)
    return p
