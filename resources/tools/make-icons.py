#!/usr/bin/env python3
"""Draws the program's pictures and writes resources/icons.qrc.

Every picture is drawn here in ImageMagick's vector language on a 32-unit design
grid and rendered by ImageMagick's convert at the sizes the program asks for.
Run it from anywhere after changing a drawing:

    python3 resources/tools/make-icons.py

Needs python3 and ImageMagick (convert); nothing else.
"""

import math
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "icons")
CONVERT = shutil.which("convert", path="/usr/bin") or "convert"

# One palette for the whole set.
INK = "#33475b"
PAPER = "#ffffff"
SHADE = "#e3e9ef"
LINE = "#8fa1b3"
FOLDER = "#f2c35b"
FOLDER_BACK = "#dba43c"
BLUE = "#3d7dd8"
BLUE_BACK = "#2c62b0"
GREEN = "#4f9d4b"
GREEN_BACK = "#3b7d38"
WHITE_FOLDER = "#f7f9fb"
WHITE_BACK = "#cfd8e0"
RED = "#d64541"
PURPLE = "#8a63c2"
TEAL = "#2a9d8f"
ORANGE = "#e8892c"
GREY = "#7d8b99"
LIGHT = "#c9d3dc"
CARD = "#fffdf2"
CARD_RED = "#e06666"
CARD_BLUE = "#a9c8e8"
SKY = "#dcefff"
CORK = "#b7895a"


# ----------------------------------------------------------------------------
# Drawing primitives: each returns MVG text in design units.

def g(*parts):
    return "push graphic-context\n" + "\n".join(p for p in parts if p) + "\npop graphic-context"


def at(dx, dy, *parts, scale=None):
    s = "translate %g,%g" % (dx, dy)
    if scale:
        s += "\nscale %g,%g" % (scale, scale)
    return g(s, *parts)


def style(fill=None, stroke=None, width=None, opacity=None):
    out = ["fill %s" % ("'%s'" % fill if fill else "none"),
           "stroke %s" % ("'%s'" % stroke if stroke else "none")]
    if width is not None:
        out.append("stroke-width %g" % width)
    if opacity is not None:
        out.append("fill-opacity %g" % opacity)
    out.append("stroke-linejoin round")
    out.append("stroke-linecap round")
    return "\n".join(out)


def path(d, fill=None, stroke=INK, width=1.2):
    return g(style(fill, stroke, width), "path '%s'" % d)


def rect(x0, y0, x1, y1, fill=None, stroke=INK, width=1.2, r=0):
    if r:
        return g(style(fill, stroke, width), "roundrectangle %g,%g %g,%g %g,%g" % (x0, y0, x1, y1, r, r))
    return g(style(fill, stroke, width), "rectangle %g,%g %g,%g" % (x0, y0, x1, y1))


def circle(cx, cy, r, fill=None, stroke=INK, width=1.2):
    return g(style(fill, stroke, width), "circle %g,%g %g,%g" % (cx, cy, cx + r, cy))


def line(x0, y0, x1, y1, stroke=INK, width=1.2):
    return g(style(None, stroke, width), "line %g,%g %g,%g" % (x0, y0, x1, y1))


def poly(points, fill=None, stroke=INK, width=1.2, closed=True):
    pts = " ".join("%g,%g" % p for p in points)
    return g(style(fill, stroke, width), ("polygon " if closed else "polyline ") + pts)


def text(x, y, s, size, fill=INK, font="DejaVu-Sans-Bold"):
    s = s.replace("'", "\\'")
    return g(style(fill, None), "font '%s'" % font, "font-size %g" % size, "text %g,%g '%s'" % (x, y, s))


# ----------------------------------------------------------------------------
# Glyphs on the 32-unit grid.

def page(x0=7.5, y0=3.5, x1=25.5, y1=28.5, fill=PAPER, lines=0, holes=False, script=False, fold=6):
    d = "M %g %g L %g %g L %g %g L %g %g L %g %g Z" % (x0, y0, x1 - fold, y0, x1, y0 + fold, x1, y1, x0, y1)
    out = [path(d, fill), path("M %g %g L %g %g L %g %g Z" % (x1 - fold, y0, x1 - fold, y0 + fold, x1, y0 + fold), SHADE)]
    left = x0 + (5 if holes else 3.5)
    right = x1 - 3.5
    if holes:
        for y in (y0 + 4.5, (y0 + y1) / 2, y1 - 4.5):
            out.append(circle(x0 + 2.3, y, 0.9, INK, None))
    if script:
        top = y0 + 8.5
        rows = [(0.35, 0.65), (0.2, 0.8), (0.2, 0.7), (0.0, 1.0), (0.0, 0.85)]
        for i, (a, b) in enumerate(rows):
            y = top + i * 3.2
            if y > y1 - 3:
                break
            w = right - left
            out.append(line(left + a * w, y, left + b * w, y, LINE, 1.4))
    elif lines:
        step = (y1 - y0 - 10) / max(lines, 1)
        for i in range(lines):
            y = y0 + 8.5 + i * step
            end = right - (4 if i == lines - 1 else 0)
            out.append(line(left, y, end, y, LINE, 1.4))
    return "\n".join(out)


def stack(front, dx=3, dy=-3, back=None):
    """A second copy behind the glyph: the item has children."""
    behind = back if back is not None else front
    return at(dx, dy, at(16, 16, behind, scale=0.82)) + "\n" + at(-1.5, 1.5, at(16, 16, front, scale=0.82))


def centred(glyph):
    # Stack helper: glyphs are drawn around the origin when placed with at(16,16,...,scale).
    return at(-16, -16, glyph)


def folder(front=FOLDER, back=FOLDER_BACK, content=None):
    out = [path("M 3.5 27.5 L 3.5 7.5 Q 3.5 6 5 6 L 11.5 6 L 14 9 L 27 9 Q 28.5 9 28.5 10.5 L 28.5 27.5 Z", back)]
    if content == "page":
        out.append(page(8.5, 4.5, 23.5, 22, lines=3, fold=4))
    elif content == "card":
        out.append(card(7.5, 5.5, 24.5, 18.5))
    elif content == "blank":
        out.append(page(8.5, 4.5, 23.5, 22, fold=4))
    out.append(path("M 2.5 13.5 L 29.5 13.5 L 28.5 27.5 L 3.5 27.5 Z", front))
    return "\n".join(out)


def card(x0=3.5, y0=7.5, x1=28.5, y1=24.5):
    out = [rect(x0, y0, x1, y1, CARD, INK, 1.2, 1)]
    out.append(line(x0 + 2, y0 + 4, x1 - 2, y0 + 4, CARD_RED, 1.2))
    y = y0 + 7.5
    while y < y1 - 1.5:
        out.append(line(x0 + 2, y, x1 - 2, y, CARD_BLUE, 1.1))
        y += 3.2
    return "\n".join(out)


def snapshot_mark():
    return poly([(21.5, 1.5), (28.5, 1.5), (28.5, 11), (25, 8.5), (21.5, 11)], TEAL, "#1d6f65", 0.8)


def plus_badge(cx=24, cy=24, r=6.5, fill=GREEN):
    return "\n".join([circle(cx, cy, r, fill, "#ffffff", 1.2), line(cx - 3.3, cy, cx + 3.3, cy, "#ffffff", 2.2),
                      line(cx, cy - 3.3, cx, cy + 3.3, "#ffffff", 2.2)])


