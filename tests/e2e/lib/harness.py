"""What the end-to-end tests use to run the programs under Wine and to act as their user."""
import json
import os
import selectors
import shutil
import subprocess
import threading
import time
from pathlib import Path

import pytest

# The prefix's own background programs; any other process still alive after a test is a leftover.
WINE_OWN_PROCESSES = {
    "services.exe", "winedevice.exe", "plugplay.exe", "svchost.exe", "explorer.exe",
    "rpcss.exe", "conhost.exe", "winprobe.exe",
}


def wait_for(predicate, timeout=10.0, interval=0.1, what=None):
    """Polls `predicate` until it returns something true, and returns that.

    Raises TimeoutError (naming `what`, or the predicate) when `timeout` seconds pass first.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"waited {timeout:g} s for {what or predicate.__name__}")
        time.sleep(interval)


def run_to_exit(cmd, timeout):
    """Runs `cmd` and returns (exit code, stdout, stderr) once it has ended.

    Unlike subprocess.run this does not wait for the end of its output streams: now and then
    some other Wine process holds them open long after the program has ended. Whatever the
    program wrote is in the pipes when it ends, so what is readable then is all of it.
    """
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    data = {proc.stdout: bytearray(), proc.stderr: bytearray()}
    deadline = time.monotonic() + timeout
    with selectors.DefaultSelector() as sel:
        for stream in data:
            os.set_blocking(stream.fileno(), False)
            sel.register(stream, selectors.EVENT_READ)
        while sel.get_map():
            ended = proc.poll() is not None
            ready = sel.select(0.05)
            for key, _ in ready:
                chunk = key.fileobj.read()
                if chunk:
                    data[key.fileobj] += chunk
                elif chunk == b"":
                    sel.unregister(key.fileobj)
            if ended and not ready:
                break
            if time.monotonic() > deadline:
                proc.kill()
                proc.wait()
                raise TimeoutError(f"{' '.join(map(str, cmd))} still runs after {timeout:g} s")
    proc.wait()
    proc.stdout.close()
    proc.stderr.close()
    return proc.returncode, bytes(data[proc.stdout]), bytes(data[proc.stderr])


def built_program(repo, name):
    """A test program of the build's; the test fails when it has not been built."""
    exe = repo / "build" / "tests" / "e2e" / name
    if not exe.is_file():
        pytest.fail(f"{exe} is missing: build first")
    return exe


def winpath(path):
    """The Windows name of a Unix path: Wine maps / to drive Z:."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def _hwnd(window):
    return window["hwnd"] if isinstance(window, dict) else int(window)


class ProbeError(RuntimeError):
    pass


class Probe:
    """winprobe.exe run under Wine: window lists as dicts, and window messages.

    A window dict has hwnd, parent, owner, class, text, id, rect [l, t, r, b] on the screen,
    client [w, h], visible, enabled, style, exstyle, pid (Windows process id) and tid.
    """

    def __init__(self, exe, wine="wine"):
        self.exe = Path(exe)
        self.wine = wine

    def command(self, *args):
        return [self.wine, str(self.exe), *map(str, args)]

    def call(self, *args, timeout=30, check=True):
        code, out, err = run_to_exit(self.command(*args), timeout)
        if check and code != 0:
            raise ProbeError(f"winprobe {' '.join(map(str, args))}: exit {code}: "
                             f"{err.decode('utf-8', 'replace').strip()}")
        return [json.loads(line) for line in out.decode("utf-8").splitlines()
                if line.startswith("{")]

    @staticmethod
    def _filter(pid, title, cls, visible):
        args = ["--visible"] if visible else []
        for opt, value in (("--pid", pid), ("--title", title), ("--class", cls)):
            if value is not None:
                args += [opt, value]
        return args

    def windows(self, pid=None, title=None, cls=None, visible=False):
        """The top-level windows of process `pid`, of exact caption `title`, of window class
        `cls` and, if asked, visible (all given must match), each followed by all its
        descendants."""
        return self.call("list", *self._filter(pid, title, cls, visible))

    def find(self, pid=None, title=None, *, cls=None, text=None, id=None, top_cls=None,
             visible=None):
        """The first window under the top-level windows that `pid`, `title` and `top_cls`
        select whose class, text, control id and visibility match those given; or None."""
        want = {"class": cls, "text": text, "id": id, "visible": visible}
        want = {k: v for k, v in want.items() if v is not None}
        for w in self.windows(pid, title, top_cls):
            if all(w[k] == v for k, v in want.items()):
                return w
        return None

    def wait_window(self, pid=None, title=None, cls=None, visible=True, timeout=10.0):
        """Waits for a top-level window that matches all that is given, and returns it.

        Visible by default: a program has hidden top-level windows too (its IME window, for
        one), made before the one that shows."""
        found = self.call("wait", *self._filter(pid, title, cls, visible),
                          "--timeout", int(timeout * 1000), timeout=timeout + 30, check=False)
        if not found:
            raise TimeoutError(f"no window pid={pid} title={title!r} class={cls!r} "
                               f"within {timeout:g} s")
        return found[0]

    def tray(self):
        """The notification area: Wine's hidden Shell_TrayWnd and, without a desktop panel
        (as on Xvfb), its "Wine System Tray" window whose children, of class
        __winex11_tray_icon, are the icons. A click posted to an icon (lclick, rclick) reaches
        the owner as its callback message."""
        return self.call("tray")

    def ps(self):
        """Processes of the prefix: pid, ppid, exe, threads."""
        return self.call("ps")

    def kill(self, pid, code=1):
        """TerminateProcess; False when there was no such process."""
        return run_to_exit(self.command("kill", pid, code), 30)[0] == 0

    def click(self, window):
        """BM_CLICK, posted: a click that opens a modal dialog must not block the probe."""
        self.call("click", _hwnd(window))

    def close(self, window):
        self.call("close", _hwnd(window))

    def lclick(self, window, x, y):
        """Left press and release at client coordinates (for controls the parent paints)."""
        self.call("lclick", _hwnd(window), x, y)

    def rclick(self, window, x, y):
        self.call("rclick", _hwnd(window), x, y)

    def post(self, window, msg, wparam=0, lparam=0):
        self.call("post", _hwnd(window), msg, wparam, lparam)

    def send(self, window, msg, wparam=0, lparam=0):
        """SendMessage (5 s at most); returns the result."""
        return self.call("send", _hwnd(window), msg, wparam, lparam)[0]["result"]

    def settext(self, window, text):
        return self.call("settext", _hwnd(window), text)[0]["result"]


class WinProcess:
    """A program started under Wine through `winprobe run`."""

    def __init__(self, popen, name):
        self.popen = popen
        self.name = name
        self.pid = None
        self.exit_code = None
        self.output = []
        self.errors = []
        self._pid_known = threading.Event()
        threading.Thread(target=self._read_output, daemon=True).start()
        threading.Thread(target=self._read_errors, daemon=True).start()

    def _read_output(self):
        for raw in self.popen.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            try:
                msg = json.loads(line) if line.startswith("{") else None
            except ValueError:
                msg = None
            if isinstance(msg, dict) and self.pid is None and "pid" in msg:
                self.pid = msg["pid"]
                self._pid_known.set()
            elif isinstance(msg, dict) and set(msg) == {"exit"}:
                self.exit_code = msg["exit"]
            else:
                self.output.append(line)
        self._pid_known.set()

    def _read_errors(self):
        for raw in self.popen.stderr:
            self.errors.append(raw.decode("utf-8", "replace").rstrip("\r\n"))

    def wait_started(self, timeout=30):
        self._pid_known.wait(timeout)
        if self.pid is None:
            self.popen.kill()
            raise RuntimeError(f"{self.name} did not start: {' / '.join(self.errors)}")

    @property
    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout=30):
        """Waits for the program's end and returns its exit code (all 32 bits)."""
        try:
            self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{self.name} still runs after {timeout:g} s") from None
        # The launcher prints the code just before it ends.
        wait_for(lambda: self.exit_code is not None, 5, what=f"the exit code of {self.name}")
        return self.exit_code


