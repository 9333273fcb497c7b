"""The screen programs: the broadcast program started and stopped, and one student's screen
asked for, shown by the view program and given back when the view ends."""
import pytest

from classroom_peers import (Console, ScreenPeer, Student, install_double, reply)
from lib.harness import wait_for


@pytest.fixture
def console(wine, probe, program_dir):
    return Console(wine, probe, program_dir)


def running(probe, exe):
    return [p for p in probe.ps() if p["exe"] == exe]


def test_stopping_the_broadcast_ends_every_vuzaz_exe_only(wine, probe, program_dir, recorder):
    vuzaz_log = install_double(recorder, program_dir, "Vuzaz.exe")
    install_double(recorder, program_dir, "vuzaz.exe")
    for exe in ("Vuzaz.exe", "Vuzaz.exe", "vuzaz.exe"):
        wine.start(program_dir / exe, "-wait", "60000")
    wait_for(lambda: len(running(probe, "Vuzaz.exe")) == 2, 10, what="two Vuzaz.exe")
    console = Console(wine, probe, program_dir)
    console.start_service()

    console.click("开始广播(&G)")
    wait_for(lambda: "-s" in vuzaz_log.read_text().splitlines(), 10, what="Vuzaz.exe -s")
    console.click("停止广播(&T)")
    wait_for(lambda: not running(probe, "Vuzaz.exe"), 10, what="Vuzaz.exe to end")
    assert len(running(probe, "vuzaz.exe")) == 1
    assert console.enabled("开始广播(&G)") and not console.enabled("停止广播(&T)")


def seat_student(console, classroom, sandbox, index, name):
    console.start_service()
    student = Student(classroom, sandbox.student_ips[index], sandbox.teacher_ip)
    assert student.announce(name, sandbox.teacher_ip) == reply(sandbox.teacher_ip)
    console.wait_log(f"{name}[")
    return student


def test_a_view_starts_rodure_and_ends_with_the_marker(console, classroom, sandbox, recorder,
                                                       program_dir):
    rodure_log = install_double(recorder, program_dir, "Rodure.exe")
    address = sandbox.student_ips[0]
    peer = ScreenPeer(classroom, address, b"READY")
    student = seat_student(console, classroom, sandbox, 0, "张三")
    try:
        console.seat_menu(1, 2)
        wait_for(rodure_log.exists, 10, what="Rodure.exe to start")
        assert rodure_log.read_text().splitlines() == ["-s"]
        assert peer.requests == [b"CONTROL\r\n"]
        assert (program_dir / "config2.tmp").read_bytes() == \
            f"broadip={address}\r\nbroadsocket=4500\r\n".encode()
        assert not console.enabled("开始广播(&G)")

        peer.answer = b"DONE"
        marker = program_dir / "noscreen.tmp"
        marker.write_bytes(b"")
        wait_for(lambda: not marker.exists(), 1.5, interval=0.05, what="the marker to go")
        wait_for(lambda: len(peer.requests) == 2, 5, what="the stop request")
        assert peer.requests[1] == b"STOPC\r\n"
        wait_for(lambda: console.enabled("开始广播(&G)"), 5, what="the console to be idle")
    finally:
        student.close()
        peer.close()


def test_a_declined_view_starts_nothing(console, classroom, sandbox, recorder, program_dir):
    rodure_log = install_double(recorder, program_dir, "Rodure.exe")
    peer = ScreenPeer(classroom, sandbox.student_ips[0], b"DONE")
    student = seat_student(console, classroom, sandbox, 0, "张三")
    try:
        console.seat_menu(1, 2)
        wait_for(lambda: peer.requests, 10, what="the request")
        assert peer.requests == [b"CONTROL\r\n"]
        wait_for(lambda: console.enabled("开始广播(&G)"), 5, what="the console to be idle")
        assert not rodure_log.exists()
        assert not (program_dir / "config2.tmp").exists()
    finally:
        student.close()
        peer.close()


def test_an_unreachable_student_gives_a_notice(console, classroom, sandbox):
    student = seat_student(console, classroom, sandbox, 0, "张三")
    try:
        wait_for(lambda: not console.notices(), 10, what="the arrival notice to go")
        console.seat_menu(1, 2)
        wait_for(console.notices, 10, what="the failure notice")
        wait_for(lambda: console.enabled("开始广播(&G)"), 5, what="the console to be idle")
    finally:
        student.close()