def trash(full=False):
    out = [path("M 8.5 11.5 L 23.5 11.5 L 22 28.5 L 10 28.5 Z", LIGHT)]
    for x in (12.5, 16, 19.5):
        out.append(line(x, 14.5, x - (x - 16) * 0.15, 25.5, GREY, 1.1))
    if full:
        out.append(circle(12, 9.5, 3.6, PAPER))
        out.append(circle(19.5, 8.5, 4.2, PAPER))
        out.append(path("M 17.5 6.5 L 19.5 9 L 21.5 7", None, LINE, 1))
        out.append(rect(6.5, 10.5, 25.5, 13, "#aab7c4", INK, 1.2, 1))
    else:
        out.append(rect(6.5, 8.5, 25.5, 11.5, "#aab7c4", INK, 1.2, 1))
        out.append(path("M 13 8.5 L 13 6 L 19 6 L 19 8.5", None, INK, 1.2))
    return "\n".join(out)


def magnifier(cx=13, cy=13, r=7.5, handle=PURPLE):
    return "\n".join([line(cx + r * 0.7, cy + r * 0.7, 27.5, 27.5, INK, 5.2), line(cx + r * 0.7, cy + r * 0.7, 27.5, 27.5, handle, 3),
                      circle(cx, cy, r, "#eef5fd", INK, 2.2), path("M %g %g A %g %g 0 0 1 %g %g" % (cx - r * 0.55, cy - 0.5, r * 0.55, r * 0.55, cx - 0.5, cy - r * 0.55), None, "#ffffff", 1.6)])


def image_glyph():
    return "\n".join([rect(3.5, 6.5, 28.5, 25.5, SKY, INK, 1.2, 1), circle(22, 11.5, 2.5, ORANGE, None),
                      poly([(4.5, 24.5), (12, 14), (17, 20), (20, 17), (27.5, 24.5)], GREEN, None),
                      rect(3.5, 6.5, 28.5, 25.5, None, INK, 1.2, 1)])


def pdf_glyph():
    return page(lines=0) + "\n" + rect(4.5, 15, 21.5, 23, RED, None, 0, 1) + "\n" + text(5.6, 21.8, "PDF", 7.2, "#ffffff")


def movie_glyph():
    out = [rect(5.5, 3.5, 26.5, 28.5, "#3d4b59", INK, 1.2, 1.5), rect(10, 8, 22, 24, SKY, None, 0, 0.5)]
    for y in range(5, 28, 4):
        out.append(rect(6.8, y, 8.4, y + 1.8, "#ffffff", None, 0))
        out.append(rect(23.6, y, 25.2, y + 1.8, "#ffffff", None, 0))
    out.append(poly([(14, 12.5), (14, 19.5), (19.5, 16)], ORANGE, None))
    return "\n".join(out)


def globe():
    return "\n".join([circle(16, 16, 12, "#7db9e8", INK, 1.2),
                      path("M 9 9 Q 13 8 14 11 Q 12 14 14 16 Q 12 19 9 18 Q 6 15 9 9 Z", GREEN, None),
                      path("M 18 19 Q 22 18 24 21 Q 22 25 18 26 Q 17 22 18 19 Z", GREEN, None),
                      path("M 19 7 Q 23 8 25 12 Q 21 12 19 7 Z", GREEN, None),
                      g(style(None, "#ffffff", 0.8), "ellipse 16,16 5.5,12 0,360"),
                      line(4.5, 16, 27.5, 16, "#ffffff", 0.8),
                      circle(16, 16, 12, None, INK, 1.2)])


def notebook(color=BLUE, spine=BLUE_BACK):
    out = [rect(7.5, 3.5, 25.5, 28.5, color, INK, 1.2, 1.5), rect(7.5, 3.5, 11, 28.5, spine, INK, 1.2, 1),
           rect(14, 8, 22.5, 13, PAPER, None, 0, 0.8), line(15.5, 10.5, 21, 10.5, LINE, 1)]
    return "\n".join(out)


def arrow(x0, y0, x1, y1, color=INK, width=2.2, head=4):
    ang = math.atan2(y1 - y0, x1 - x0)
    a1 = (x1 - head * math.cos(ang - 0.55), y1 - head * math.sin(ang - 0.55))
    a2 = (x1 - head * math.cos(ang + 0.55), y1 - head * math.sin(ang + 0.55))
    return "\n".join([line(x0, y0, x1, y1, color, width), poly([a1, (x1, y1), a2], None, color, width, closed=False)])


def gear(cx=16, cy=16, r=10, teeth=8, fill=GREY):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        rr = r if (i % 4) in (0, 1) else r * 0.74
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, fill, INK, 1.1) + "\n" + circle(cx, cy, r * 0.32, "#ffffff", INK, 1.1)


def camera(fill=GREY):
    return "\n".join([path("M 4.5 10.5 L 10 10.5 L 12 7 L 20 7 L 22 10.5 L 27.5 10.5 L 27.5 25.5 L 4.5 25.5 Z", fill),
                      circle(16, 17.5, 5.5, "#dfe9f3", INK, 1.4), circle(16, 17.5, 2.5, "#5a7894", None),
                      rect(6.5, 12.5, 9.5, 14.5, ORANGE, None, 0)])


def tag(fill=ORANGE):
    return "\n".join([path("M 4.5 6.5 L 15.5 6.5 L 27.5 18.5 L 18.5 27.5 L 4.5 13.5 Z", fill), circle(9.5, 11.5, 2, "#ffffff")])


def bubble(fill="#fff3a8", lines=2):
    out = [path("M 4.5 6.5 Q 4.5 4.5 6.5 4.5 L 25.5 4.5 Q 27.5 4.5 27.5 6.5 L 27.5 19.5 Q 27.5 21.5 25.5 21.5 L 13 21.5 L 7.5 27 L 8.5 21.5 L 6.5 21.5 Q 4.5 21.5 4.5 19.5 Z", fill)]
    for i in range(lines):
        out.append(line(8.5, 9.5 + i * 4, 23.5 - (5 if i == lines - 1 else 0), 9.5 + i * 4, "#9b8a3c", 1.3))
    return "\n".join(out)


def window(hl=None):
    out = [rect(3.5, 5.5, 28.5, 26.5, PAPER, INK, 1.2, 1.5), rect(3.5, 5.5, 28.5, 9.5, LIGHT, INK, 1.2, 1)]
    if hl == "left":
        out.append(rect(4.1, 10, 12, 25.9, "#bcd6f5", None, 0))
        out.append(line(12, 9.5, 12, 26.5, INK, 1))
    if hl == "right":
        out.append(rect(20, 10, 27.9, 25.9, "#bcd6f5", None, 0))
        out.append(line(20, 9.5, 20, 26.5, INK, 1))
    return "\n".join(out)


def letter(ch, font="DejaVu-Serif-Bold", size=22, x=9, y=24, fill=INK):
    return text(x, y, ch, size, fill, font)


def align_lines(kind):
    out = []
    rows = [22, 14, 20, 12, 18] if kind != "justify" else [22, 22, 22, 22, 14]
    for i, w in enumerate(rows):
        y = 7 + i * 4.5
        if kind == "left" or kind == "justify":
            x0 = 5
        elif kind == "center":
            x0 = 16 - w / 2
        else:
            x0 = 27 - w
        out.append(line(x0, y, x0 + w, y, INK, 2))
    return "\n".join(out)


