#!/usr/bin/env python3
"""Draws the console's default skin into skin/default: skin.ini and its 24-bit BMP pictures.

    python3 tools/skin-pack/draw-default-skin.py [output-folder]

The look follows the console's own pictures: a deep blue frame and title strip, light
blue-grey controls. Magenta (255, 0, 255) is the key colour: those pixels are transparent
wherever the element has Trans=1 (the rounded corners of frame, buttons and tabs).
Plain Python, no libraries: the output depends on this script alone.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, os.pardir, os.pardir, "skin", "default")
KEY = (255, 0, 255)

TITLE_H = 28      # the title strip: height of the top border's frames
BORDER = 4        # width of the side borders, height of the bottom border

# Colour sets of a control in its states: (top of fill, bottom of fill, edge, glyph).
NORMAL = ((250, 252, 255), (219, 228, 240), (127, 152, 190), (40, 62, 98))
HOT = ((255, 255, 255), (206, 224, 247), (61, 123, 214), (30, 70, 140))
PRESSED = ((190, 207, 230), (222, 231, 243), (70, 100, 150), (20, 40, 80))
DISABLED = ((242, 243, 245), (230, 232, 235), (182, 188, 198), (165, 170, 180))
TITLE_ACTIVE = ((86, 133, 202), (33, 80, 150), (24, 58, 112))
TITLE_INACTIVE = ((160, 176, 199), (118, 136, 162), (96, 112, 136))


class Picture:
    def __init__(self, w, h, fill=KEY):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, self.h)):
            for x in range(max(x0, 0), min(x1, self.w)):
                self.px[y][x] = c

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        n = max(y1 - y0 - 1, 1)
        for y in range(y0, y1):
            self.rect(x0, y, x1, y + 1, mix(top, bottom, (y - y0) / n))

    def paste(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                self.put(x0 + x, y0 + y, other.px[y][x])

    def mirrored(self):
        p = Picture(self.w, self.h)
        p.px = [row[::-1] for row in self.px]
        return p

    def turned(self):
        """A quarter turn clockwise."""
        p = Picture(self.h, self.w)
        for y in range(self.h):
            for x in range(self.w):
                p.px[x][self.h - 1 - y] = self.px[y][x]
        return p

    def save(self, path):
        stride = (self.w * 3 + 3) & ~3
        rows = b""
        for row in reversed(self.px):
            line = b"".join(bytes((b, g, r)) for r, g, b in row)
            rows += line + b"\0" * (stride - len(line))
        head = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(head + info + rows)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def strip(frames, vertical=False):
    """Frames of equal size side by side (or stacked) in one picture."""
    w, h = frames[0].w, frames[0].h
    p = Picture(w, h * len(frames)) if vertical else Picture(w * len(frames), h)
    for i, f in enumerate(frames):
        p.paste(f, 0 if vertical else i * w, i * h if vertical else 0)
    return p


def box(w, h, colours, radius=2, fill_key=False):
    """A rounded, shaded box: the face of buttons, tabs and title buttons."""
    top, bottom, edge = colours[0], colours[1], colours[2]
    p = Picture(w, h)
    if not fill_key:
        p.vgradient(0, 0, w, h, top, bottom)
    for x in range(w):
        p.put(x, 0, edge)
        p.put(x, h - 1, edge)
    for y in range(h):
        p.put(0, y, edge)
        p.put(w - 1, y, edge)
    for i in range(radius):
        for j in range(radius - i):
            for x, y in ((i, j), (w - 1 - i, j), (i, h - 1 - j), (w - 1 - i, h - 1 - j)):
                p.put(x, y, KEY)
    if radius:
        for x, y in ((radius, 1), (1, radius), (w - 1 - radius, 1), (w - 2, radius),
                     (radius, h - 2), (1, h - 1 - radius), (w - 1 - radius, h - 2), (w - 2, h - 1 - radius)):
            p.put(x, y, edge)
    return p


# ---- glyphs, drawn around the centre of a picture

def glyph_x(p, c, size=4):
    cx, cy = p.w // 2, p.h // 2
    for d in range(-size, size + 1):
        for t in (0, 1):
            p.put(cx + d - 1 + t, cy + d, c)
            p.put(cx - d - 1 + t, cy + d, c)


def glyph_min(p, c):
    cx, cy = p.w // 2, p.h // 2
    p.rect(cx - 5, cy + 3, cx + 5, cy + 5, c)


def glyph_max(p, c):
    cx, cy = p.w // 2, p.h // 2
    p.rect(cx - 5, cy - 4, cx + 5, cy - 2, c)
    p.rect(cx - 5, cy - 4, cx - 4, cy + 5, c)
    p.rect(cx + 4, cy - 4, cx + 5, cy + 5, c)
    p.rect(cx - 5, cy + 4, cx + 5, cy + 5, c)


def glyph_restore(p, c):
    cx, cy = p.w // 2, p.h // 2
    for ox, oy in ((2, -2), (-1, 1)):
        x0, y0 = cx - 4 + ox, cy - 3 + oy
        p.rect(x0, y0, x0 + 7, y0 + 2, c)
        p.rect(x0, y0, x0 + 1, y0 + 6, c)
        p.rect(x0 + 6, y0, x0 + 7, y0 + 6, c)
        p.rect(x0, y0 + 5, x0 + 7, y0 + 6, c)


def glyph_arrow(p, c, direction, size=3):
    """A filled triangle pointing "up", "down", "left" or "right"."""
    cx, cy = p.w // 2, p.h // 2
    for i in range(size + 1):          # i: distance from the base, the widest row
        half = size - i
        for d in range(-half, half + 1):
            if direction == "down":
                p.put(cx + d, cy - size // 2 + i, c)
            elif direction == "up":
                p.put(cx + d, cy + size // 2 - i, c)
            elif direction == "right":
                p.put(cx - size // 2 + i, cy + d, c)
            else:
                p.put(cx + size // 2 - i, cy + d, c)


def glyph_check(p, c):
    for x, y in ((3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)):
        p.rect(x, y, x + 1, y + 2, c)


def glyph_grip(p, c):
    for i in range(3):
        for j in range(i + 1):
            p.rect(p.w - 4 - 4 * j, p.h - 4 - 4 * (i - j), p.w - 2 - 4 * j, p.h - 2 - 4 * (i - j), c)


# ---- the frame

def title_strip(w, colours):
    light, dark, edge = colours
    p = Picture(w, TITLE_H)
    p.vgradient(0, 0, w, TITLE_H, light, dark)
    p.rect(0, 0, w, 1, mix(light, (255, 255, 255), 0.4))
    p.rect(0, TITLE_H - 1, w, TITLE_H, edge)
    return p


def side_border(colours):
    """The left border: title colours beside the title strip, then the frame; the outer top
    corner rounded off."""
    light, dark, edge = colours
    h = TITLE_H + 8 + BORDER
    p = Picture(BORDER, h)
    p.paste(title_strip(BORDER, colours), 0, 0)
    p.rect(0, TITLE_H, BORDER, h, dark)
    p.rect(0, 0, 1, h, edge)
    p.rect(BORDER - 1, TITLE_H, BORDER, h - BORDER + 1, mix(dark, (0, 0, 0), 0.3))
    p.rect(0, h - 1, BORDER, h, edge)
    for x, y in ((0, 0), (1, 0), (2, 0), (0, 1), (0, 2)):
        p.put(x, y, KEY)
    p.put(1, 1, edge)
    return p


def bottom_border(colours):
    light, dark, edge = colours
    p = Picture(32, BORDER, dark)
    p.rect(0, 0, 32, 1, mix(dark, (0, 0, 0), 0.3))
    p.rect(0, BORDER - 1, 32, BORDER, edge)
    return p


def text_back(colours):
    """A pill behind the caption, lighter than the strip; magenta around it."""
    light, dark, edge = colours
    p = Picture(24, TITLE_H)
    pill = box(24, TITLE_H - 8, (mix(light, (255, 255, 255), 0.25), light, mix(dark, edge, 0.5)), radius=3)
    p.paste(pill, 0, 4)
    return p


TITLE_BUTTON_STATES = [NORMAL[:3], PRESSED[:3], HOT[:3], DISABLED[:3]]


def title_button(glyph, hot_colours=None):
    frames = []
    for i, colours in enumerate(TITLE_BUTTON_STATES):
        if i == 2 and hot_colours:
            colours = hot_colours
        shade = (TITLE_ACTIVE[0], TITLE_ACTIVE[1], TITLE_ACTIVE[2]) if i == 0 else colours
        f = box(24, 18, (mix(shade[0], (255, 255, 255), 0.1), shade[1], TITLE_ACTIVE[2]))
        glyph(f, (255, 255, 255) if i != 3 else (200, 205, 215))
        frames.append(f)
    return strip(frames)


def mdi_controls():
    frames = []
    for glyph in (glyph_min, glyph_restore, lambda p, c: glyph_x(p, c, 3)):
        for colours in (NORMAL, PRESSED, DISABLED, HOT):
            f = box(16, 14, colours, radius=1)
            glyph(f, colours[3])
            frames.append(f)
    return strip(frames)


# ---- controls

STATES = [NORMAL, PRESSED, DISABLED, HOT, NORMAL]


def push_button():
    return strip([box(24, 22, c, radius=2) for c in STATES])


def check_box():
    frames = []
    for mark in (None, glyph_check, "dash"):
        for colours in (NORMAL, HOT, PRESSED, DISABLED):
            f = box(13, 13, ((255, 255, 255), colours[1], colours[2]), radius=0)
            if mark == "dash":
                f.rect(3, 5, 10, 8, colours[3])
            elif mark:
                mark(f, colours[3])
            frames.append(f)
    return strip(frames)


def radio_button():
    frames = []
    for dot in (False, True):
        for colours in (NORMAL, HOT, PRESSED, DISABLED):
            f = box(13, 13, ((255, 255, 255), colours[1], colours[2]), radius=3)
            if dot:
                f.rect(4, 5, 9, 8, colours[3])
                f.rect(5, 4, 8, 9, colours[3])
            frames.append(f)
    return strip(frames)


def menu_bar(colours):
    top, bottom = colours
    p = Picture(20, 20)
    p.vgradient(0, 0, 20, 20, top, bottom)
    p.rect(0, 19, 20, 20, (180, 194, 214))
    return p


def menu_item():
    normal = Picture(20, 20, KEY)
    separator = Picture(20, 20, KEY)
    separator.rect(2, 9, 18, 10, (176, 190, 210))
    separator.rect(2, 10, 18, 11, (255, 255, 255))
    selected = box(20, 20, ((221, 234, 252), (190, 212, 245), (97, 140, 206)), radius=2)
    return strip([normal, separator, normal, selected, normal])


def menu_background():
    p = Picture(24, 24, (248, 250, 253))
    p.rect(0, 0, 24, 1, (127, 152, 190))
    p.rect(0, 23, 24, 24, (127, 152, 190))
    p.rect(0, 0, 1, 24, (127, 152, 190))
    p.rect(23, 0, 24, 24, (127, 152, 190))
    p.rect(1, 1, 3, 23, (226, 233, 242))
    return p


def arrow_button(direction, colours, size=16):
    f = box(size, size, colours, radius=1)
    glyph_arrow(f, colours[3], direction)
    return f


def scroll_arrows():
    frames = []
    for direction in ("left", "right", "up", "down"):
        for colours in (NORMAL, PRESSED, HOT, DISABLED):
            frames.append(arrow_button(direction, colours))
    frames += [Picture(16, 16, (221, 228, 238)) for _ in range(7)]
    return strip(frames)


def scroll_track(vertical):
    frames = []
    for colours in (((221, 228, 238), (233, 238, 245)), ((205, 214, 228), (221, 228, 238)),
                    ((221, 228, 238), (233, 238, 245)), ((236, 238, 241), (236, 238, 241))):
        f = Picture(16, 16)
        f.vgradient(0, 0, 16, 16, *colours)
        f.rect(0, 0, 16, 1, (200, 210, 224))
        frames.append(f.turned() if vertical else f)
    return strip(frames)


def scroll_thumb(vertical):
    frames = []
    for colours in (NORMAL, PRESSED, HOT):
        f = box(16, 16, colours, radius=2)
        for x in (5, 8, 11):
            f.rect(x, 5, x + 1, 11, colours[2])
        frames.append(f.turned() if vertical else f)
    return strip(frames)


def tabs():
    frames = []
    for colours in (NORMAL, ((255, 255, 255), (250, 252, 255), (127, 152, 190)), DISABLED, HOT, NORMAL):
        f = box(24, 22, colours, radius=2)
        f.rect(0, 19, 24, 22, KEY)
        f.rect(0, 19, 1, 22, colours[2])
        f.rect(23, 19, 24, 22, colours[2])
        frames.append(f)
    return strip(frames)


def tab_border():
    p = Picture(16, 16, (250, 252, 255))
    edge = (127, 152, 190)
    p.rect(0, 0, 16, 1, edge)
    p.rect(0, 15, 16, 16, edge)
    p.rect(0, 0, 1, 16, edge)
    p.rect(15, 0, 16, 16, edge)
    return p


def progress():
    track = box(20, 16, ((226, 232, 240), (245, 247, 250), (143, 163, 192)), radius=2)
    bar = box(20, 16, ((128, 190, 120), (60, 150, 70), (40, 110, 50)), radius=2)
    bar.rect(2, 2, 18, 4, (170, 220, 160))
    return strip([track, bar])


def frame_box(w, h, outer, inner, fill=None):
    p = Picture(w, h, fill if fill else KEY)
    for c, i in ((outer, 0), (inner, 1)):
        p.rect(i, i, w - i, i + 1, c[0])
        p.rect(i, i, i + 1, h - i, c[0])
        p.rect(i, h - 1 - i, w - i, h - i, c[1])
        p.rect(w - 1 - i, i, w - i, h - i, c[1])
    return p


def group_box():
    edge = (143, 163, 192)
    frames = [frame_box(16, 16, (edge, edge), ((255, 255, 255), (255, 255, 255))),
              frame_box(16, 16, ((182, 188, 198),) * 2, ((245, 246, 248),) * 2)]
    return strip(frames)


def status_edges():
    shadow, light = (143, 163, 192), (255, 255, 255)
    face = (232, 238, 245)
    return strip([frame_box(16, 16, (shadow, light), (face, face), face),
                  frame_box(16, 16, (light, shadow), (face, face), face),
                  Picture(16, 16, face)])


def sunk_edge():
    frames = []
    for outer in ((127, 152, 190), (61, 123, 214), (182, 188, 198), (61, 123, 214)):
        frames.append(frame_box(16, 16, (outer, outer), ((255, 255, 255),) * 2, (255, 255, 255)))
    return strip(frames)


def combo_button():
    return strip([arrow_button("down", c, 16) for c in (NORMAL, PRESSED, DISABLED, HOT)])


def extra_images():
    frames = []
    for colours in (NORMAL, PRESSED, DISABLED, HOT):
        f = Picture(16, 16, KEY)
        glyph_arrow(f, colours[3], "down")
        frames.append(f)
    grip = Picture(16, 16, KEY)
    glyph_grip(grip, (143, 163, 192))
    return strip(frames + [grip])


def header_bar():
    frames = []
    for colours in (NORMAL, PRESSED, DISABLED, HOT, NORMAL):
        f = Picture(20, 20)
        f.vgradient(0, 0, 20, 20, colours[0], colours[1])
        f.rect(0, 19, 20, 20, colours[2])
        f.rect(19, 3, 20, 17, colours[2])
        frames.append(f)
    return strip(frames)


def tool_bar():
    frames = [Picture(24, 24, KEY)]
    for colours in (PRESSED, DISABLED, HOT, NORMAL):
        frames.append(box(24, 24, colours, radius=2))
    frames[2] = Picture(24, 24, KEY)
    return strip(frames)


def up_down(vertical):
    first, second = ("up", "down") if vertical else ("left", "right")
    frames = []
    for direction in (first, second):
        for colours in (NORMAL, PRESSED, DISABLED, HOT):
            f = box(16, 11, colours, radius=1) if vertical else box(11, 16, colours, radius=1)
            glyph_arrow(f, colours[3], direction, size=2)
            frames.append(f)
    return strip(frames)


def trackbar_thumb(vertical):
    frames = []
    for colours in (NORMAL, PRESSED, DISABLED, HOT, NORMAL):
        f = box(11, 20, colours, radius=2)
        f.rect(3, 5, 8, 6, colours[2])
        f.rect(3, 9, 8, 10, colours[2])
        f.rect(3, 13, 8, 14, colours[2])
        frames.append(f.turned() if vertical else f)
    return strip(frames)


PICTURES = {
    "left.bmp": lambda: strip([side_border(TITLE_ACTIVE), side_border(TITLE_INACTIVE)]),
    "right.bmp": lambda: strip([side_border(TITLE_ACTIVE).mirrored(),
                                side_border(TITLE_INACTIVE).mirrored()]),
    "top.bmp": lambda: strip([title_strip(32, TITLE_ACTIVE), title_strip(32, TITLE_INACTIVE)], True),
    "bottom.bmp": lambda: strip([bottom_border(TITLE_ACTIVE), bottom_border(TITLE_INACTIVE)], True),
    "textback.bmp": lambda: strip([text_back(TITLE_ACTIVE), text_back(TITLE_INACTIVE)], True),
    "close.bmp": lambda: title_button(glyph_x, ((232, 104, 92), (196, 43, 28), (140, 30, 20))),
    "max.bmp": lambda: title_button(glyph_max),
    "restore.bmp": lambda: title_button(glyph_restore),
    "min.bmp": lambda: title_button(glyph_min),
    "mdicontrols.bmp": mdi_controls,
    "button.bmp": push_button,
    "check.bmp": check_box,
    "radio.bmp": radio_button,
    "menubar.bmp": lambda: strip([menu_bar(((242, 246, 251), (220, 229, 241))),
                                  menu_bar(((240, 241, 243), (226, 229, 233)))], True),
    "menuitem.bmp": menu_item,
    "menuback.bmp": menu_background,
    "scrollbar.bmp": scroll_arrows,
    "hscroll.bmp": lambda: scroll_track(False),
    "vscroll.bmp": lambda: scroll_track(True),
    "hthumb.bmp": lambda: scroll_thumb(False),
    "vthumb.bmp": lambda: scroll_thumb(True),
    "tabs.bmp": tabs,
    "tabborder.bmp": tab_border,
    "progress.bmp": progress,
    "groupbox.bmp": group_box,
    "statusbar.bmp": status_edges,
    "sunkedge.bmp": sunk_edge,
    "combobutton.bmp": combo_button,
    "extraimages.bmp": extra_images,
    "header.bmp": header_bar,
    "toolbar.bmp": tool_bar,
    "updownh.bmp": lambda: up_down(False),
    "updownv.bmp": lambda: up_down(True),
    "thumbh.bmp": lambda: trackbar_thumb(False),
    "thumbv.bmp": lambda: trackbar_thumb(True),
}

INI = r"""; The console's default skin. Pictures are drawn by tools/skin-pack/draw-default-skin.py.
[Personality]
Left=left.bmp
LeftTopHeight=%(title)d
LeftBotHeight=%(border)d
LeftFrame=2
LeftStretch=1
LeftTrans=1
Right=right.bmp
RightTopHeight=%(title)d
RightBotHeight=%(border)d
RightFrame=2
RightStretch=1
RightTrans=1
Top=top.bmp
TopTopHeight=0
TopBotHeight=0
TopFrame=2
TopStretch=1
TopTrans=0
Bottom=bottom.bmp
BottomTopHeight=0
BottomBotHeight=0
BottomFrame=2
BottomStretch=1
BottomTrans=0
TextBack=textback.bmp
TXTBackleft=10
TXTBackRight=10
TextShift=26
TextShiftVert=0
TextRightClip=92
TextAlignment=0
menuBar=menubar.bmp
TileMenu=0
TileLeftMenu=1
TileRightMenu=1

