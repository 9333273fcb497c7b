"""What a student program hears on its UDP port: the console's address every 3 seconds, and
each classroom command twice, a second apart."""
import pytest

from classroom_peers import (IDYES, Console, Student, UdpListener, install_double, reply)
from lib.harness import wait_for


@pytest.fixture
def room(classroom):
    listener = UdpListener(classroom)
    yield listener
    listener.close()


def twice(room, timeout=5):
    """The next command and the gap between its two sends."""
    first, at = room.next(timeout)
    second, again = room.next(3)
    assert first == second, (first, second)
    return first, again - at


def test_the_console_announces_itself_every_3_seconds(wine, probe, program_dir, room, sandbox):
    Console(wine, probe, program_dir)
    beacon = f"SERVERIP={sandbox.teacher_ip}".encode()
    first, at = room.next(10, skip_announcements=False)
    second, again = room.next(5, skip_announcements=False)
    assert first == second == beacon
    assert 2.5 < again - at < 3.7


def test_broadcast_start_and_shutdowns(wine, probe, program_dir, room, classroom, sandbox,
                                       recorder):
    install_double(recorder, program_dir, "Vuzaz.exe")
    console = Console(wine, probe, program_dir)
    console.start_service()

    console.click("开始广播(&G)")
    command, gap = twice(room)
    assert command == b"STARTBROAD"
    assert 0.8 < gap < 1.5

    student = Student(classroom, sandbox.student_ips[1], sandbox.teacher_ip)
    try:
        assert student.announce("张三", sandbox.teacher_ip, True) == reply(sandbox.teacher_ip, True)
        console.seat_menu(1, 1)
        assert console.message_box("系统提示") == "将在30秒后关闭【张三】的计算机,继续吗?"
        console.answer(IDYES)
        assert twice(room)[0] == f"SHUTDOWN -t 30 -s {sandbox.student_ips[1]}".encode()
    finally:
        student.close()

    console.click("远程关机(&O)")
    assert console.message_box("系统提示") == "将在30秒后关闭所有学生端电脑，继续吗"
    console.answer(IDYES)
    assert twice(room)[0] == b"SHUTDOWN -s -t 30"
    cancel = wait_for(lambda: [w for w in console.children()
                               if w["class"] == "TButton" and w["text"].startswith("取消关机(")],
                      5, what="the countdown")[0]
    probe.click(cancel)
    assert twice(room)[0] == b"SHUTDOWN -a"
    assert "远程关机(&O)" in console.buttons()


def test_commands_queued_a_moment_apart_each_go_out_twice_in_order(wine, probe, program_dir, room,
                                                                  recorder):
    install_double(recorder, program_dir, "Vuzaz.exe")
    console = Console(wine, probe, program_dir)
    console.start_service()
    console.click("远程关机(&O)")
    console.message_box("系统提示")
    # The question waits while the broadcast starts; the answer follows at once.
    console.click("开始广播(&G)")
    wait_for(lambda: console.enabled("停止广播(&T)"), 5, interval=0.02, what="the broadcast to start")
    console.answer(IDYES)
    heard = [room.next(5) for _ in range(4)]
    assert [d for d, _ in heard] == [b"STARTBROAD", b"STARTBROAD", b"SHUTDOWN -s -t 30", b"SHUTDOWN -s -t 30"]
    for (_, first), (_, second) in (heard[0:2], heard[2:4]):
        assert 0.8 < second - first < 1.5
    assert room.next(2) == (None, None)