def masks_pen():
    return "\n".join([text(8.5, 21, "A", 24, INK, "DejaVu-Serif-Bold")])


def speaker(waves=True):
    out = [path("M 5.5 12.5 L 10.5 12.5 L 16.5 7 L 16.5 25 L 10.5 19.5 L 5.5 19.5 Z", GREY)]
    if waves:
        out.append(path("M 20 12 Q 22.5 16 20 20", None, INK, 1.6))
        out.append(path("M 23.5 9 Q 28 16 23.5 23", None, INK, 1.6))
    return "\n".join(out)


def target(state):
    out = [circle(16, 16, 11.5, "#ffffff", INK, 1.2), circle(16, 16, 7.5, RED if state != "unset" else LIGHT, INK, 1),
           circle(16, 16, 3.5, "#ffffff", INK, 1)]
    if state == "met":
        out.append(circle(23, 23, 7, GREEN, "#ffffff", 1.2))
        out.append(poly([(19.5, 23), (22.2, 25.8), (26.5, 20.5)], None, "#ffffff", 2.2, closed=False))
    if state == "notmet":
        out.append(circle(23, 23, 7, ORANGE, "#ffffff", 1.2))
        out.append(line(23, 19.5, 23, 23.5, "#ffffff", 2.2))
        out.append(circle(23, 26.5, 1.1, "#ffffff", None))
    return "\n".join(out)


def corkboard_glyph():
    out = [rect(3.5, 5.5, 28.5, 26.5, CORK, "#6e4d2c", 1.2, 1.5)]
    for (x, y) in ((6.5, 8.5), (17.5, 8.5), (6.5, 17.5), (17.5, 17.5)):
        out.append(rect(x, y, x + 8, y + 6, CARD, "#6e4d2c", 0.8))
        out.append(line(x + 1.5, y + 2, x + 6.5, y + 2, CARD_RED, 0.9))
    return "\n".join(out)


def outliner_glyph():
    out = []
    for i, (indent, w) in enumerate(((0, 17), (5, 12), (5, 12), (0, 17), (5, 12))):
        y = 6.5 + i * 4.8
        out.append(circle(5.5 + indent, y, 1.6, BLUE, None))
        out.append(line(9.5 + indent, y, 9.5 + indent + w, y, INK, 1.8))
    return "\n".join(out)


def quill():
    return "\n".join([path("M 26.5 4.5 Q 14 7 9 22 L 11 23 Q 20 16 26.5 4.5 Z", "#f4f1e6"),
                      path("M 26.5 4.5 Q 17 12 10 22.5", None, GREY, 0.9),
                      line(10, 22.5, 6.5, 28, INK, 1.6)])


def clapper():
    return "\n".join([rect(4.5, 12.5, 27.5, 27.5, "#3d4b59", INK, 1.2, 1),
                      path("M 4 6.5 L 26 3 L 27 8 L 5 11.5 Z", "#3d4b59"),
                      poly([(8, 6), (11, 10.8), (14, 10.3), (11, 5.5)], "#ffffff", None),
                      poly([(15, 4.8), (18, 9.6), (21, 9.1), (18, 4.3)], "#ffffff", None),
                      line(7.5, 17.5, 24.5, 17.5, "#ffffff", 1.2), line(7.5, 21.5, 18.5, 21.5, "#ffffff", 1.2)])


def masks():
    return "\n".join([path("M 4.5 6.5 Q 11 4 17.5 6.5 Q 18 17 11 21 Q 4 17 4.5 6.5 Z", "#f7d774"),
                      circle(8.5, 10.5, 1.3, INK, None), circle(13.5, 10.5, 1.3, INK, None),
                      path("M 8 14.5 Q 11 17.5 14 14.5", None, INK, 1.3),
                      path("M 14.5 12.5 Q 21 10 27.5 12.5 Q 28 23 21 27 Q 14 23 14.5 12.5 Z", "#8fb7e8"),
                      circle(18.5, 16.5, 1.3, INK, None), circle(23.5, 16.5, 1.3, INK, None),
                      path("M 18 22.5 Q 21 19.5 24 22.5", None, INK, 1.3)])


def tv(screen=SKY):
    return "\n".join([rect(3.5, 8.5, 28.5, 26.5, "#596b7c", INK, 1.2, 2), rect(6.5, 11.5, 22.5, 23.5, screen, None, 0, 1.5),
                      line(11, 8.5, 7, 3.5, INK, 1.2), line(16, 8.5, 20, 3.5, INK, 1.2),
                      circle(25.5, 14, 1.2, "#ffffff", None), circle(25.5, 18, 1.2, "#ffffff", None)])


def radio():
    out = [rect(3.5, 10.5, 28.5, 26.5, "#b5653a", INK, 1.2, 2), line(8, 10.5, 22, 4, INK, 1.2),
           circle(11, 18.5, 5, "#f1e4c9", INK, 1)]
    for r in (1.5, 3.2):
        out.append(circle(11, 18.5, r, None, "#b59a6a", 0.7))
    out.append(rect(18.5, 14, 25.5, 17, "#f1e4c9", None, 0, 0.8))
    out.append(circle(20.5, 21.5, 1.5, "#f1e4c9", None))
    out.append(circle(24.5, 21.5, 1.5, "#f1e4c9", None))
    return "\n".join(out)


def microphone():
    return "\n".join([rect(12, 3.5, 20, 18.5, "#9aa8b6", INK, 1.2, 4), path("M 8.5 13.5 Q 8.5 23 16 23 Q 23.5 23 23.5 13.5", None, INK, 1.5),
                      line(16, 23, 16, 27.5, INK, 1.5), line(11, 27.5, 21, 27.5, INK, 1.8),
                      line(13.5, 8, 18.5, 8, "#ffffff", 0.8), line(13.5, 11, 18.5, 11, "#ffffff", 0.8)])


def book(color=GREEN, open_=False):
    if open_:
        return "\n".join([path("M 16 8 Q 10 5 3.5 6.5 L 3.5 25.5 Q 10 24 16 27 Z", PAPER),
                          path("M 16 8 Q 22 5 28.5 6.5 L 28.5 25.5 Q 22 24 16 27 Z", PAPER),
                          line(6.5, 11, 13, 12, LINE, 1), line(6.5, 15, 13, 16, LINE, 1), line(6.5, 19, 13, 20, LINE, 1),
                          line(19, 12, 25.5, 11, LINE, 1), line(19, 16, 25.5, 15, LINE, 1), line(19, 20, 25.5, 19, LINE, 1)])
    return "\n".join([rect(6.5, 4.5, 25.5, 27.5, color, INK, 1.2, 1.5), rect(6.5, 24, 25.5, 27.5, PAPER, INK, 1, 0.8),
                      line(9.5, 4.5, 9.5, 24, "#00000040", 1.5), rect(12.5, 9, 22.5, 13, "#f5e7b0", None, 0, 0.5)])


def mortarboard():
    return "\n".join([path("M 9.5 14 L 9.5 21 Q 16 25 22.5 21 L 22.5 14 Z", "#3d4b59"),
                      poly([(2.5, 12), (16, 6), (29.5, 12), (16, 18)], "#4a5b6c"),
                      line(16, 12, 25.5, 14, ORANGE, 1), line(25.5, 14, 25.5, 21, ORANGE, 1.2), circle(25.5, 22, 1.3, ORANGE, None)])