[Colours]
WindowText=0,0,0
ButtonFace=232,238,245
Scrollbar=221,228,238
HilightText=255,255,255
Hilight=61,109,181
Menubar=226,233,242
Menu=248,250,253
MenuText=20,30,50
ButtonText=20,40,70
ButtonHilight=255,255,255
Buttonlight=240,244,249
ButtonShadow=143,163,192
ButtonDkShadow=80,100,130
MenuBarText=20,40,70
TitleTextActive=255,255,255
TitleTextNoActive=228,233,240

[ButtonIcon]
Action=3
Align=0
Xcoord=6
Ycoord=6
Visibility=0

[ButtonClose]
ButtonImage=close.bmp
frame=4
Action=0
Align=1
Xcoord=30
Ycoord=5
Visibility=200

[ButtonMax]
ButtonImage=max.bmp
frame=4
Action=1
Align=1
Xcoord=56
Ycoord=5
Visibility=2
Visibility1=6

[ButtonRestore]
ButtonImage=restore.bmp
frame=4
Action=1
Align=1
Xcoord=56
Ycoord=5
Visibility=1
Visibility1=6

[ButtonMin]
ButtonImage=min.bmp
frame=4
Action=2
Align=1
Xcoord=82
Ycoord=5
Visibility=8

[MDICONTROLS]
Image=mdicontrols.bmp

