"""The classroom around the console: student programs on their own addresses of the classroom
namespace (the command channel, the UDP commands, the screen request channel), and the
teacher's hand on the main window (buttons, the seat menu, message boxes)."""
import ipaddress
import shutil
import socket
import threading
import time

from lib.harness import wait_for

COMMAND_PORT = 230
UDP_PORT = 3333
SCREEN_PORT = 9980
WELCOME = b"WELCOME\r\n"

WM_KEYDOWN = 0x0100
VK_DOWN, VK_RETURN, VK_ESCAPE = 0x28, 0x0D, 0x1B
IDOK, IDYES, IDNO = 1, 6, 7
APP_TITLE = "Dudozuv电子教室教师端"
LOG_SEPARATOR = "-" * 43

# Seats stand twelve to a row, 55 pixels apart, from 8,8 of the seat panel.
SEATS_PER_ROW, SEAT_SIZE, SEAT_ORIGIN = 12, 55, 8


def gbk(text):
    return text.encode("gbk")


def reply(teacher_ip, broadcasting=False):
    return f"BROADEVIZIV={teacher_ip}".encode() + (b";STARTBROAD" if broadcasting else b"")


def extra_addresses(classroom, sandbox, count):
    """`count` classroom addresses beyond the sandbox's own, added to its link for this run."""
    last = ipaddress.ip_address(sandbox.student_ips[-1])
    added = [str(last + i) for i in range(1, count + 1)]
    for address in added:
        classroom(["ip", "addr", "add", f"{address}/24", "dev", "eth0"], check=True)
    return added


def remove_addresses(classroom, addresses):
    for address in addresses:
        classroom(["ip", "addr", "del", f"{address}/24", "dev", "eth0"])


class Student:
    """A student program on the command channel, bound to its own classroom address."""

    def __init__(self, classroom, address, teacher_ip, port=COMMAND_PORT, timeout=10):
        self.address = address
        self.sock = classroom.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.bind((address, 0))
        self.sock.connect((teacher_ip, port))

    def read(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                break
            data += chunk
        return data

    def send(self, data):
        self.sock.sendall(data)

    def announce(self, name, teacher_ip, broadcasting=False):
        """Reads the banner, announces the name and returns the answer."""
        assert self.read(len(WELCOME)) == WELCOME
        self.send(b"user=" + gbk(name))
        return self.read(len(reply(teacher_ip, broadcasting)))

    def closed_by_console(self):
        try:
            return self.sock.recv(1) == b""
        except (ConnectionResetError, socket.timeout):
            return False

    def close(self):
        self.sock.close()


class UdpListener:
    """A student program's UDP port: takes the console's broadcasts with their arrival times."""

    def __init__(self, classroom):
        self.sock = classroom.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("0.0.0.0", UDP_PORT))

    def next(self, timeout, skip_announcements=True):
        """(datagram, arrival time) of the next datagram, or (None, None) after `timeout` s."""
        deadline = time.monotonic() + timeout
        while (left := deadline - time.monotonic()) > 0:
            self.sock.settimeout(left)
            try:
                data, _ = self.sock.recvfrom(2048)
            except socket.timeout:
                break
            if not (skip_announcements and data.startswith(b"SERVERIP=")):
                return data, time.monotonic()
        return None, None

    def close(self):
        self.sock.close()


class PeerListener:
    """A student program's listening port on its own classroom address: accepts connections on
    a thread of its own and hands each to `serve` until it is closed."""

    def __init__(self, classroom, address, port):
        self.listener = classroom.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((address, port))
        self.listener.listen(4)
        self.listener.settimeout(0.2)
        self.running = True
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while self.running:
            try:
                conn, _ = self.listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            with conn:
                self.serve(conn)

    def serve(self, conn):
        raise NotImplementedError

    def close(self):
        self.running = False
        self.thread.join(5)
        self.listener.close()


class ScreenPeer(PeerListener):
    """A student program's screen request channel: answers every request line with `answer`
    and keeps the lines it was sent."""

    def __init__(self, classroom, address, answer):
        self.answer = answer
        self.requests = []
        super().__init__(classroom, address, SCREEN_PORT)

    def serve(self, conn):
        conn.settimeout(10)
        line = b""
        while not line.endswith(b"\n"):
            chunk = conn.recv(1)
            if not chunk:
                break
            line += chunk
        self.requests.append(line)
        conn.sendall(self.answer + b"\r\n")
        conn.recv(1)