def leaf(cx=16, cy=16, s=1.0, fill=GREEN):
    return at(cx, cy, path("M 0 9 Q -9 0 0 -10 Q 9 0 0 9 Z", fill, INK, 1.1 / s),
              line(0, 9, 0, -7, "#ffffff", 0.9 / s), scale=s)


def logo():
    return "\n".join([rect(5.5, 2.5, 26.5, 29.5, "#2f6b4f", INK, 1.2, 2), rect(5.5, 2.5, 9.5, 29.5, "#23533d", INK, 1.2, 1.5),
                      rect(24.5, 4.5, 26.5, 27.5, PAPER, None, 0), leaf(17.5, 16, 0.9, "#e8c15a")])


# ----------------------------------------------------------------------------
# The picture table: (resource path without extension, drawing, canvas w, h, sizes)

ICON_SIZES = [(None, 32), ("0", 16), ("1", 18), ("2", 24)]


def binder():
    pics = {}
    pics["Draft"] = folder(BLUE, BLUE_BACK, "page")
    pics["Research"] = folder(GREEN, GREEN_BACK, "card")
    pics["TrashEmpty"] = trash(False)
    pics["TrashFull"] = trash(True)
    for prefix, front, back in (("Group", FOLDER, FOLDER_BACK), ("GroupWhite", WHITE_FOLDER, WHITE_BACK)):
        pics[prefix] = folder(front, back)
        pics[prefix + "Synopsis"] = folder(front, back, "card")
        pics[prefix + "WithText"] = folder(front, back, "page")
    pics["TextBlank"] = page()
    pics["Text"] = page(lines=5)
    pics["IndexCard"] = card()
    pics["TextBlankGroup"] = stack(centred(page()))
    pics["TextGroup"] = stack(centred(page(lines=5)), back=centred(page()))
    pics["IndexCardGroup"] = stack(centred(card()))
    pics["BinderScript"] = page(holes=True, script=True)
    pics["BinderScriptBlank"] = page(holes=True)
    pics["BinderScriptGroup"] = stack(centred(page(holes=True, script=True)), back=centred(page(holes=True)))
    pics["BinderScriptBlankGroup"] = stack(centred(page(holes=True)))
    pics["SavedSearch"] = magnifier()
    small_card = at(1, 17, at(0, 0, card(0.5, 0.5, 13.5, 10.5), scale=1))
    small_page = at(1, 14, page(0.5, 0.5, 11.5, 15.5, lines=3, fold=3.5))
    pics["SavedSearchSynopsis"] = magnifier() + "\n" + small_card
    pics["SavedSearchWithText"] = magnifier() + "\n" + small_page
    pics["Image"] = image_glyph()
    pics["ImageGroup"] = stack(centred(image_glyph()))
    pics["PDF"] = pdf_glyph()
    pics["PDFGroup"] = stack(centred(pdf_glyph()), back=centred(page()))
    pics["Movie"] = movie_glyph()
    pics["MovieGroup"] = stack(centred(movie_glyph()))
    pics["WebDoc"] = globe()
    pics["WebGroup"] = stack(centred(globe()), back=centred(page()))
    # Variants with the "-S" mark.
    for name in ("GroupSynopsis", "GroupWithText", "GroupWhiteSynopsis", "GroupWhiteWithText", "TextBlank", "Text",
                 "IndexCard", "TextBlankGroup", "TextGroup", "IndexCardGroup", "BinderScript", "BinderScriptBlank",
                 "BinderScriptGroup", "BinderScriptBlankGroup", "SavedSearchSynopsis", "SavedSearchWithText"):
        pics[name + "-S"] = pics[name] + "\n" + snapshot_mark()
    out = [("BinderIcons/" + n, d, 32, 32, ICON_SIZES) for n, d in pics.items()]
    overlay = "\n".join([circle(6, 6, 5.3, ORANGE, "#ffffff", 1), text(3.2, 9.6, "T", 8.5, "#ffffff")])
    out.append(("BinderIcons/TemplateOverlay", overlay, 12, 12, [(None, 12)]))
    return out


