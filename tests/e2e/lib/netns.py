"""Sockets and processes in the sandbox's other network namespace.

The tests run in the teacher namespace. A network namespace belongs to one thread and a
socket stays in the namespace it was made in, so a test can hold classroom-side sockets in
its own process: the thread steps into the classroom namespace just to create them.
"""
import contextlib
import ctypes
import os
import socket
import subprocess

_CLONE_NEWNET = 0x40000000
_libc = ctypes.CDLL(None, use_errno=True)


def _setns(fd):
    if _libc.setns(fd, _CLONE_NEWNET) != 0:
        err = ctypes.get_errno()
        raise OSError(err, f"setns: {os.strerror(err)}")


@contextlib.contextmanager
def entered(ns):
    """Runs the body on this thread inside network namespace `ns` (a name from `ip netns`)."""
    with open(f"/run/netns/{ns}") as target, open("/proc/thread-self/ns/net") as home:
        _setns(target.fileno())
        try:
            yield
        finally:
            _setns(home.fileno())


def inode(ns):
    """The namespace's identity, to compare with /proc/PID/ns/net."""
    return os.stat(f"/run/netns/{ns}").st_ino


class Namespace:
    """A network namespace of the sandbox: sockets and commands inside it.

    Calling it runs a command to its end (`subprocess.run` arguments); `start` runs one in the
    background, ended by `close` unless it ended first.
    """

    def __init__(self, name):
        self.name = name
        self._started = []

    def command(self, cmd):
        return ["ip", "netns", "exec", self.name, *map(str, cmd)]

    def __call__(self, cmd, timeout=60, **kw):
        kw.setdefault("stdin", subprocess.DEVNULL)
        return subprocess.run(self.command(cmd), timeout=timeout, **kw)

    def start(self, cmd, **kw):
        kw.setdefault("stdin", subprocess.DEVNULL)
        proc = subprocess.Popen(self.command(cmd), **kw)
        self._started.append(proc)
        return proc

    def socket(self, family=socket.AF_INET, type=socket.SOCK_STREAM, proto=0):
        with entered(self.name):
            return socket.socket(family, type, proto)

    def close(self):
        for proc in self._started:
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self._started.clear()
