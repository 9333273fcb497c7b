"""The teacher sends one file to every student the console knows, through the file-send window:
one receiver after the other, an unreachable one skipped and named at the end, and a cancel that
ends the run."""
import time

import pytest

from classroom_peers import Console, Student
from lib.harness import wait_for
from transfer_peers import SendWindow, StudentReceiver, pattern_bytes, sha256


@pytest.fixture
def console(wine, probe, program_dir):
    return Console(wine, probe, program_dir)


@pytest.fixture
def closing():
    made = []
    yield made
    for thing in made:
        thing.close()


def seat(console, classroom, sandbox, closing, addresses):
    """Students announce from `addresses`, in this order, and so take seats 1, 2 ..."""
    console.start_service()
    for i, address in enumerate(addresses):
        s = Student(classroom, address, sandbox.teacher_ip)
        s.announce(f"学生{i + 1}", sandbox.teacher_ip)
        closing.append(s)
    console.wait_log("上线了  ", count=len(addresses))


def is_subsequence(seen, expected):
    it = iter(expected)
    return all(any(s == e for e in it) for s in seen)


def test_one_file_goes_to_every_student_and_an_unreachable_one_is_skipped_and_named(
        console, classroom, sandbox, closing, program_dir, tmp_path):
    reachable = list(sandbox.student_ips[:3])
    unreachable = sandbox.student_ips[3]
    order = [reachable[0], unreachable, reachable[1], reachable[2]]
    seat(console, classroom, sandbox, closing, order)
    receivers = [StudentReceiver(classroom, a) for a in reachable]
    closing.extend(receivers)
    data = pattern_bytes(20 * 1024 * 1024, 5)
    chosen = tmp_path / "课件.ppt"
    chosen.write_bytes(data)

    window = SendWindow(console)
    assert (program_dir / "iplist.tmp").read_bytes() == "".join(a + "\r\n" for a in order).encode()
    window.choose(chosen)
    assert window.child("TEdit", "课件.ppt")
    window.press("发送")
    result = f"发送结束,1个接收端出错:{unreachable}"
    seen = window.watch_statuses(lambda s: s in (result, "全部发送完毕"), 120)

    expected = []
    for address in order:
        if address == unreachable:
            expected.append(f"连接到{address}出错")
        else:
            expected += ["进入发送队列,请不要关闭窗口", f"正在发送给{address}", f"{address}发送完毕"]
    expected.append(result)
    assert is_subsequence(seen[1:], expected), seen
    assert f"连接到{unreachable}出错" in seen
    assert "全部发送完毕" not in seen
    time.sleep(1.5)
    assert window.status() == result, "the failure stays readable after the run"
    for r in receivers:
        assert [h for h, _ in r.files] == ["20971520|课件.ppt".encode("gbk")]
        assert sha256(r.files[0][1]) == sha256(data)
    assert window.child("TButton", "发送")


def test_cancel_during_a_transfer_ends_the_run(console, classroom, sandbox, closing, tmp_path):
    first, second = sandbox.student_ips[:2]
    seat(console, classroom, sandbox, closing, [first, second])
    hung = StudentReceiver(classroom, first, stall=True)
    other = StudentReceiver(classroom, second)
    closing.extend([hung, other])
    chosen = tmp_path / "big.bin"
    chosen.write_bytes(pattern_bytes(5 * 1024 * 1024))

    window = SendWindow(console)
    window.choose(chosen)
    window.press("发送")
    window.watch_statuses(lambda s: s == f"正在发送给{first}", 30)
    window.press("取消")
    # "取消发送" gives way at once to the interrupted exchange's own failure.
    window.watch_statuses(lambda s: s == f"连接到{first}出错", 30)
    wait_for(lambda: window.child("TButton", "发送"), 10, what="the send button back")
    time.sleep(2.5)
    assert other.connections == 0
    assert window.status() == f"连接到{first}出错"
