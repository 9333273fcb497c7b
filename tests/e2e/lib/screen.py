"""The mouse and keyboard of the X display, and waiting for what the screen shows."""
import subprocess
import time

from lib.harness import pixel


def mouse(*args):
    """An xdotool command (mouse or key); the pointer's move has happened when it returns."""
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=30)
    time.sleep(0.2)


def away():
    """The mouse where no window of the tests lies."""
    mouse("mousemove", 1020, 760)


def click_at(x, y):
    """A left click at a point of the screen; the mouse leaves afterwards."""
    mouse("mousemove", x, y)
    mouse("click", 1)
    away()


def centre(window):
    left, top, right, bottom = window["rect"]
    return (left + right) // 2, (top + bottom) // 2


def shot_until(screenshot, name, check, timeout=10):
    """A screenshot once check(png) holds (the last one otherwise, for the assertion)."""
    end = time.monotonic() + timeout
    while True:
        png = screenshot(name)
        if check(png) or time.monotonic() > end:
            return png
        time.sleep(0.3)


def wait_pixel(screenshot, name, x, y, expected, timeout=8):
    """The pixel once it shows one of the expected colours (or what it shows at the end)."""
    expected = expected if isinstance(expected, (list, set)) else [expected]
    return pixel(shot_until(screenshot, name, lambda png: pixel(png, x, y) in expected, timeout), x, y)


def region(png, left, top, width, height):
    """[((x, y), (r, g, b))] of every pixel of a rectangle of the picture, x and y within it."""
    out = subprocess.run(
        ["convert", str(png), "-crop", f"{width}x{height}+{left}+{top}", "-depth", "8", "txt:-"],
        capture_output=True, text=True, check=True, timeout=30).stdout
    pixels = []
    for line in out.splitlines()[1:]:
        at, _, colour = line.partition(": ")
        x, y = (int(v) for v in at.split(","))
        pixels.append(((x, y), tuple(int(float(v)) for v in colour.split("(")[1].split(")")[0].split(",")[:3])))
    return pixels
