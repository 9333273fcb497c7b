"""The figures of scripts/bench-skin-windows.sh; run inside the sandbox."""
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))
from lib import harness  # noqa: E402

ROUNDS = 5
START_LIMIT = 1.3


def skinhost_figures(mode="--bench", exe=REPO / "build" / "tests" / "e2e" / "skinhost.exe"):
    skin = REPO / "dist" / "skins" / "mxskin20.skn"
    code, out, err = harness.run_to_exit(["wine", str(exe), mode, harness.winpath(skin)], 900)
    text = out.decode("utf-8", "replace")
    if code != 0:
        sys.exit(f"skinhost {mode} failed ({code}): {text} {err.decode('utf-8', 'replace')}")
    return dict(line.split() for line in text.splitlines() if len(line.split()) == 2)


def print_counts(f):
    print(f"  GetGuiResources GDI   before {f['guiresources_gdi_before']:>6}  after {f['guiresources_gdi_after']:>6}"
          "  (not implemented under Wine: 0)")
    print(f"  GetGuiResources USER  before {f['guiresources_user_before']:>6}  after {f['guiresources_user_after']:>6}")
    print(f"  GDI handle table      before {f['gdi_table_before']:>6}  after {f['gdi_table_after']:>6}")
    print(f"  windows of the thread before {f['windows_before']:>6}  after {f['windows_after']:>6}")


def scroll_part():
    f = skinhost_figures("--bench-scroll")
    print(f"thumb of a scroll box of 200 seats dragged {f['drag_steps']} steps, end to end and back"
          f" (positions {f['position_lowest']}..{f['position_highest']} of {f['position_last_possible']}):")
    print_counts(f)
    ours, native = float(f["drag_ms_per_position"]), float(f["native_ms_per_position"])
    print(f"time per step: {float(f['drag_ms_per_step']):.2f} ms; per position scrolled {ours:.2f} ms"
          f"  (the same {f['scroll_positions']} positions scrolled natively: {native:.2f} ms,"
          f" ratio {ours / native:.2f})")


def dialog_figures():
    """The console's dialogs write their files beside the program: it runs from a folder of its own."""
    work = Path(tempfile.mkdtemp(prefix="bench-skin-dialogs."))
    try:
        exe = work / "skinhost.exe"
        shutil.copy(REPO / "build" / "tests" / "e2e" / "skinhost.exe", exe)
        return skinhost_figures("--bench-dialogs", exe)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def start_time(wine, probe, folder):
    """Seconds from starting the console until its main window shows."""
    began = time.monotonic()
    proc = wine.start(folder / "teacher.exe")
    probe.wait_window(pid=proc.pid, title="教师端", cls="TForm1", timeout=60)
    took = time.monotonic() - began
    wine.stop(proc)
    return took


def start_up(probe):
    work = Path(tempfile.mkdtemp(prefix="bench-skin-windows."))
    try:
        skinned = harness.copy_program(REPO / "dist", work / "skinned")
        plain = harness.copy_program(REPO / "dist", work / "plain")
        (plain / "skins" / "mxskin20.skn").unlink()
        wine = harness.Wine(probe)
        times = {"skinned": [], "plain": []}
        for _ in range(ROUNDS):
            times["plain"].append(start_time(wine, probe, plain))
            times["skinned"].append(start_time(wine, probe, skinned))
        wine.close()
        return {k: statistics.median(v) for k, v in times.items()}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    probe = harness.Probe(REPO / "build" / "tests" / "e2e" / "winprobe.exe")
    f = skinhost_figures()
    print("500 skinned dialogs opened and closed, 200 skin switches off and on:")
    print_counts(f)
    skin_ms, native_ms = float(f["skin_window_ms"]), float(f["native_show_window_ms"])
    print(f"time to skin a window: {skin_ms:.2f} ms  (showing one natively: {native_ms:.2f} ms,"
          f" ratio {skin_ms / native_ms:.2f})")
    paint, native_paint = float(f["paint_frame_1000_ms"]), float(f["native_paint_frame_1000_ms"])
    print(f"frame painted 1,000 times: {paint:.1f} ms  (native frame: {native_paint:.1f} ms,"
          f" ratio {paint / native_paint:.2f})")
    d = dialog_figures()
    print("settings dialog and file-send window, each opened skinned and closed 300 times:")
    print(f"  GDI handle table      before {d['dialogs_gdi_table_before']:>6}  after {d['dialogs_gdi_table_after']:>6}")
    print(f"  windows of the thread before {d['dialogs_windows_before']:>6}  after {d['dialogs_windows_after']:>6}")
    scroll_part()
    s = start_up(probe)
    ratio = s["skinned"] / s["plain"]
    print(f"console start-up, median of {ROUNDS}: with the skin {s['skinned']:.2f} s, without {s['plain']:.2f} s,"
          f" ratio {ratio:.2f} (target <= {START_LIMIT})")


if __name__ == "__main__":
    main()
