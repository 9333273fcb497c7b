"""The world around the updater in its end-to-end tests: its program folder, update servers in
the classroom namespace, the product's programs played by recorders, and a person who reads
and answers its message boxes and drives its wizard through window messages."""
import datetime
import os
import shutil
import socket
import subprocess
import sys
import time
from pathlib import Path

from lib import harness

PORT = 8080
HERE = Path(__file__).resolve().parent
HOLDING_SERVER = HERE / "updater_server.py"

IDOK, IDYES, IDNO = 1, 6, 7
LVM_GETITEMCOUNT = 0x1004
LVM_GETITEMSTATE = 0x102C
LVIS_STATEIMAGEMASK = 0xF000

LOCAL_TIME = datetime.datetime(2024, 1, 1, 12, 0, 0)
NEWER = "2024-06-01 08:00:00"
SAME = LOCAL_TIME.strftime("%Y-%m-%d %H:%M:%S")


def stamp(moment):
    return moment.strftime("%Y-%m-%d %H:%M:%S")


class UpdateServer:
    """An HTTP/1.0 server at ADDRESS:8080 in the classroom namespace serving `root`; with
    `holding`, files that have a FILE.hold beside them are held after their first part."""

    def __init__(self, classroom, address, root, holding=False):
        self.address = address
        self.root = Path(root)
        self.root.mkdir(parents=True, exist_ok=True)
        self.log = self.root.parent / f"server-{address}.log"
        if holding:
            cmd = [sys.executable, HOLDING_SERVER, self.root, address, PORT]
        else:
            cmd = [sys.executable, "-m", "http.server", "--bind", address, "--directory", self.root, PORT]
        with open(self.log, "wb") as log:
            self.proc = classroom.start(cmd, stdout=subprocess.DEVNULL, stderr=log)
        harness.wait_for(self._accepts, 10, what=f"the HTTP server at {address}")

    @property
    def base(self):
        return f"http://{self.address}:{PORT}/"

    def _accepts(self):
        try:
            with socket.create_connection((self.address, PORT), timeout=1):
                return True
        except OSError:
            return False

    def put(self, name, content):
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content if isinstance(content, bytes) else content.encode("gbk"))
        return path

    def manifest(self, name, files):
        """The update list NAME: one section per (file name, datetime)."""
        text = "".join(f"[{file}]\r\ndatetime={date}\r\n" for file, date in files)
        return self.put(name, text)

    def requests(self):
        """The paths asked for, in order (python's http.server logs every request)."""
        paths = []
        for line in self.log.read_text(errors="replace").splitlines():
            if '"GET ' in line:
                paths.append(line.split('"GET ', 1)[1].split(" ", 1)[0])
        return paths

    def hold(self, name):
        return self.put(name + ".hold", b"")

    def release(self, name):
        (self.root / (name + ".hold")).unlink(missing_ok=True)


class UpdaterWorld:
    """A program folder with update.exe and the product's programs (recorders, never the real
    console), and the person at the screen."""

    def __init__(self, program_dir, repo, probe, wine, classroom, tmp_path):
        self.dir = Path(program_dir)
        self.probe = probe
        self.wine = wine
        self.classroom = classroom
        self.tmp = Path(tmp_path)
        self.recorder = repo / "build" / "tests" / "recorder.exe"
        if not self.recorder.is_file():
            raise FileNotFoundError(f"{self.recorder} is missing: build first")
        # The console itself must never run here: its file is a recorder too.
        for name in ("student.exe", "teacher.exe", "Vuzaz.exe"):
            self.double(self.dir / name)
        self.double(self.dir / "update" / "update2.exe")
        self.servers = {}
        self.proc = None

    def double(self, path):
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(self.recorder, path)
        return path

    def server(self, address, holding=False):
        s = UpdateServer(self.classroom, address, self.tmp / f"www-{address}", holding)
        self.servers[address] = s
        return s

    def update_ini(self, servers, subsys="teacher"):
        lines = ["[update]", f"SubSys={subsys}", "[server]", *servers]
        (self.dir / "update.ini").write_bytes(("\r\n".join(lines) + "\r\n").encode("gbk"))

    def schedule(self, last_update, frequency="15"):
        text = f"LastUpdate={stamp(last_update)}\r\nFrequency={frequency}\r\n".encode()
        (self.dir / "autoupdate.ini").write_bytes(text)
        return text

    def local_file(self, name, moment=LOCAL_TIME):
        path = self.dir / name
        path.write_bytes(b"local " + name.encode())
        t = time.mktime(moment.timetuple())
        os.utime(path, (t, t))
        return path

    def start(self):
        self.proc = self.wine.start(self.dir / "update.exe")
        return self.proc

    def start_out_of_date(self, address):
        """Starts the updater with its check due and one server whose list holds a file newer
        than the local one: it asks whether to update."""
        server = self.server(address)
        self.update_ini([f"主服务器={server.base}"])
        self.schedule(datetime.datetime.now() - datetime.timedelta(days=20))
        self.local_file("notes_a.txt")
        server.manifest("teacher.ini", [("notes_a.txt", NEWER)])
        return self.start()

    def run_silently(self, timeout=30):
        """Starts the updater and waits for its end, noting whether it ever showed a window."""
        proc = self.start()
        shown = []
        deadline = time.monotonic() + timeout
        while proc.running and time.monotonic() < deadline:
            shown += self.probe.windows(pid=proc.pid, visible=True)
            time.sleep(0.2)
        return proc.wait(5), shown

    # ------------------------------------------------------------------ the person

    def message_box(self, timeout=20):
        """The updater's message box: (caption, text, window)."""
        box = self.probe.wait_window(pid=self.proc.pid, cls="#32770", timeout=timeout)
        texts = harness.wait_for(
            lambda: [w["text"] for w in self.probe.windows(pid=self.proc.pid, cls="#32770")
                     if w["class"] == "Static" and w["text"]],
            5, what="the text of the message box")
        return box["text"], texts[0], box

    def answer(self, box, button_id):
        button = harness.wait_for(
            lambda: self.probe.find(pid=self.proc.pid, top_cls="#32770", cls="Button", id=button_id),
            5, what=f"button {button_id} of the message box")
        self.probe.click(button)
        harness.wait_for(lambda: not any(w["hwnd"] == box["hwnd"]
                                         for w in self.probe.windows(pid=self.proc.pid, cls="#32770")),
                         10, what="the message box to close")

    def wizard(self, timeout=20):
        return self.probe.wait_window(pid=self.proc.pid, title="更新程序", timeout=timeout)

    def control(self, cls, text=None):
        return self.probe.find(pid=self.proc.pid, title="更新程序", cls=cls, text=text)

    def row_states(self):
        """The state picture of each row of the file list: -1 none, 0 busy, 1 done, 2 failed."""
        view = self.control("TListView")
        count = self.probe.send(view, LVM_GETITEMCOUNT)
        return [(self.probe.send(view, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK) >> 12) - 1
                for i in range(count)]

    def update_files(self):
        return sorted(p.name for p in (self.dir / "update").iterdir())