def toolbar():
    p = {}
    p["NewProject"] = notebook() + "\n" + plus_badge()
    p["OpenProject"] = "\n".join([path("M 3.5 27.5 L 3.5 7.5 Q 3.5 6 5 6 L 11.5 6 L 14 9 L 25 9 Q 26.5 9 26.5 10.5 L 26.5 14 L 3.5 27.5 Z", FOLDER_BACK),
                                  at(10, 4, notebook(), scale=0.5),
                                  path("M 8 14.5 L 30 14.5 L 25.5 27.5 L 3.5 27.5 Z", FOLDER)])
    p["OpenTutorial"] = notebook(GREEN, GREEN_BACK) + "\n" + circle(24, 24, 6.5, BLUE, "#ffffff", 1.2) + "\n" + text(21.2, 28, "?", 10.5, "#ffffff")
    p["Add"] = plus_badge(16, 16, 11)
    p["AddText"] = page(4.5, 2.5, 21.5, 26.5, lines=4) + "\n" + plus_badge()
    p["AddGroup"] = at(-1.5, -2, folder()) + "\n" + plus_badge()
    p["AddWebPage"] = at(-2, -2, globe()) + "\n" + plus_badge()
    p["Delete"] = trash(False) + "\n" + circle(24, 24, 6.5, RED, "#ffffff", 1.2) + "\n" + line(21.5, 21.5, 26.5, 26.5, "#ffffff", 2) + "\n" + line(26.5, 21.5, 21.5, 26.5, "#ffffff", 2)
    p["SingleDoc"] = page(lines=5)
    p["MultiDoc"] = stack(centred(page(lines=5)), back=centred(page(lines=5)))
    p["Corkboard"] = corkboard_glyph()
    p["Outliner"] = outliner_glyph()
    p["Open Externally"] = page(3.5, 5.5, 20.5, 29.5, lines=4) + "\n" + arrow(17, 15, 28, 4, BLUE, 2.6, 5)
    p["Convert"] = page(8.5, 6.5, 23.5, 25.5, lines=3) + "\n" + path("M 4 12 Q 6 3 16 3.5", None, ORANGE, 2) + "\n" + poly([(13, 1), (17, 3.5), (13.5, 6.5)], None, ORANGE, 2, False) + "\n" + path("M 28 20 Q 26 29 16 28.5", None, ORANGE, 2) + "\n" + poly([(19, 31), (15, 28.5), (18.5, 25.5)], None, ORANGE, 2, False)
    p["Print"] = "\n".join([rect(9.5, 3.5, 22.5, 12, PAPER), rect(3.5, 11.5, 28.5, 23.5, "#8d9aa7", INK, 1.2, 2),
                            rect(8.5, 18.5, 23.5, 28.5, PAPER), line(11, 22, 21, 22, LINE, 1.2), line(11, 25, 19, 25, LINE, 1.2),
                            circle(24.5, 15, 1.2, GREEN, None)])
    p["Backup"] = "\n".join([rect(4.5, 14.5, 27.5, 27.5, "#c79a5b", INK, 1.2, 1.5), rect(3.5, 11.5, 28.5, 15.5, "#a97b3e", INK, 1.2, 1),
                             rect(12.5, 18, 19.5, 21, "#f3e3c3", None, 0, 0.8), arrow(16, 1.5, 16, 11, BLUE, 2.6, 4.5)])
    p["Compile"] = "\n".join([at(-4, -1, page(8.5, 3.5, 20.5, 19.5, lines=2, fold=4)), at(0, 1, page(8.5, 3.5, 20.5, 19.5, lines=2, fold=4)),
                              at(4, 3, page(8.5, 3.5, 20.5, 19.5, lines=2, fold=4)), rect(7.5, 21.5, 27.5, 29.5, BLUE, INK, 1.2, 1.5),
                              line(11, 25.5, 24, 25.5, "#ffffff", 1.2)])
    p["WrapToEditor"] = page(9.5, 3.5, 22.5, 28.5, lines=5, fold=4) + "\n" + arrow(8, 16, 1.5, 16, BLUE, 1.8, 3) + "\n" + arrow(24, 16, 30.5, 16, BLUE, 1.8, 3)
    p["ProjectReplace"] = page(3.5, 2.5, 20.5, 25.5, lines=4) + "\n" + at(8, 8, magnifier(13, 13, 6.5, ORANGE), scale=0.75)
    p["Snapshot"] = camera()
    p["Snapshot with Title"] = camera() + "\n" + at(14, 16, tag(ORANGE), scale=0.55)
    p["Binder"] = window("left")
    p["Inspector"] = window("right") + "\n" + circle(24, 22, 5.5, BLUE, "#ffffff", 1) + "\n" + text(22.4, 26, "i", 8.5, "#ffffff")
    p["Keywords HUD"] = tag(ORANGE) + "\n" + at(6, -3, tag(TEAL), scale=0.6)
    fs = []
    for (x0, y0, x1, y1) in ((12, 12, 4, 4), (20, 12, 28, 4), (12, 20, 4, 28), (20, 20, 28, 28)):
        fs.append(arrow(x0, y0, x1, y1, INK, 2.4, 5))
    p["Full Screen"] = rect(3.5, 3.5, 28.5, 28.5, SKY, LINE, 1, 2) + "\n" + "\n".join(fs)
    ruler = [rect(2.5, 10.5, 29.5, 21.5, "#f3d66b", INK, 1.2, 1)]
    for i, x in enumerate(range(5, 29, 3)):
        ruler.append(line(x, 10.5, x, 14.5 if i % 2 else 16.5, INK, 1))
    p["ShowRuler"] = "\n".join(ruler)
    p["ShowFormatBar"] = rect(2.5, 8.5, 29.5, 23.5, LIGHT, INK, 1.2, 2) + "\n" + text(5, 21, "B", 12, INK) + "\n" + text(13, 21, "I", 12, INK, "DejaVu-Serif-Bold-Italic") + "\n" + text(20, 20, "U", 11, INK) + "\n" + line(20, 21.5, 27, 21.5, INK, 1.2)
    p["ScriptModeOn"] = page(holes=True, script=True, fill="#efe6fb") + "\n" + circle(24, 24, 6, PURPLE, "#ffffff", 1.2) + "\n" + text(21.6, 27.5, "S", 9, "#ffffff")
    p["ScriptModeOff"] = page(holes=True, script=True) + "\n" + circle(24, 24, 6, GREY, "#ffffff", 1.2) + "\n" + text(21.6, 27.5, "S", 9, "#ffffff")
    p["Invisibles"] = text(7, 27, "\u00b6", 26, INK, "DejaVu-Sans-Bold")
    p["Statistics"] = "\n".join([line(4.5, 27.5, 28.5, 27.5, INK, 1.4), rect(6.5, 15.5, 11.5, 27.5, BLUE), rect(13.5, 8.5, 18.5, 27.5, GREEN),
                                 rect(20.5, 12.5, 25.5, 27.5, ORANGE)])
    return [("ToolBar/" + n, d, 32, 32, ICON_SIZES) for n, d in p.items()]


def formatbar():
    p = {}
    p["Comment"] = bubble()
    p["Annotation"] = "\n".join([rect(3.5, 5.5, 28.5, 26.5, PAPER, INK, 1.2, 1), line(7, 10.5, 25, 10.5, LINE, 1.4),
                                 line(7, 15.5, 25, 15.5, RED, 1.8), line(7, 20.5, 18, 20.5, RED, 1.8)])
    p["InlineFootnote"] = "\n".join([line(4, 13, 20, 13, INK, 1.8), line(4, 19, 24, 19, INK, 1.8), line(4, 25, 16, 25, INK, 1.8),
                                     circle(24.5, 8.5, 5.5, BLUE, "#ffffff", 1), text(22.6, 12.3, "1", 8.5, "#ffffff")])
    p["Bold"] = letter("B", "DejaVu-Sans-Bold", 24, 7.5, 25)
    p["Italic"] = letter("I", "DejaVu-Serif-Bold-Italic", 24, 9, 25)
    p["Underlined"] = letter("U", "DejaVu-Sans-Bold", 21, 8.5, 22) + "\n" + line(7, 27.5, 25, 27.5, INK, 2)
    p["StruckThrough"] = letter("S", "DejaVu-Sans-Bold", 24, 8.5, 25) + "\n" + line(5, 16.5, 27, 16.5, RED, 2)
    p["EnlargeFont"] = letter("A", "DejaVu-Sans-Bold", 22, 2, 27) + "\n" + poly([(22, 12), (26.5, 5), (31, 12)], GREEN, None)
    p["ShrinkFont"] = letter("A", "DejaVu-Sans-Bold", 15, 3, 27) + "\n" + poly([(20, 6), (24.5, 13), (29, 6)], RED, None)
    p["SuperScript"] = letter("x", "DejaVu-Sans-Bold", 20, 4, 27) + "\n" + text(18.5, 13, "2", 11, BLUE)
    p["SubScript"] = letter("x", "DejaVu-Sans-Bold", 20, 4, 21) + "\n" + text(18.5, 30, "2", 11, BLUE)
    p["AlignLeft"] = align_lines("left")
    p["AlignCenter"] = align_lines("center")
    p["AlignRight"] = align_lines("right")
    p["Justify"] = align_lines("justify")
    p["Cut"] = "\n".join([line(11, 21, 21.5, 3.5, GREY, 2), line(21, 21, 10.5, 3.5, GREY, 2),
                          circle(9, 24.5, 4, "#ffffff", RED, 2.2), circle(23, 24.5, 4, "#ffffff", RED, 2.2)])
    clip = [rect(5.5, 5.5, 24.5, 29.5, "#c79a5b", INK, 1.2, 1.5), rect(10.5, 3, 19.5, 8, LIGHT, INK, 1.2, 1)]
    p["Paste"] = "\n".join(clip + [page(13.5, 11.5, 28.5, 30, lines=3, fold=4)])
    p["CopyStyle"] = "\n".join([rect(3.5, 3.5, 19.5, 19.5, PAPER, INK, 1.2, 1), text(6, 17, "A", 12, BLUE, "DejaVu-Serif-Bold"),
                                rect(12.5, 12.5, 28.5, 28.5, PAPER, INK, 1.2, 1), text(15, 26, "A", 12, BLUE, "DejaVu-Serif-Bold")])
    p["PasteStyle"] = "\n".join(clip + [rect(12.5, 12.5, 28.5, 29.5, PAPER, INK, 1.2, 1), text(15, 26.5, "A", 13, BLUE, "DejaVu-Serif-Bold")])
    table = [rect(3.5, 5.5, 28.5, 26.5, PAPER, INK, 1.2, 1), rect(3.5, 5.5, 28.5, 11.5, "#cfe0f3", INK, 1.2, 1)]
    for x in (11.8, 20.2):
        table.append(line(x, 5.5, x, 26.5, INK, 1))
    for y in (16.5, 21.5):
        table.append(line(3.5, y, 28.5, y, INK, 1))
    p["TextTable"] = "\n".join(table)
    lst = []
    for i in range(4):
        y = 7 + i * 6
        lst.append(circle(6, y, 2, BLUE, None))
        lst.append(line(11, y, 28 - (6 if i % 2 else 0), y, INK, 2))
    p["List"] = "\n".join(lst)
    p["Font"] = text(2, 25, "A", 22, INK, "DejaVu-Serif-Bold") + "\n" + text(17, 25, "a", 17, BLUE, "DejaVu-Serif-Italic")
    out = [("FormatBar/" + n, d, 32, 32, ICON_SIZES) for n, d in p.items()]
    # The colour actions paint the chosen colour through the mask and draw the overlay on top.
    s = [(None, 18)]
    out.append(("FormatBar/HighlightColorMask", rect(1, 13.5, 17, 17.5, "#000000", None, 0, 0.5), 18, 18, s))
    out.append(("FormatBar/HighlightColorOverlay", "\n".join([poly([(5, 11), (11.5, 2.5), (15, 5.5), (8.5, 13)], "#f2f2f2", INK, 0.9),
                                                                  poly([(5, 11), (8.5, 13), (6.5, 13.5), (3.5, 12.5)], GREY, INK, 0.7),
                                                                  rect(1, 13.5, 17, 17.5, None, "#00000080", 0.6, 0.5)]), 18, 18, s))
    out.append(("FormatBar/PenColorMask", rect(1, 13.5, 17, 17.5, "#000000", None, 0, 0.5), 18, 18, s))
    out.append(("FormatBar/PenColorOverlay", text(3.5, 12.5, "A", 13, INK, "DejaVu-Serif-Bold") + "\n" +
                rect(1, 13.5, 17, 17.5, None, "#00000080", 0.6, 0.5), 18, 18, s))
    return out