class Wine:
    """Starts programs under Wine and ends whatever is still running at `close`."""

    def __init__(self, probe):
        self.probe = probe
        self.started = []

    def start(self, exe, *args, cwd=None, env=None):
        """Starts `exe` (a Unix path, or a Windows one such as C:\\windows\\notepad.exe) with
        `args`, in `cwd` (default: the program's folder), and returns once its pid is known."""
        exe_name = exe if ":" in str(exe) else winpath(exe)
        cwd_args = [] if cwd is None else ["--cwd", winpath(cwd)]
        cmd = self.probe.command("run", *cwd_args, exe_name, *args)
        full_env = None if env is None else {**os.environ, **env}
        popen = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, env=full_env)
        proc = WinProcess(popen, Path(str(exe).replace("\\", "/")).name)
        self.started.append(proc)
        proc.wait_started()
        return proc

    def stop(self, proc):
        if proc.running:
            self.probe.kill(proc.pid)
            try:
                proc.popen.wait(10)
            except subprocess.TimeoutExpired:
                proc.popen.kill()
                proc.popen.wait()

    def leftovers(self):
        return [p for p in self.probe.ps() if p["exe"].lower() not in WINE_OWN_PROCESSES]

    def close(self):
        """Ends the programs this test started, then any others they started in turn."""
        for proc in self.started:
            self.stop(proc)
        self.started.clear()
        for p in self.leftovers():
            self.probe.kill(p["pid"])


def screenshot(path):
    """Saves the whole screen of $DISPLAY as PNG to `path` and returns the path."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["import", "-window", "root", str(path)], check=True, timeout=30,
                   stdin=subprocess.DEVNULL)
    return path


def pixel(png, x, y):
    """The (r, g, b) of one pixel of a picture file."""
    out = subprocess.run(
        ["convert", str(png), "-crop", f"1x1+{x}+{y}", "-depth", "8", "-format",
         "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:"],
        capture_output=True, text=True, check=True, timeout=30).stdout
    return tuple(int(v) for v in out.split())


def copy_program(dist, target):
    """A private copy of the program folder, so that each test has its own files. What the
    programs write there when they run (settings, markers, logs) stays behind: a test starts
    from the folder as it is delivered."""
    shutil.copytree(dist, target, symlinks=True, ignore=shutil.ignore_patterns(
        "config.cfg", "config.tmp", "config2.tmp", "iplist.tmp", "upgrade.tmp", "noscreen.tmp",
        "autoupdate.ini", "*.log"))
    return Path(target)
