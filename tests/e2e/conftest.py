"""Fixtures of the end-to-end tests.

The tests run only inside the sandbox, in its teacher network namespace, with its Wine prefix
and display:

    scripts/sandbox.sh /usr/bin/python3 -m pytest -q tests/e2e
"""
import os
import re
from dataclasses import dataclass
from pathlib import Path

import pytest

from lib import harness, netns

REPO = Path(__file__).resolve().parents[2]
SCREENSHOTS = REPO / "out" / "screenshots"
SANDBOX_VARS = ("SANDBOX_TEACHER_NS", "SANDBOX_CLASSROOM_NS", "SANDBOX_TEACHER_IP",
                "SANDBOX_STUDENT_IPS", "WINEPREFIX", "DISPLAY")


def _outside_sandbox():
    """Why these tests cannot run here, or None."""
    missing = [v for v in SANDBOX_VARS if not os.environ.get(v)]
    if missing:
        return f"{', '.join(missing)} not set"
    ns = os.environ["SANDBOX_TEACHER_NS"]
    try:
        if os.stat("/proc/self/ns/net").st_ino != netns.inode(ns):
            return f"not inside network namespace {ns}"
    except FileNotFoundError:
        return f"no network namespace {ns}"
    return None


def pytest_configure(config):
    why = _outside_sandbox()
    if why:
        raise pytest.UsageError(
            f"the end-to-end tests run only inside the sandbox ({why}): "
            "scripts/sandbox.sh /usr/bin/python3 -m pytest -q tests/e2e")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A failed test leaves a picture of the screen as it was."""
    outcome = yield
    report = outcome.get_result()
    if report.when == "call" and report.failed:
        name = re.sub(r"[^\w.-]+", "_", item.name)
        try:
            path = harness.screenshot(SCREENSHOTS / f"failed-{name}.png")
            report.sections.append(("screenshot", str(path)))
        except Exception as e:  # the failure itself matters more than its picture
            report.sections.append(("screenshot", f"none: {e}"))


@dataclass(frozen=True)
class Sandbox:
    teacher_ns: str
    classroom_ns: str
    teacher_ip: str
    student_ips: tuple
    display: str
    prefix: Path
    own_display: bool  # Xvfb of the run's own, not the user's screen


@pytest.fixture(scope="session")
def sandbox():
    env = os.environ
    return Sandbox(
        teacher_ns=env["SANDBOX_TEACHER_NS"],
        classroom_ns=env["SANDBOX_CLASSROOM_NS"],
        teacher_ip=env["SANDBOX_TEACHER_IP"],
        student_ips=tuple(env["SANDBOX_STUDENT_IPS"].split()),
        display=env["DISPLAY"],
        prefix=Path(env["WINEPREFIX"]),
        own_display=env.get("SANDBOX_XVFB") == "1",
    )


@pytest.fixture(scope="session")
def repo():
    return REPO


@pytest.fixture(scope="session")
def dist(repo):
    path = repo / "dist"
    if not path.is_dir():
        pytest.fail(f"{path} is missing: build first (cmake --build build)")
    return path


@pytest.fixture
def program_dir(dist, tmp_path):
    """A fresh copy of dist/ for this test alone."""
    return harness.copy_program(dist, tmp_path / "program")


@pytest.fixture(scope="session")
def recorder(repo):
    """The stand-in for outside programs: copied into a program folder under a program's name,
    it records each command line it is started with in NAME.log beside itself."""
    exe = repo / "build" / "tests" / "recorder.exe"
    if not exe.is_file():
        pytest.fail(f"{exe} is missing: build first")
    return exe


@pytest.fixture(scope="session")
def probe(repo):
    exe = Path(os.environ.get("WINPROBE", repo / "build" / "tests" / "e2e" / "winprobe.exe"))
    if not exe.is_file():
        pytest.fail(f"{exe} is missing: build first (cmake --build build --target winprobe)")
    return harness.Probe(exe)


@pytest.fixture
def wine(probe):
    """Starts programs under Wine; at the end of the test ends all of them, and whatever
    they started, leaving the prefix's own background programs alone."""
    w = harness.Wine(probe)
    yield w
    w.close()


@pytest.fixture
def classroom(sandbox):
    """The classroom namespace: classroom(cmd) runs a command there, classroom.start(cmd)
    starts one (ended after the test), classroom.socket(...) makes a socket there."""
    ns = netns.Namespace(sandbox.classroom_ns)
    yield ns
    ns.close()


@pytest.fixture
def screenshot(request):
    """screenshot(name=None) saves the screen and returns the path: a bare name goes to
    out/screenshots/NAME.png (by default named after the test), a path is taken as it is."""
    count = 0

    def take(name=None):
        nonlocal count
        count += 1
        if name is None:
            name = re.sub(r"[^\w.-]+", "_", request.node.name) + (f"-{count}" if count > 1 else "")
        path = Path(name)
        if path.suffix != ".png":
            path = SCREENSHOTS / f"{name}.png"
        return harness.screenshot(path)

    return take


@pytest.fixture(scope="session")
def wait_for():
    return harness.wait_for
