"""Student programs' file transfer ends, on their own classroom addresses: the sender that
uploads to the console (port 9925) and the receiver that takes the teacher's files (port 9926);
and the teacher's hand on the file-send window."""
import hashlib
import re
import socket
import time

from classroom_peers import PeerListener
from lib.harness import wait_for, winpath

UPLOAD_PORT = 9925
STUDENT_PORT = 9926
CHUNK = 32768
SEND_WINDOW = "文件发送"
# The file choice button of the send window, which the window paints (client coordinates).
CHOOSE_BUTTON = (197 + 11, 8 + 11)
# The file name box of the platform's open dialog.
OPEN_DIALOG_NAME_COMBO = 0x47C
IDOK = 1


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def pattern_bytes(size, seed=0):
    block = hashlib.sha256(bytes([seed])).digest() * 2048
    return (block * (size // len(block) + 1))[:size]


def _line(sock):
    line = b""
    while not line.endswith(b"\n"):
        chunk = sock.recv(1)
        if not chunk:
            raise ConnectionError(f"closed after {line!r}")
        line += chunk
    return line.rstrip(b"\r\n")


class Uploader:
    """A student's sender: one connection from `address`, its header first."""

    def __init__(self, classroom, address, teacher_ip, header, timeout=20, port=UPLOAD_PORT):
        self.sock = classroom.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.bind((address, 0))
        self.sock.connect((teacher_ip, port))
        self.sock.sendall(header + b"\r\n")
        self.offsets = []
        self._echo_due = False

    def step(self, data):
        """One cycle; True when the console answered END."""
        if self._echo_due:
            self.sock.sendall(b"CONTINUE\r\n")
        offset = int(_line(self.sock))
        self.offsets.append(offset)
        self.sock.sendall(data[offset:offset + CHUNK])
        verdict = _line(self.sock).upper()
        self._echo_due = verdict == b"CONTINUE"
        return verdict == b"END"

    def run(self, data):
        for _ in range(len(data) // CHUNK + 2):
            if self.step(data):
                return True
        return False

    def closed_by_console(self):
        try:
            return self.sock.recv(1) == b""
        except ConnectionResetError:
            return True
        except socket.timeout:
            return False

    def close(self):
        self.sock.close()


def upload(classroom, address, teacher_ip, name, data, port=UPLOAD_PORT):
    """A whole upload of `data` as `name` (text, sent as GBK); the offsets the console asked for."""
    sender = Uploader(classroom, address, teacher_ip, str(len(data)).encode() + b"|" + name.encode("gbk"),
                      port=port)
    try:
        assert sender.run(data), f"the console did not finish {name}"
        return sender.offsets
    finally:
        sender.close()


def final_name(program_dir, student, name, timeout=10):
    """The name `name` takes in receive\\ once renamed for `student` ("[student]HHnnss_name")."""
    wanted = re.compile(re.escape(f"[{student}]") + r"\d{6}_" + re.escape(name) + "$")

    def renamed():
        found = [p for p in (program_dir / "receive").iterdir() if wanted.match(p.name)]
        return found[0] if found else None
    return wait_for(renamed, timeout, interval=0.05, what=f"{name} renamed for {student}")


class StudentReceiver(PeerListener):
    """A student program's receiver on `address`:9926: takes every file sent to it. With
    `stall` it stops answering after the first chunk, as a student PC that hangs."""

    def __init__(self, classroom, address, stall=False):
        self.address = address
        self.stall = stall
        self.files = []          # (header, data) of each completed file
        self.timings = []        # (accepted, completed) monotonic times of each completed file
        self.connections = 0
        super().__init__(classroom, address, STUDENT_PORT)

    def serve(self, conn):
        self.connections += 1
        self._accepted = time.monotonic()
        conn.settimeout(30)
        try:
            self._receive(conn)
        except (OSError, ConnectionError, ValueError):
            pass

    def _receive(self, conn):
        header = _line(conn)
        size = int(header.split(b"|", 1)[0])
        data = bytearray()
        for _ in range(size // CHUNK + 2):
            conn.sendall(str(len(data)).encode() + b"\r\n")
            want = min(CHUNK, size - len(data))
            while want:
                chunk = conn.recv(want)
                if not chunk:
                    return
                data += chunk
                want -= len(chunk)
            if self.stall:
                while self.running and conn.recv(1):
                    pass
                return
            if len(data) == size:
                conn.sendall(b"END\r\n")
                completed = time.monotonic()
                self.files.append((header, bytes(data)))
                self.timings.append((self._accepted, completed))
                return
            conn.sendall(b"CONTINUE\r\n")
            if _line(conn).upper() != b"CONTINUE":
                return


def _descends(windows, window, ancestor):
    parents = {w["hwnd"]: w["parent"] for w in windows}
    hwnd = window["parent"]
    while hwnd:
        if hwnd == ancestor:
            return True
        hwnd = parents.get(hwnd)
    return False


class SendWindow:
    """The file-send window as the teacher meets it, opened from the main window's button."""

    def __init__(self, console):
        self.console = console
        self.probe = console.probe
        console.click("群发文件(&F)")
        self.window = self.probe.wait_window(pid=console.proc.pid, title=SEND_WINDOW, timeout=15)

    def children(self):
        return self.probe.windows(pid=self.console.proc.pid, title=SEND_WINDOW)

    def child(self, cls, text=None):
        return next((w for w in self.children() if w["class"] == cls and (text is None or w["text"] == text)),
                    None)

    def status(self):
        bar = self.child("TStatusBar")
        return bar["text"] if bar else None

    def choose(self, path):
        """Presses the file button and picks `path` in the open dialog."""
        self.probe.lclick(self.window, *CHOOSE_BUTTON)
        dialog = self.probe.wait_window(pid=self.console.proc.pid, cls="#32770", timeout=15)
        parts = self.probe.windows(pid=self.console.proc.pid, title=dialog["text"])
        box = next(w for w in parts if w["id"] == OPEN_DIALOG_NAME_COMBO)
        edit = box if box["class"] == "Edit" else next(w for w in parts if w["class"] == "Edit"
                                                      and _descends(parts, w, box["hwnd"]))
        self.probe.settext(edit, winpath(path))
        self.probe.click(next(w for w in parts if w["class"] == "Button" and w["id"] == IDOK))
        wait_for(lambda: self.probe.find(pid=self.console.proc.pid, cls="#32770") is None, 10,
                 what="the open dialog to close")

    def press(self, caption):
        self.probe.click(self.child("TButton", caption))

    def watch_statuses(self, until, timeout):
        """Every status text seen, in order, until one satisfies `until`."""
        seen = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            text = self.status()
            if text and (not seen or seen[-1] != text):
                seen.append(text)
                if until(text):
                    return seen
            time.sleep(0.02)
        raise TimeoutError(f"statuses so far: {seen}")