def style_pictures():
    p = {}
    p["Add"] = line(16, 7, 16, 25, INK, 3) + "\n" + line(7, 16, 25, 16, INK, 3)
    p["Remove"] = line(7, 16, 25, 16, INK, 3)
    p["Gear"] = gear()
    rows = lambda indent: "\n".join([rect(3.5, 5.5, 17.5, 11.5, PAPER, INK, 1.2, 1), rect(3.5 + indent, 17.5, 17.5 + indent, 23.5, "#cfe0f3", INK, 1.2, 1)])
    p["AddSibling"] = rows(0) + "\n" + plus_badge(25, 21, 6)
    p["AddChild"] = rows(6) + "\n" + line(6.5, 11.5, 6.5, 20.5, INK, 1) + "\n" + plus_badge(25.5, 10, 5.5)
    p["Delete"] = line(8, 8, 24, 24, RED, 3.4) + "\n" + line(24, 8, 8, 24, RED, 3.4)
    close = lambda fill: circle(16, 16, 12, fill, None) + "\n" + line(11, 11, 21, 21, "#ffffff", 2.8) + "\n" + line(21, 11, 11, 21, "#ffffff", 2.8)
    p["Close"] = close("#a3aeb9")
    p["Close-P"] = close("#5f6c78")
    p["MediaPlay"] = poly([(9, 5.5), (9, 26.5), (26, 16)], GREEN)
    p["MediaPause"] = rect(8, 6, 13.5, 26, INK, None, 0, 1) + "\n" + rect(18.5, 6, 24, 26, INK, None, 0, 1)
    p["MediaSound"] = speaker()
    p["Back"] = arrow(26, 16, 6, 16, INK, 3, 8)
    p["Forward"] = arrow(6, 16, 26, 16, INK, 3, 8)
    frame = lambda: rect(3.5, 5.5, 28.5, 26.5, PAPER, INK, 1.4, 1.5)
    p["SplitV"] = frame() + "\n" + line(3.5, 16, 28.5, 16, INK, 1.6)
    p["SplitH"] = frame() + "\n" + line(16, 5.5, 16, 26.5, INK, 1.6)
    p["SplitNone"] = frame()
    p["TargetUnset"] = target("unset")
    p["TargetMet"] = target("met")
    p["TargetNotMet"] = target("notmet")
    p["ShowInOtherPane"] = frame() + "\n" + line(16, 5.5, 16, 26.5, INK, 1.2) + "\n" + arrow(8, 16, 24, 16, BLUE, 2.4, 4.5)
    out = [("Style/" + n, d, 32, 32, ICON_SIZES) for n, d in p.items()]
    search = lambda handle: at(0, 0, magnifier(7.5, 7.5, 5, handle), scale=1) + "\n" + poly([(17.5, 7), (23, 7), (20.25, 10.5)], INK, None)
    # The search field's button is 24 by 16 pixels: a magnifier and the menu arrow.
    out.append(("Style/Search", at(0, 0, "\n".join([circle(7, 7, 4.8, "#ffffff", INK, 1.6), line(10.5, 10.5, 14, 14, INK, 2.4)]))
                + "\n" + poly([(17, 6.5), (22.5, 6.5), (19.75, 10)], INK, None), 24, 16, [(None, 1.0)]))
    out.append(("Style/Search-P", "\n".join([circle(7, 7, 4.8, "#cfe0f3", BLUE_BACK, 1.6), line(10.5, 10.5, 14, 14, BLUE_BACK, 2.4)])
                + "\n" + poly([(17, 6.5), (22.5, 6.5), (19.75, 10)], BLUE_BACK, None), 24, 16, [(None, 1.0)]))
    del search
    # The selector's choice arrows, drawn at the small icon size.
    out.append(("Style/Selector", poly([(3, 7.5), (6, 3.5), (9, 7.5)], INK, None) + "\n" + poly([(3, 10.5), (6, 14.5), (9, 10.5)], INK, None),
                12, 18, [(None, 1.0)]))
    # Ruler markers at their exact pixel sizes.
    mk = "#4a5a6a"
    out.append(("Style/Ruler/FirstLineIndent", poly([(0.5, 0.5), (8.5, 0.5), (4.5, 7.5)], "#dfe7ef", mk, 1), 9, 8, [(None, 1.0)]))
    out.append(("Style/Ruler/LeftMargin", poly([(4.5, 0.5), (8.5, 6.5), (0.5, 6.5)], "#dfe7ef", mk, 1) + "\n" + rect(0.5, 7.5, 8.5, 13.5, "#dfe7ef", mk, 1), 9, 14, [(None, 1.0)]))
    out.append(("Style/Ruler/RightMargin", poly([(4.5, 0.5), (8.5, 7.5), (0.5, 7.5)], "#dfe7ef", mk, 1), 9, 8, [(None, 1.0)]))
    out.append(("Style/Ruler/LeftTab", path("M 4.5 0.5 L 4.5 6.5 L 11.5 6.5", None, mk, 1.6), 12, 8, [(None, 1.0)]))
    out.append(("Style/Ruler/RightTab", path("M 7.5 0.5 L 7.5 6.5 L 0.5 6.5", None, mk, 1.6), 12, 8, [(None, 1.0)]))
    out.append(("Style/Ruler/CenterTab", path("M 6 0.5 L 6 6.5 M 0.5 6.5 L 11.5 6.5", None, mk, 1.6), 12, 8, [(None, 1.0)]))
    out.append(("Style/Ruler/DecimalTab", path("M 6 0.5 L 6 6.5 M 0.5 6.5 L 11.5 6.5", None, mk, 1.6) + "\n" + circle(9.5, 3, 1, mk, None), 12, 8, [(None, 1.0)]))
    return out


