"""Students upload files to the console: each file arrives whole in receive\\, is logged, takes
the student's name about a second later and is announced in a notice."""
import threading
import time

import pytest

from classroom_peers import Console, Student
from lib.harness import wait_for
from transfer_peers import Uploader, final_name, pattern_bytes, sha256, upload

NAMES = ["张三", "李四", "王五"]


@pytest.fixture
def console(wine, probe, program_dir):
    return Console(wine, probe, program_dir)


@pytest.fixture
def seated(console, classroom, sandbox):
    """Three students announced on the command channel, so that the console knows their names."""
    console.start_service()
    students = []
    for name, address in zip(NAMES, sandbox.student_ips):
        s = Student(classroom, address, sandbox.teacher_ip)
        s.announce(name, sandbox.teacher_ip)
        students.append(s)
    console.wait_log("上线了  ", count=len(NAMES))
    yield dict(zip(NAMES, sandbox.student_ips))
    for s in students:
        s.close()


def test_files_of_every_size_arrive_whole_logged_renamed_and_announced(console, seated, classroom, sandbox,
                                                                         program_dir):
    address = seated["张三"]
    for size in (0, 1, 32768, 32769, 5 * 1024 * 1024 + 7):
        name = f"作业{size}.bin"
        data = pattern_bytes(size, size % 251)
        notices = {w["hwnd"] for w in console.notices()}
        offsets = upload(classroom, address, sandbox.teacher_ip, name, data)
        done = time.monotonic()
        assert offsets == list(range(0, max(size, 1), 32768))
        renamed = final_name(program_dir, "张三", name)
        assert 0.5 < time.monotonic() - done < 4, "renamed about a second after it arrived"
        assert sha256(renamed.read_bytes()) == sha256(data)
        assert not (program_dir / "receive" / name).exists()
        wait_for(lambda: {w["hwnd"] for w in console.notices()} - notices, 5, what=f"the notice of {name}")
    lines = console.wait_log("发送了文件[", count=5)
    assert [line[:-8] for line in lines] == [f"张三[{address}]发送了文件[作业{size}.bin]  "
                                           for size in (0, 1, 32768, 32769, 5 * 1024 * 1024 + 7)]


def test_a_broken_upload_resumes_at_65536_and_completes_once(console, seated, classroom, sandbox, program_dir):
    address = seated["李四"]
    data = pattern_bytes(200000, 9)
    header = b"200000|" + "实验报告.doc".encode("gbk")
    first = Uploader(classroom, address, sandbox.teacher_ip, header)
    assert not first.step(data) and not first.step(data)
    first.close()
    again = Uploader(classroom, address, sandbox.teacher_ip, header)
    assert again.run(data)
    again.close()
    assert again.offsets[0] == 65536
    renamed = final_name(program_dir, "李四", "实验报告.doc")
    assert renamed.read_bytes() == data
    time.sleep(1.5)
    assert [p.name for p in (program_dir / "receive").iterdir()] == [renamed.name]
    assert len(console.wait_log("发送了文件[实验报告.doc]")) == 1


def test_three_students_uploading_at_once_each_get_their_own_file(console, seated, classroom, sandbox,
                                                                  program_dir):
    data = {name: pattern_bytes(3 * 1024 * 1024 + i, i) for i, name in enumerate(NAMES)}
    errors = []

    def send(name):
        try:
            upload(classroom, seated[name], sandbox.teacher_ip, "作业.zip", data[name])
        except Exception as e:  # reported by the test thread
            errors.append((name, e))

    threads = [threading.Thread(target=send, args=(name,)) for name in NAMES]
    for t in threads:
        t.start()
    for t in threads:
        t.join(60)
    assert not errors
    for name in NAMES:
        assert sha256(final_name(program_dir, name, "作业.zip").read_bytes()) == sha256(data[name])
    assert len(console.wait_log("发送了文件[作业.zip]", count=3)) == 3


@pytest.mark.parametrize("sent, stored", [
    ("..\\..\\x", "x"), ("C:\\x", "x"), ("a/b", "b"), ("con", "_con"),
])
def test_hostile_names_stay_inside_receive(console, seated, classroom, sandbox, program_dir, sent, stored):
    upload(classroom, seated["王五"], sandbox.teacher_ip, sent, b"payload")
    renamed = final_name(program_dir, "王五", stored)
    assert renamed.parent == program_dir / "receive"
    assert renamed.read_bytes() == b"payload"
    outside = [p for p in program_dir.parent.rglob("*") if p.is_file() and p.name in ("x", "b", "con", "_con")
               and p.parent != program_dir / "receive"]
    assert not outside


def test_malformed_headers_are_refused_and_the_next_upload_works(console, seated, classroom, sandbox,
                                                                 program_dir):
    address = seated["张三"]
    for header in (b"no bar", b"abc|x.txt", b"-1|x.txt", b"2147483648|x.txt", b"5|.."):
        sender = Uploader(classroom, address, sandbox.teacher_ip, header, timeout=5)
        assert sender.closed_by_console(), header
        sender.close()
    assert list((program_dir / "receive").iterdir()) == []
    upload(classroom, address, sandbox.teacher_ip, "fine.txt", b"fine")
    assert final_name(program_dir, "张三", "fine.txt").read_bytes() == b"fine"