[Buttons]
Bitmap=button.bmp
LeftWidth=4
RightWidth=4
TopHeight=4
BottomHeight=4
Trans=1
Tile=0
CheckButton=check.bmp
RadioButton=radio.bmp
NormalColour2=20,40,70
MouseOverColour2=20,60,140
PressedColour2=10,30,60

[Progress]
Bitmap=progress.bmp
LeftWidth=3
RightWidth=3
TopHeight=3
BottomHeight=3
Trans=1

[GroupBoxEdge]
Image=groupbox.bmp
LeftWidth=3
RightWidth=3
TopHeight=3
BottomHeight=3
Trans=1

[Toolbars]
Image=toolbar.bmp
LeftWidth=4
RightWidth=4
TopHeight=4
BottomHeight=4
Trans=1

[Tabs]
Image=tabs.bmp
Border=tabborder.bmp
LeftWidth=4
RightWidth=4
TopHeight=4
BottomHeight=3
Trans=1
NormalColour2=40,60,90
MouseOverColour2=20,40,70

[StatusBarEdges]
Image=statusbar.bmp
LeftWidth=2
RightWidth=2
TopHeight=2
BottomHeight=2

[ComboButton]
Image=combobutton.bmp
LeftWidth=3
RightWidth=3
TopHeight=3
BottomHeight=3
Trans=1