def panes():
    out = []
    ins = {
        "Notes": "\n".join([rect(6.5, 3.5, 25.5, 28.5, "#fff3a8", INK, 1.2, 1), rect(6.5, 3.5, 25.5, 8.5, "#e9c94a", INK, 1.2, 1)]
                           + [line(9.5, y, 22.5, y, "#9b8a3c", 1.2) for y in (13, 17, 21, 25)]),
        "References": "\n".join([rect(3.5, 11, 17, 19, None, INK, 2.6, 4), rect(15, 13, 28.5, 21, None, BLUE, 2.6, 4)]),
        "Keywords": tag(ORANGE),
        "Snapshot": camera(),
        "FootnoteComment": bubble("#fff3a8", 2) + "\n" + circle(25, 8, 5, BLUE, "#ffffff", 1) + "\n" + text(23.2, 11.6, "1", 8, "#ffffff"),
        "AutoSynopsis": card(3.5, 5.5, 24.5, 21.5) + "\n" + line(12, 28.5, 25, 15.5, INK, 2) + "\n" + poly([(25, 11), (26.2, 14), (29.5, 14.5), (27, 16.6), (27.8, 20), (25, 18.2), (22.2, 20), (23, 16.6), (20.5, 14.5), (23.8, 14)], ORANGE, INK, 0.8),
    }
    out += [("Inspector/" + n, d, 32, 32, ICON_SIZES) for n, d in ins.items()]
    palette = [path("M 16 3.5 Q 29 3.5 28.5 15 Q 28 20 23 19 Q 19 18.5 19.5 22.5 Q 20 28.5 15 28.5 Q 3.5 28 3.5 16 Q 3.5 3.5 16 3.5 Z", "#f1ddb8")]
    for (x, y, c) in ((10, 11, RED), (16.5, 8.5, ORANGE), (22.5, 11, GREEN), (9, 18, BLUE), (13, 24, PURPLE)):
        palette.append(circle(x, y, 2.4, c, None))
    compass = [circle(16, 16, 12, "#ffffff", INK, 1.4), poly([(16, 5.5), (19, 16), (13, 16)], RED, None), poly([(16, 26.5), (19, 16), (13, 16)], GREY, None),
               circle(16, 16, 1.5, INK, None)]
    prefs = {
        "General": gear(16, 16, 11, 9, "#9aa8b6"),
        "Appearance": "\n".join(palette),
        "Corkboard": corkboard_glyph(),
        "Navigation": "\n".join(compass),
        "Editor": page(4.5, 3.5, 23.5, 28.5, lines=4) + "\n" + at(6, 0, quill()),
        "AutoCorrect": text(3, 22, "A", 20, INK, "DejaVu-Serif-Bold") + "\n" + circle(23, 22, 7, GREEN, "#ffffff", 1.2) + "\n" + poly([(19.5, 22), (22.2, 24.8), (26.5, 19.5)], None, "#ffffff", 2.2, False),
    }
    out += [("PreferenceIcons/" + n, d, 32, 32, ICON_SIZES) for n, d in prefs.items()]
    out.append(("Corkboard/DisplayOptions", "\n".join([rect(3.5 + x, 4.5 + y, 13.5 + x, 12.5 + y, CARD, INK, 1.1, 1) for x in (0, 14) for y in (0, 13)]), 32, 32, ICON_SIZES))
    # Pins: a neutral grey head so that tinting with a label colour shows that colour.
    pin = lambda head, shine: "\n".join([line(8, 13, 8, 19.5, "#6d6d6d", 1.4), g(style(head, "#505050", 1), "ellipse 8,7.5 6.5,6.5 0,360"),
                                         g(style(shine, None), "ellipse 6,5.5 2.2,1.6 0,360")])
    out.append(("Corkboard/Pin", pin("#8c8c8c", "#d8d8d8"), 16, 20, [(None, 1.0)]))
    out.append(("Corkboard/NoLabelPin", pin("#f4f4f4", "#ffffff"), 16, 20, [(None, 1.0)]))
    # Full-screen controls sit on a dark bar: light pictures, brighter when pressed or on.
    fsl, fsp = "#e9eef3", "#ffffff"
    exit_ = lambda c, bg: circle(16, 16, 13, bg, c, 1.6) + "\n" + "\n".join(arrow(x0, y0, x1, y1, c, 2.2, 4) for (x0, y0, x1, y1) in ((7, 7, 13, 13), (25, 7, 19, 13), (7, 25, 13, 19), (25, 25, 19, 19)))
    info = lambda c, bg: circle(16, 16, 13, bg, c, 1.6) + "\n" + circle(16, 9.5, 1.9, c, None) + "\n" + line(16, 14.5, 16, 24, c, 3.4)
    kw = lambda c, bg: path("M 4.5 6.5 L 15.5 6.5 L 27.5 18.5 L 18.5 27.5 L 4.5 13.5 Z", bg, c, 1.6) + "\n" + circle(9.5, 11.5, 2, None, c, 1.4)
    for name, fn in (("ExitButton", exit_), ("FSInfo", info), ("Keyword", kw)):
        out.append(("FullScreen/" + name, fn(fsl, "#5d6d7c"), 32, 32, [(None, 32)]))
        out.append(("FullScreen/" + name + "-P", fn(fsp, BLUE), 32, 32, [(None, 32)]))
    out.append(("FullScreen/FadeOut", circle(8, 8, 6, None, fsl, 1.4), 16, 16, [(None, 1.0)]))
    out.append(("FullScreen/FadeIn", circle(8, 8, 6, fsl, fsl, 1.4), 16, 16, [(None, 1.0)]))
    out.append(("FullScreen/TextNarrow", rect(5.5, 1.5, 10.5, 14.5, fsl, None, 0, 0.5), 16, 16, [(None, 1.0)]))
    out.append(("FullScreen/TextWide", rect(1.5, 1.5, 14.5, 14.5, fsl, None, 0, 0.5), 16, 16, [(None, 1.0)]))
    iv = {
        "FitToWindow": rect(4.5, 4.5, 27.5, 27.5, SKY, INK, 1.2, 1) + "\n" + arrow(11, 16, 6.5, 16, INK, 1.8, 3) + "\n" + arrow(21, 16, 25.5, 16, INK, 1.8, 3) + "\n" + arrow(16, 11, 16, 6.5, INK, 1.8, 3) + "\n" + arrow(16, 21, 16, 25.5, INK, 1.8, 3),
        "RotateLeft": path("M 24 20 A 9 9 0 1 0 9.5 9", None, BLUE, 2.8) + "\n" + poly([(5, 5.5), (9.5, 9.5), (4, 11.5)], None, BLUE, 2.8, False),
        "RotateRight": path("M 8 20 A 9 9 0 1 1 22.5 9", None, BLUE, 2.8) + "\n" + poly([(27, 5.5), (22.5, 9.5), (28, 11.5)], None, BLUE, 2.8, False),
        "ScaleLarge": image_glyph(),
        "ScaleSmall": at(8, 8, image_glyph(), scale=0.5),
    }
    out += [("ImageViewer/" + n, d, 32, 32, [(None, 32)]) for n, d in iv.items()]
    return out