class Console:
    """The teacher console running under Wine, and what the teacher sees and does."""

    def __init__(self, wine, probe, program_dir):
        self.probe = probe
        self.dir = program_dir
        self.proc = wine.start(program_dir / "teacher.exe")
        self.main = probe.wait_window(pid=self.proc.pid, title="教师端", cls="TForm1", timeout=30)

    def children(self):
        return self.probe.windows(pid=self.proc.pid, title="教师端")

    def button(self, caption):
        return next(w for w in self.children() if w["class"] == "TButton" and w["text"] == caption)

    def enabled(self, caption):
        return self.button(caption)["enabled"]

    def click(self, caption):
        self.probe.click(self.button(caption))

    def buttons(self):
        return {w["text"]: w["enabled"] for w in self.children() if w["class"] == "TButton"}

    def log(self):
        """The lines of the log box, as the teacher saves them: the rich edit keeps its text
        from other processes, so it goes through the day's log file."""
        self.click("保存日志(&L)")
        assert self.message_box(APP_TITLE).startswith("已保存在")
        self.answer(IDOK, APP_TITLE)
        saved = max((self.dir / "log").glob("*.log")).read_bytes().decode("gbk")
        block = saved.split(LOG_SEPARATOR + "\r\n")[-1]
        return [line for line in block.replace("\r", "\n").split("\n") if line]

    def wait_log(self, text, timeout=15, count=1):
        """The log lines holding `text`, once there are `count` of them."""
        def found():
            lines = [l for l in self.log() if text in l]
            return lines if len(lines) >= count else None
        return wait_for(found, timeout, interval=0.5, what=f"log {text!r}")

    def start_service(self):
        self.click("启动服务(&S)")
        self.wait_log("启动服务 ")

    def notices(self):
        return [w for w in self.probe.windows(pid=self.proc.pid, cls="TPoPMsg") if w["visible"]]

    def message_box(self, title=None, timeout=15):
        """The text of the message box that is open, once it is (of that title if given)."""
        box = self.probe.wait_window(pid=self.proc.pid, title=title, cls="#32770", timeout=timeout)
        texts = [w["text"] for w in self.probe.windows(pid=self.proc.pid, title=box["text"])
                 if w["class"] == "Static" and w["text"]]
        return texts[-1]

    def answer(self, button_id, title="系统提示"):
        button = self.probe.find(pid=self.proc.pid, title=title, cls="Button", id=button_id)
        self.probe.click(button)
        wait_for(lambda: self.probe.find(pid=self.proc.pid, title=title, cls="#32770") is None, 10,
                 what="the message box to close")

    def seat_panel(self):
        """The window of the seat panel inside the seat scroll box."""
        return next(w for w in self.children()
                    if w["class"] == "TPanel" and w["parent"] != self.main["hwnd"]
                    and any(p["hwnd"] == w["parent"] and p["class"] == "TScrollBox"
                            for p in self.children()))

    @staticmethod
    def seat_centre(seat):
        """The middle of seat `seat`, in the seat panel's client coordinates."""
        row, column = divmod(seat - 1, SEATS_PER_ROW)
        return (SEAT_ORIGIN + column * SEAT_SIZE + SEAT_SIZE // 2,
                SEAT_ORIGIN + row * SEAT_SIZE + SEAT_SIZE // 2)

    def seat_menu(self, seat, item):
        """Presses seat `seat` and chooses item `item` (1: 关闭此机, 2: 查看屏幕, 3: 学生演示)
        of the menu that opens."""
        self.probe.lclick(self.seat_panel(), *self.seat_centre(seat))
        menu = self.probe.wait_window(pid=self.proc.pid, cls="#32768", timeout=10)
        for _ in range(item):
            self.probe.post(menu, WM_KEYDOWN, VK_DOWN)
        self.probe.post(menu, WM_KEYDOWN, VK_RETURN)
        return menu

    def seat_state(self, seat):
        """(caption, True) when "关闭此机" asks about an online seat; (None, False) when the
        item is disabled, as it is on an offline seat. Leaves everything as it was."""
        menu = self.seat_menu(seat, 1)
        try:
            text = self.message_box("系统提示", timeout=3)
        except TimeoutError:
            # Wine closes the menu itself on a disabled item; Escape closes it otherwise.
            self.probe.call("post", menu["hwnd"], WM_KEYDOWN, VK_ESCAPE, 0, check=False)
            wait_for(lambda: not self.probe.windows(pid=self.proc.pid, cls="#32768", visible=True),
                     10, what="the seat menu to close")
            return None, False
        self.answer(IDNO)
        return text.split("【", 1)[1].split("】", 1)[0], True


def install_double(recorder, program_dir, name):
    """The recorder as the outside program `name` of the program folder; it records its
    command line in `name`.log."""
    shutil.copy(recorder, program_dir / name)
    return program_dir / f"{name}.log"


def write_settings(program_dir, students=50, port=COMMAND_PORT):
    (program_dir / "config.cfg").write_bytes(
        f"broadSocket=9000\r\nsocket={port}\r\nstudents={students}\r\n".encode())
