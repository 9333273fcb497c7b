#!/usr/bin/env python3
"""Draws the teacher console's own pictures into console/res with ImageMagick's convert.

    python3 tools/make-pictures.py [output-folder]

main-back.jpg          722 x 520  background of the main window's client area
main-title.jpg         711 x 25   title strip at the top of the main panel
teacher.ico            16 and 32  application icon, 32 bits with alpha
seat-online.bmp        32 x 32    a seat whose student is connected
seat-offline.bmp       32 x 32    a seat without a student
popup-icon.bmp         32 x 32    the picture left of a notice's text
popup-titlebar.bmp     40 x 12    grip in the middle of a notice's top strip
popup-titlebar-bg.bmp  8 x 12     tile repeated along a notice's top strip
popup-shape-bg.bmp     16 x 64    stretched over a notice's body
popup-close.bmp        9 x 9      a notice's close button

The .bmp pictures are 24-bit; those shown see-through (seats, icon, grip, close button) leave
out the colour of their bottom-left pixel, the key colour magenta, as the program draws them.
Their soft edges are blended with the colour they will stand on, so that no fringe shows.

The main window's panel sits at 6,5 of the client area; the areas below are drawn where the
panel's controls lie, so that the space around them looks intended:
  command buttons  panel 8..355 x 35..176    log box  panel 368..705 x 30..177
  seat box         panel 8..705 x 192..484   status bar along the panel's bottom
The title strip gets its text and buttons from the program: text from x 44, buttons from x 502.

The output depends only on this script and ImageMagick 6 (Debian 12); metadata is stripped,
so running it again gives the same files.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, os.pardir, "console", "res")
JPEG_QUALITY = "88"

# Panel origin inside the client area.
PX, PY = 6, 5


def convert_program():
    # Debian's real ImageMagick first: a wrapper of the same name may stand earlier in PATH.
    for candidate in ("/usr/bin/convert", shutil.which("convert")):
        if candidate and os.path.exists(candidate):
            return candidate
    sys.exit("make-pictures: ImageMagick's convert is needed (apt-get install imagemagick)")


CONVERT = convert_program()


def run(*args):
    subprocess.run([CONVERT, *args], check=True)


def rounded(size, fill, radius, out):
    """A gradient (or colour) cut to a rounded rectangle, transparent outside."""
    w, h = size
    run("-size", f"{w}x{h}", fill,
        "(", "-size", f"{w}x{h}", "xc:black", "-fill", "white",
        "-draw", f"roundrectangle 0,0 {w - 1},{h - 1} {radius},{radius}", ")",
        "-alpha", "off", "-compose", "CopyOpacity", "-composite", out)


def jpeg_args(out):
    return ["-strip", "-sampling-factor", "1x1", "-quality", JPEG_QUALITY, out]


def panel(tmp, name, left, top, right, bottom):
    """A light raised area: soft fill, a fine border and a white line just inside the top."""
    path = os.path.join(tmp, name + ".png")
    w, h = right - left + 1, bottom - top + 1
    rounded((w, h), "gradient:#f4f7fb-#e8eef5", 5, path)
    run(path, "-fill", "none", "-stroke", "#afc0d4", "-strokewidth", "1",
        "-draw", f"roundrectangle 0.5,0.5 {w - 1.5},{h - 1.5} 5,5",
        "-stroke", "#ffffff", "-draw", f"line 5,1.5 {w - 6},1.5", path)
    return [path, "-geometry", f"+{left}+{top}", "-composite"]


def background(tmp, out):
    inner = os.path.join(tmp, "inner.png")
    inner_w, inner_h = 710, 513
    rounded((inner_w, inner_h), "gradient:#d9e2ed-#c6d2e0", 7, inner)
    run(inner, "-fill", "none", "-stroke", "#98abc3", "-strokewidth", "1",
        "-draw", f"roundrectangle 0.5,0.5 {inner_w - 1.5},{inner_h - 1.5} 7,7", inner)

    status = os.path.join(tmp, "status.png")
    run("-size", f"{inner_w - 4}x20", "gradient:#c9d4e1-#b7c5d6",
        "-fill", "#a3b4c9", "-draw", f"line 0,0 {inner_w - 5},0", status)

    run("-size", "722x520", "gradient:#e8eef5-#d3dde9",
        inner, "-geometry", f"+{PX}+{PY}", "-composite",
        # Buttons and log share one raised band; a faint etched line parts them.
        *panel(tmp, "commands", PX + 3, PY + 27, PX + 707, PY + 183),
        "-stroke", "#c9d5e3", "-draw", f"line {PX + 362},{PY + 36} {PX + 362},{PY + 175}",
        "-stroke", "#ffffff", "-draw", f"line {PX + 363},{PY + 36} {PX + 363},{PY + 175}",
        *panel(tmp, "seats", PX + 3, PY + 188, PX + 707, PY + 488),
        status, "-geometry", f"+{PX + 2}+{PY + 491}", "-composite",
        # The window has no frame of its own: a fine edge keeps it apart from the desktop.
        "-fill", "none", "-stroke", "#6f88a8", "-strokewidth", "1",
        "-draw", "rectangle 0,0 721,519",
        *jpeg_args(out))


def title(tmp, out):
    w, h = 711, 25
    upper = os.path.join(tmp, "title-upper.png")
    run("-size", f"{w}x12", "gradient:#3d77c0-#2b62a8", upper)
    logo = os.path.join(tmp, "logo.png")
    # A small monitor with a lectern line beneath: the teacher's screen reaching the class.
    run("-size", "28x25", "xc:none",
        "-fill", "#ffffff30", "-stroke", "#ffffff70", "-strokewidth", "1",
        "-draw", "roundrectangle 2.5,2.5 25.5,22.5 4,4",
        "-fill", "#ffffffd8", "-stroke", "none",
        "-draw", "roundrectangle 7,6 21,15 1.5,1.5",
        "-fill", "#2b62a8", "-draw", "rectangle 9,8 19,13",
        "-fill", "#ffffffd8", "-draw", "rectangle 13,15 15,18",
        "-draw", "roundrectangle 9,18 19,19.5 1,1",
        logo)
    run("-size", f"{w}x{h}", "gradient:#245696-#173f73",
        upper, "-geometry", "+0+0", "-composite",
        "-stroke", "#6b9ad6", "-draw", f"line 0,0 {w - 1},0",
        "-stroke", "#102f57", "-draw", f"line 0,{h - 1} {w - 1},{h - 1}",
        logo, "-geometry", "+8+0", "-composite",
        # Etched divider before the text buttons on the right.
        "-stroke", "#143865", "-draw", "line 494,4 494,20",
        "-stroke", "#4f82c2", "-draw", "line 495,4 495,20",
        *jpeg_args(out))


def icon_frame(size, tmp):
    """A blue tile with a white monitor; the large image adds a figure and lines on the screen.
    Each size is drawn on its own pixel grid, since a scaled-down drawing goes soft."""
    path = os.path.join(tmp, f"icon{size}.png")
    back = os.path.join(tmp, f"icon{size}-back.png")
    if size >= 32:
        rounded((size, size), "gradient:#4a88d4-#1c4d8c", 5, back)
        run(back,
            "-fill", "none", "-stroke", "#0f3566", "-strokewidth", "1",
            "-draw", "roundrectangle 0.5,0.5 30.5,30.5 5,5",
            "-stroke", "none", "-fill", "#ffffff",
            "-draw", "roundrectangle 5,6 26.5,21 1.5,1.5",
            "-fill", "#cfe2f8", "-draw", "rectangle 7.5,8.5 24,18.5",
            "-fill", "#ffffff", "-draw", "rectangle 14,21 17.5,24",
            "-draw", "roundrectangle 9,24 22.5,26 1,1",
            "-fill", "#1f5aa6", "-draw", "circle 12.5,12 12.5,14",
            "-draw", "roundrectangle 9,15 16,18.5 2,2",
            "-fill", "#7aa7dc", "-draw", "rectangle 18,10.5 22,11.5",
            "-draw", "rectangle 18,13.5 22,14.5",
            path)
    else:
        rounded((size, size), "gradient:#4a88d4-#1c4d8c", 3, back)
        run(back, "+antialias", "-stroke", "none",
            "-fill", "#ffffff", "-draw", "rectangle 2,3 13,10",
            "-fill", "#cfe2f8", "-draw", "rectangle 3,4 12,9",
            "-fill", "#ffffff", "-draw", "rectangle 7,11 8,11",
            "-draw", "rectangle 4,12 11,12",
            path)
    return path


KEY = "#ff00ff"
SEAT_GROUND = "#f0f0f0"    # the seat panel (the platform's button face)
NOTICE_GROUND = "#f4f8fd"  # the upper part of a notice's body


def bmp_args(out):
    return ["-type", "TrueColor", f"BMP3:{out}"]


def keyed(tmp, drawing, ground, out):
    """A picture with alpha as a 24-bit bitmap: transparent pixels take the key colour, the
    others are blended with the ground they will be seen on."""
    flat = os.path.join(tmp, "keyed-flat.png")
    mask = os.path.join(tmp, "keyed-mask.png")
    run(drawing, "-background", ground, "-flatten", flat)
    run(drawing, "-alpha", "extract", "-threshold", "0", mask)
    size = subprocess.run([CONVERT, drawing, "-format", "%wx%h", "info:"], check=True,
                          capture_output=True, text=True).stdout.strip()
    run("-size", size, f"xc:{KEY}", flat, mask, "-composite", *bmp_args(out))


def monitor(tmp, name, frame, screen, extra):
    """A 32 x 32 monitor on its stand; `extra` draws on the screen."""
    path = os.path.join(tmp, name + ".png")
    run("-size", "32x32", "xc:none",
        "-fill", frame, "-stroke", "none",
        "-draw", "roundrectangle 2,3 29.5,22.5 3,3",
        "-fill", screen, "-draw", "rectangle 5,6 26.5,19.5",
        *extra,
        "-fill", frame, "-draw", "rectangle 14,22.5 17.5,25.5",
        "-draw", "roundrectangle 8,25.5 23.5,28 1.5,1.5",
        path)
    return path


def seats(tmp, out_dir):
    # Connected: a lit screen with the student on it and a green light on the frame.
    online = monitor(tmp, "seat-online", "#2f6fbf", "#6fb8f5", [
        "-fill", "#ffffff", "-draw", "circle 15.75,10.5 15.75,13",
        "-draw", "roundrectangle 11,14 20.5,19.5 3,3",
        "-fill", "#3cc24a", "-stroke", "#1e7a2a", "-strokewidth", "0.6",
        "-draw", "circle 26,21 26,22.6", "-stroke", "none",
    ])
    keyed(tmp, online, SEAT_GROUND, os.path.join(out_dir, "seat-online.bmp"))
    # Empty: a dark screen with a faint reflection.
    offline = monitor(tmp, "seat-offline", "#8d939c", "#4a5260", [
        "-fill", "#5d6675", "-draw", "polygon 5,6 14,6 5,14",
    ])
    keyed(tmp, offline, SEAT_GROUND, os.path.join(out_dir, "seat-offline.bmp"))


def notice(tmp, out_dir):
    run("-size", "8x12", "gradient:#6fa2e8-#3a70c2", *bmp_args(os.path.join(out_dir, "popup-titlebar-bg.bmp")))
    run("-size", "16x64", "gradient:#ffffff-#dfe9f7", *bmp_args(os.path.join(out_dir, "popup-shape-bg.bmp")))

    # Two rows of raised dots: the place to take hold of the notice.
    grip = os.path.join(tmp, "grip.png")
    dots = []
    for y in (4, 7):
        for x in range(11, 30, 4):
            dots += ["-fill", "#2d5da3", "-draw", f"rectangle {x + 1},{y + 1} {x + 2},{y + 2}",
                     "-fill", "#eef4ff", "-draw", f"rectangle {x},{y} {x + 1},{y + 1}"]
    run("-size", "40x12", "xc:none", "+antialias", *dots, grip)
    keyed(tmp, grip, "#5288d6", os.path.join(out_dir, "popup-titlebar.bmp"))

    # A speech bubble with three dots: someone has something to say.
    bubble = os.path.join(tmp, "bubble.png")
    run("-size", "32x32", "xc:none",
        "-fill", "#3f7fd0", "-stroke", "#2a5c9e", "-strokewidth", "1",
        "-draw", "roundrectangle 2.5,3.5 29.5,21.5 6,6",
        "-stroke", "none", "-draw", "polygon 8,20 8,28 15,20.5",
        "-stroke", "#2a5c9e", "-draw", "line 8,21.5 8,28", "-draw", "line 8,28 14.5,21.5",
        "-stroke", "none", "-fill", "#ffffff",
        "-draw", "circle 10,12.5 10,14.5", "-draw", "circle 16,12.5 16,14.5",
        "-draw", "circle 22,12.5 22,14.5",
        bubble)
    keyed(tmp, bubble, NOTICE_GROUND, os.path.join(out_dir, "popup-icon.bmp"))

    cross = os.path.join(tmp, "cross.png")
    # Pixel-sharp strokes two pixels wide: at this size a smoothed cross is a blot. The notice
    # puts the button's right edge on the outline of its body: the cross keeps clear of it.
    run("-size", "9x9", "xc:none", "+antialias", "-stroke", "#2d5592", "-strokewidth", "1",
        "-draw", "line 0,1 6,7", "-draw", "line 1,1 6,6",
        "-draw", "line 6,1 0,7", "-draw", "line 5,1 0,6", cross)
    keyed(tmp, cross, NOTICE_GROUND, os.path.join(out_dir, "popup-close.bmp"))


def icon(tmp, out):
    frames = [icon_frame(16, tmp), icon_frame(32, tmp)]
    run(*frames, "-strip", out)


def main():
    out_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT)
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        background(tmp, os.path.join(out_dir, "main-back.jpg"))
        title(tmp, os.path.join(out_dir, "main-title.jpg"))
        icon(tmp, os.path.join(out_dir, "teacher.ico"))
        seats(tmp, out_dir)
        notice(tmp, out_dir)
    print(f"make-pictures: written to {out_dir}")


if __name__ == "__main__":
    main()