def large():
    out = []
    win = {
        "CompileDraft": toolbar_lookup("Compile"),
        "LabelAndStatus": "\n".join([at(1, -3, tag(RED), scale=0.8), at(6, 3, tag(GREEN), scale=0.8), at(11, 8, tag(BLUE), scale=0.7)]),
        "Snapshots": camera(),
    }
    out += [("WindowIcons/" + n, d, 32, 32, [(None, 48)]) for n, d in win.items()]
    out.append(("FileIcons/Folianter32", logo(), 32, 32, [(None, 32)]))
    out.append(("FileIcons/Folianter128", logo(), 32, 32, [(None, 128)]))
    out.append(("DocumentIcons/Text", page(lines=5), 32, 32, [(None, 32)]))
    out.append(("DocumentIcons/Group", folder(), 32, 32, [(None, 32)]))
    cats = {
        "Blank": page(),
        "Fiction": book(GREEN),
        "NonFiction": mortarboard(),
        "Poetry": quill(),
        "Scripts": clapper(),
        "Misc": "\n".join([rect(4.5, 14.5, 15.5, 27.5, ORANGE, INK, 1.2, 1), circle(22, 21, 6, TEAL), poly([(10, 3.5), (17, 13), (3, 13)], PURPLE)]),
    }
    out += [("TemplateCategories/" + n, d, 32, 32, [(None, 48)]) for n, d in cats.items()]
    badge = lambda glyph: page(3.5, 1.5, 28.5, 30.5, fold=7) + "\n" + at(8, 9, glyph, scale=0.5)
    tmpl = {
        "TemplateBlank": page(3.5, 1.5, 28.5, 30.5, fold=7),
        "TemplateNovel": book(BLUE_BACK),
        "TemplateShortStory": page(3.5, 1.5, 28.5, 30.5, lines=6, fold=7) + "\n" + at(14, 16, book(RED), scale=0.45),
        "TemplateAcademic": page(3.5, 1.5, 28.5, 30.5, lines=7, fold=7),
        "TemplateAcademicWithIcon": badge(mortarboard()),
        "TemplateScreenplay": page(3.5, 1.5, 28.5, 30.5, holes=True, script=True, fold=7),
        "TemplateScreenplayWithIcon": clapper(),
        "TemplateStageplay": masks(),
        "TemplatePlayUK": masks() + "\n" + rect(3.5, 27, 28.5, 30, "#1f3f8f", None, 0) + "\n" + rect(3.5, 27.9, 28.5, 29.1, RED, None, 0),
        "TemplatePlayUS": masks() + "\n" + rect(3.5, 27, 28.5, 30, RED, None, 0) + "\n" + rect(3.5, 27.9, 28.5, 29.1, "#ffffff", None, 0) + "\n" + rect(3.5, 27, 10, 30, "#1f3f8f", None, 0),
        "TemplateComic": "\n".join([rect(2.5, 3.5, 29.5, 28.5, PAPER, INK, 1.2, 1), rect(4.5, 5.5, 15, 15, "#fde3a7", INK, 1), rect(17, 5.5, 27.5, 15, "#cfe0f3", INK, 1),
                                    rect(4.5, 17, 27.5, 26.5, "#d9f0d3", INK, 1), at(9, 15.5, bubble("#ffffff", 1), scale=0.4)]),
        "TemplateRadio": radio(),
        "TemplateRadioAlternative": microphone(),
        "TemplateTelevision": tv(),
        "TemplateSitCom": tv("#fde3a7") + "\n" + text(8.5, 21.5, "HA", 7, RED),
        "TemplatePoetry": page(3.5, 1.5, 28.5, 30.5, fold=7) + "\n" + at(4, 2, quill(), scale=0.8) + "\n" + line(8, 8, 15, 8, LINE, 1) + "\n" + line(8, 11.5, 13, 11.5, LINE, 1),
        "TemplateGenericText": page(3.5, 1.5, 28.5, 30.5, lines=6, fold=7),
    }
    out += [("TemplateIcons/" + n, d, 32, 32, [(None, 128)]) for n, d in tmpl.items()]
    return out


_toolbar_cache = {}


def toolbar_lookup(name):
    if not _toolbar_cache:
        for (path_, d, _, _, _) in toolbar():
            _toolbar_cache[path_.split("/", 1)[1]] = d
    return _toolbar_cache[name]


# ----------------------------------------------------------------------------
# Rendering.

def render(drawing, w, h, size, dest):
    """size: pixel width of the square render (an int), or a factor (a float) for fixed canvases."""
    if isinstance(size, float):
        pw, ph, scale = int(round(w * size)), int(round(h * size)), size
    else:
        pw, ph, scale = size, int(round(h * size / w)), size / w
    if not isinstance(size, float) and size < w:
        # Thin lines would fade at small sizes: thicken them a little.
        boost = 1 + 0.5 * (w / size - 1)
        drawing = re.sub(r"stroke-width ([0-9.]+)", lambda m: "stroke-width %g" % (float(m.group(1)) * boost), drawing)
    mvg = g("scale %g,%g" % (scale, scale), drawing)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    subprocess.run([CONVERT, "-size", "%dx%d" % (pw, ph), "xc:none", "-draw", mvg,
                    "-define", "png:exclude-chunks=date,time", "-strip", "PNG32:" + dest], check=True)


def cork(dest):
    # A tileable texture: wrapped noise, blurred and tinted, with darker specks.
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    subprocess.run([CONVERT, "-size", "128x128", "xc:gray50", "-seed", "11", "+noise", "Random",
                    "-virtual-pixel", "tile", "-blur", "0x1.5", "-colorspace", "Gray", "-auto-level",
                    "-level", "20%,80%",
                    "(", "-size", "128x128", "xc:gray50", "-seed", "5", "+noise", "Random", "-virtual-pixel", "tile",
                    "-blur", "0x0.7", "-colorspace", "Gray", "-threshold", "82%", "-negate", ")",
                    "-compose", "Multiply", "-composite", "-colorspace", "sRGB", "+level-colors", "#7a512c,#d8ad78",
                    "-define", "png:exclude-chunks=date,time", "-strip", "PNG24:" + dest], check=True)


def main():
    pictures = binder() + toolbar() + formatbar() + style_pictures() + panes() + large()
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    entries = []
    for name, drawing, w, h, sizes in pictures:
        folder_, base = name.rsplit("/", 1) if "/" in name else ("", name)
        for sub, size in sizes:
            rel = "/".join(x for x in (folder_, sub, base) if x)
            dest = os.path.join(OUT, rel + ".png")
            render(drawing, w, h, size, dest)
            entries.append((rel, "icons/" + rel + ".png"))
    cork(os.path.join(OUT, "Corkboard", "CorkPattern.png"))
    entries.append(("Corkboard/CorkPattern", "icons/Corkboard/CorkPattern.png"))

    with open(os.path.join(ROOT, "icons.qrc"), "w", encoding="utf-8") as qrc:
        qrc.write("<!DOCTYPE RCC>\n<!-- Written by tools/make-icons.py; edit the drawings there. -->\n")
        qrc.write('<RCC version="1.0">\n<qresource prefix="/">\n')
        for alias, file_ in sorted(entries):
            qrc.write('    <file alias="%s">%s</file>\n' % (alias, file_))
        qrc.write("</qresource>\n</RCC>\n")
    print("%d pictures" % len(entries))


if __name__ == "__main__":
    sys.exit(main())
