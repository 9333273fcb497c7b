"""Start-up time of the console beside a minimal Win32 window, under the same Wine.

Runs inside scripts/sandbox.sh (the console broadcasts from its first seconds). Both programs
put a 722 x 520 window in the middle of the screen. A run is timed from the start of `wine` to
the first and to the last drawing into that part of the screen, as the X server reports it
(the DAMAGE extension: nothing is polled, so the timing does not slow what it times); the run
ends when nothing has been drawn there for a while. Rounds alternate the two programs so that
the load of the machine falls on both alike.

usage: bench-startup.py MINIMAL_EXE PROGRAM_DIR [ROUNDS]
"""
import ctypes
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 722, 520
# How long nothing may be drawn before a window counts as complete, and the longest run.
SETTLE = 0.8
LIMIT = 20.0
DAMAGE_REPORT_RAW_RECTANGLES = 0


class DamageEvent(ctypes.Structure):
    """XDamageNotifyEvent, then room for the rest of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("rest", ctypes.c_char * 192)]


class ScreenDrawing:
    """Tells when something is drawn into the middle of the screen, where both windows go."""

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        damage = ctypes.CDLL("libXdamage.so.1")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XDefaultScreen", "XConnectionNumber", "XPending", "XFlush"):
            getattr(x, name).argtypes = [ctypes.c_void_p]
        x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("bench-startup: cannot open the display")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(self.display, ctypes.byref(event_base),
                                            ctypes.byref(error_base)):
            sys.exit("bench-startup: the X server has no DAMAGE extension")
        self.damage_event = event_base.value
        root = x.XDefaultRootWindow(self.display)
        damage.XDamageCreate(self.display, root, DAMAGE_REPORT_RAW_RECTANGLES)
        x.XFlush(self.display)
        n = x.XDefaultScreen(self.display)
        self.left = (x.XDisplayWidth(self.display, n) - WIDTH) // 2
        self.top = (x.XDisplayHeight(self.display, n) - HEIGHT) // 2
        self.fd = x.XConnectionNumber(self.display)
        self.event = DamageEvent()

    def _in_window(self):
        e = self.event
        return (e.x < self.left + WIDTH and e.x + e.width > self.left and
                e.y < self.top + HEIGHT and e.y + e.height > self.top)

    def wait(self, timeout):
        """Waits up to `timeout` seconds; True when something was drawn in the window's place."""
        deadline = time.monotonic() + timeout
        while True:
            drawn = False
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, ctypes.byref(self.event))
                drawn |= self.event.type == self.damage_event and self._in_window()
            if drawn:
                return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([self.fd], [], [], left)

    def wait_still(self, quiet):
        while self.wait(quiet):
            pass


def time_start(screen, exe, cwd):
    """Seconds from the start of `wine` to the first and to the last drawing of its window."""
    screen.wait_still(0.3)
    t0 = time.monotonic()
    proc = subprocess.Popen(["wine", exe], cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not screen.wait(LIMIT):
            sys.exit(f"bench-startup: {exe} drew no window within {LIMIT:g} s")
        first = last = time.monotonic()
        while screen.wait(SETTLE):
            last = time.monotonic()
        return first - t0, last - t0
    finally:
        proc.terminate()
        proc.wait(30)


def ms(seconds):
    return f"{seconds * 1000:4.0f} ms"


def main():
    minimal, program_dir = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    # The pointer over a window would add its hover look to the picture.
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    screen = ScreenDrawing()
    with tempfile.TemporaryDirectory(prefix="bench-startup.") as work:
        folder = os.path.join(work, "program")
        shutil.copytree(program_dir, folder)
        shutil.copy(minimal, folder)
        programs = {"minimal window": os.path.basename(minimal), "console": "teacher.exe"}
        # The first start of each fills caches and writes the console's settings: not counted.
        for exe in programs.values():
            time_start(screen, exe, folder)
        times = {name: [] for name in programs}
        for _ in range(rounds):
            for name, exe in programs.items():
                times[name].append(time_start(screen, exe, folder))

    print(f"start-up under Wine, {rounds} runs each, from the start of `wine` to its window "
          f"(load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores):")
    for name, runs in times.items():
        print(f"  {name:15s} median: first drawn {ms(statistics.median(t[0] for t in runs))}, "
              f"complete {ms(statistics.median(t[1] for t in runs))};   "
              f"fastest run: complete {ms(min(t[1] for t in runs))}")
    # Other work on the machine slows the console, which waits on the wineserver and the X
    # server far more often, more than the reference: the fastest runs show it undisturbed.
    for label, pick in (("medians", statistics.median), ("fastest runs", min)):
        ours, ref = (pick(t[1] for t in times[name]) for name in ("console", "minimal window"))
        print(f"ratio console / minimal window, {label}: {ours / ref:.2f}")


if __name__ == "__main__":
    main()
