"""The classroom command service as the students and the teacher meet it: students connect
from their own addresses, announce themselves, take seats, leave and come back."""
import threading
import time

import pytest

from classroom_peers import (APP_TITLE, IDOK, WELCOME, Console, Student, UdpListener, extra_addresses, gbk,
                             install_double, remove_addresses, reply, write_settings)
from lib.harness import wait_for


@pytest.fixture
def console(wine, probe, program_dir):
    return Console(wine, probe, program_dir)


@pytest.fixture
def students():
    made = []
    yield made
    for s in made:
        s.close()


def arrive(classroom, sandbox, students, index, name, broadcasting=False):
    s = Student(classroom, sandbox.student_ips[index], sandbox.teacher_ip)
    students.append(s)
    assert s.announce(name, sandbox.teacher_ip, broadcasting) == reply(sandbox.teacher_ip, broadcasting)
    return s


def test_students_take_seats_in_turn_leave_and_come_back(console, classroom, sandbox, students):
    console.start_service()
    names = ["张三", "李四", "王五"]
    for i, name in enumerate(names):
        arrive(classroom, sandbox, students, i, name)
    wait_for(lambda: len(console.notices()) >= 3, 3, what="three notices")
    log = console.wait_log("上线了  ", count=3)
    assert [line[:-8] for line in log] == [f"{name}[{ip}]上线了  "
                                          for name, ip in zip(names, sandbox.student_ips)]
    for seat, name in enumerate(names, 1):
        assert console.seat_state(seat) == (name, True)
    assert console.seat_state(4) == (None, False)

    students[1].close()
    console.wait_log(f"李四[{sandbox.student_ips[1]}]离线了  ")
    assert console.seat_state(2) == (None, False)

    arrive(classroom, sandbox, students, 1, "李四")
    console.wait_log("李四[", count=3)
    assert console.seat_state(2) == ("李四", True)

    stranger = Student(classroom, sandbox.student_ips[3], sandbox.teacher_ip)
    students.append(stranger)
    assert stranger.read(9) == b"WELCOME\r\n"
    stranger.send("USER=赵六".encode("gbk"))
    assert stranger.read(len(reply(sandbox.teacher_ip))) == reply(sandbox.teacher_ip)
    assert not [l for l in console.log() if "赵六" in l]
    assert console.seat_state(4) == (None, False)


def test_a_newcomer_does_not_take_the_seat_of_one_who_left(console, classroom, sandbox, students):
    console.start_service()
    first = arrive(classroom, sandbox, students, 0, "张三")
    arrive(classroom, sandbox, students, 1, "李四")
    console.wait_log("李四[")
    first.close()
    console.wait_log("张三[10.231.0.11]离线了")

    arrive(classroom, sandbox, students, 2, "王五")
    console.wait_log("王五[")
    assert console.seat_state(1) == (None, False)
    assert console.seat_state(2) == ("李四", True)
    assert console.seat_state(3) == ("王五", True)


def test_more_students_than_seats(wine, probe, program_dir, classroom, sandbox, students):
    write_settings(program_dir, students=10)
    console = Console(wine, probe, program_dir)
    console.start_service()
    addresses = list(sandbox.student_ips) + extra_addresses(classroom, sandbox, 2)
    try:
        for i, address in enumerate(addresses):
            s = Student(classroom, address, sandbox.teacher_ip)
            students.append(s)
            assert s.announce(f"学生{i + 1:02d}", sandbox.teacher_ip) == reply(sandbox.teacher_ip)
        console.wait_log(f"学生12[{addresses[11]}]上线了")
        assert console.proc.running
        assert console.seat_state(10) == ("学生10", True)
        students[-1].close()
        students[0].close()
        console.wait_log(f"学生01[{addresses[0]}]离线了")
        assert not [l for l in console.log() if "学生12[" in l and "离线了" in l]
    finally:
        remove_addresses(classroom, addresses[len(sandbox.student_ips):])


def test_stopping_the_service(console, classroom, sandbox, students, recorder, program_dir):
    install_double(recorder, program_dir, "Vuzaz.exe")
    console.start_service()
    first = arrive(classroom, sandbox, students, 0, "张三")
    console.wait_log("张三[")

    console.click("开始广播(&G)")
    wait_for(lambda: console.enabled("停止广播(&T)"), 10, what="the broadcast to start")
    console.click("关闭服务(&Q)")
    assert console.message_box(APP_TITLE) == "请先停止广播后再关闭服务."
    console.answer(IDOK, APP_TITLE)
    assert console.enabled("关闭服务(&Q)")

    console.click("停止广播(&T)")
    wait_for(lambda: console.enabled("开始广播(&G)"), 10, what="the broadcast to stop")
    console.click("关闭服务(&Q)")
    console.wait_log("关闭服务 ")
    assert first.closed_by_console()
    shown = console.buttons()
    assert (shown["启动服务(&S)"], shown["关闭服务(&Q)"], shown["开始广播(&G)"]) == (True, False, False)
    assert console.seat_state(1) == (None, False)

    console.start_service()
    arrive(classroom, sandbox, students, 0, "张三")
    console.wait_log("张三[10.231.0.11]上线了", count=2)
    assert console.seat_state(1) == ("张三", True)


def test_a_class_of_50_joining_and_leaving_at_once_keeps_the_beat(console, classroom, sandbox):
    """The beacon keeps its 3 s beat, everyone is answered, the log holds every line in order,
    and the notices still fade and free their places."""
    console.start_service()
    room = UdpListener(classroom)
    beats = []

    def listen(until):
        while time.monotonic() < until:
            datagram, at = room.next(until - time.monotonic(), skip_announcements=False)
            if datagram and datagram.startswith(b"SERVERIP="):
                beats.append(at)

    listener = threading.Thread(target=listen, args=(time.monotonic() + 14,))
    listener.start()
    addresses = list(sandbox.student_ips) + extra_addresses(classroom, sandbox, 40)
    try:
        time.sleep(3)
        students = [Student(classroom, a, sandbox.teacher_ip) for a in addresses]
        for s in students:
            assert s.read(len(WELCOME)) == WELCOME
        for i, s in enumerate(students):
            s.send(b"user=" + gbk(f"学生{i + 1:02d}"))
        for s in students:
            assert s.read(len(reply(sandbox.teacher_ip))) == reply(sandbox.teacher_ip)
        time.sleep(1)
        for s in students:
            s.close()
        listener.join(20)
        gaps = [b - a for a, b in zip(beats, beats[1:])]
        assert len(gaps) >= 3 and all(2.5 < g < 3.5 for g in gaps), gaps
        lines = console.wait_log("线了  ", count=100)
        assert len(lines) == 100
        assert all("上线了" in line for line in lines[:50]) and all("离线了" in line for line in lines[50:])
        wait_for(lambda: not console.notices(), 15, interval=0.5, what="the notices to fade and go")
        late = Student(classroom, addresses[0], sandbox.teacher_ip)
        late.announce("迟到", sandbox.teacher_ip)
        wait_for(lambda: console.notices(), 5, what="a notice in a place freed")
        late.close()
    finally:
        room.close()
        remove_addresses(classroom, addresses[len(sandbox.student_ips):])