[SunkEdge]
Image=sunkedge.bmp
LeftWidth=2
RightWidth=2
TopHeight=2
BottomHeight=2

[ExtraImages]
Image=extraimages.bmp
Trans=1

[Headerbar]
Image=header.bmp
LeftWidth=2
RightWidth=2
TopHeight=2
BottomHeight=2
NormalColour2=20,40,70

[MenuItem]
Image=menuitem.bmp
LeftWidth=3
RightWidth=3
TopHeight=3
BottomHeight=3
Trans=1

[MenuBackground]
Image=menuback.bmp
LeftWidth=3
RightWidth=3
TopHeight=3
BottomHeight=3

[Scrollbar]
Image=scrollbar.bmp
Trans=1

[HorzScroll]
Image=hscroll.bmp
LeftWidth=2
RightWidth=2

[VertScroll]
Image=vscroll.bmp
TopHeight=2
BottomHeight=2

[HorzScrollThumb]
Image=hthumb.bmp
FrameCount=3
LeftWidth=4
RightWidth=4
TopHeight=4
BottomHeight=4
Trans=1

[VertScrollThumb]
Image=vthumb.bmp
FrameCount=3
LeftWidth=4
RightWidth=4
TopHeight=4
BottomHeight=4
Trans=1

[Trackbar.ThumbHorz]
Image=thumbh.bmp
Trans=1

[Trackbar.ThumbVert]
Image=thumbv.bmp
Trans=1

[UpDown.Horz]
Image=updownh.bmp
LeftWidth=2
RightWidth=2
TopHeight=2
BottomHeight=2
Trans=1

[UpDown.Vert]
Image=updownv.bmp
LeftWidth=2
RightWidth=2
TopHeight=2
BottomHeight=2
Trans=1
""" % {"title": TITLE_H, "border": BORDER}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        draw().save(os.path.join(out, name))
    with open(os.path.join(out, "skin.ini"), "w", newline="\r\n") as f:
        f.write(INI)


if __name__ == "__main__":
    main()
