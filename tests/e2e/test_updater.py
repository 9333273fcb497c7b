"""The updater end to end: update.exe under Wine in the teacher namespace, update servers
(python's http.server) in the classroom namespace, recorders in place of the product's
programs and of the installing program update2.exe, and a person at the screen."""
import datetime

import pytest

from updater_world import IDNO, IDOK, IDYES, NEWER, SAME, UpdaterWorld, stamp

NOTHING_NEWER = "当前程序已经是最新版本,不需要升级！"
QUESTION = "检测到有新版本程序,需要关闭当前主程序升级,继续吗"
FILES = ["notes_a.txt", "notes_b.txt", "notes_c.txt"]


@pytest.fixture
def world(program_dir, repo, probe, wine, classroom, tmp_path):
    return UpdaterWorld(program_dir, repo, probe, wine, classroom, tmp_path)


@pytest.fixture
def first(world, sandbox):
    """The first update server, whose list names the three files at their local dates."""
    server = world.server(sandbox.student_ips[0])
    server.manifest("teacher.ini", [(name, SAME) for name in FILES])
    for name in FILES:
        world.local_file(name)
    return server


def read_schedule(world):
    lines = (world.dir / "autoupdate.ini").read_text().splitlines()
    assert len(lines) == 2 and lines[0].startswith("LastUpdate=") and lines[1] == "Frequency=15"
    return datetime.datetime.strptime(lines[0][len("LastUpdate="):], "%Y-%m-%d %H:%M:%S")


def written_now(moment):
    return abs((datetime.datetime.now() - moment).total_seconds()) < 120


def test_first_run_writes_the_schedule_and_ends_silently(world, first):
    world.update_ini([f"主服务器={first.base}"])
    code, shown = world.run_silently()
    assert code == 0
    assert shown == []
    assert first.requests() == ["/teacher.ini"]
    assert written_now(read_schedule(world))


def test_the_schedule_decides_whether_to_check(world, first, probe):
    world.update_ini([f"主服务器={first.base}"])

    # 14 days 23 hours after the last check, with a check every 15 days: nothing happens.
    text = world.schedule(datetime.datetime.now() - datetime.timedelta(days=14, hours=23))
    code, shown = world.run_silently()
    assert (code, shown) == (0, [])
    assert first.requests() == []
    assert (world.dir / "autoupdate.ini").read_bytes() == text

    # 15 days after: the check runs, finds the same dates, says so and renews the schedule.
    world.schedule(datetime.datetime.now() - datetime.timedelta(days=15))
    world.start()
    caption, message, box = world.message_box()
    assert (caption, message) == ("升级程序", NOTHING_NEWER)
    assert first.requests() == ["/teacher.ini"]
    world.answer(box, IDOK)
    assert world.proc.wait(10) == 0
    assert written_now(read_schedule(world))


def test_the_marker_asks_for_a_check_at_once(world, first):
    world.update_ini([f"主服务器={first.base}"])
    text = world.schedule(datetime.datetime.now() - datetime.timedelta(hours=1))
    (world.dir / "upgrade.tmp").write_bytes(b"")
    world.start()
    caption, message, box = world.message_box()
    assert message == NOTHING_NEWER
    assert not (world.dir / "upgrade.tmp").exists()
    world.answer(box, IDOK)
    assert world.proc.wait(10) == 0
    assert first.requests() == ["/teacher.ini"]
    assert (world.dir / "autoupdate.ini").read_bytes() == text


def test_a_list_server_that_is_down_is_reported(world, sandbox):
    for name in FILES:
        world.local_file(name)
    world.update_ini([f"主服务器=http://{sandbox.student_ips[2]}:8080/"])
    text = world.schedule(datetime.datetime.now() - datetime.timedelta(days=20))
    world.start()
    caption, message, box = world.message_box()
    assert (caption, message) == ("错误提示", "读取更新文件出错.")
    world.answer(box, IDOK)
    assert world.proc.wait(10) == 0
    assert (world.dir / "autoupdate.ini").read_bytes() == text


def test_update_from_the_second_server(world, sandbox, probe, wine, screenshot, wait_for, tmp_path):
    # The first server's address lacks its final "/"; the second's holds an "=".
    first = world.server(sandbox.student_ips[0])
    second = world.server(sandbox.student_ips[1], holding=True)
    world.update_ini([f"主服务器={first.base.rstrip('/')}", f"备用服务器={second.base}a=b/"])
    world.schedule(datetime.datetime.now() - datetime.timedelta(days=20))
    for name in FILES:
        world.local_file(name)
    first.manifest("teacher.ini", [(FILES[0], NEWER)] + [(name, SAME) for name in FILES[1:]])
    second.manifest("a=b/teacher.ini", [(FILES[0], NEWER)] + [(name, SAME) for name in FILES[1:]])
    second.put("a=b/notes_a.txt", "new a")
    second.put("a=b/notes_c.txt", "new c " * 1000)
    second.hold("a=b/notes_c.txt")

    # The product's programs run: the student program from elsewhere, its file lying here too.
    student = wine.start(world.double(tmp_path / "elsewhere" / "student.exe"), "-wait", "120000")
    teacher = wine.start(world.dir / "teacher.exe", "-wait", "120000")
    vuzaz = wine.start(world.dir / "Vuzaz.exe", "-wait", "120000")
    keeper = wine.start(world.double(world.dir / "keeper.exe"), "-wait", "120000")

    world.start()
    caption, message, box = world.message_box()
    assert (caption, message) == ("Dudozuv网络教室", QUESTION)
    world.answer(box, IDYES)
    for program in (student, teacher, vuzaz):
        assert program.wait(10) == 0
    assert keeper.running

    wizard = world.wizard()
    assert wizard["client"] == [468, 279]
    edit = world.control("TEdit")
    assert edit["text"] == first.base
    wait_for(lambda: world.control("TButton", "[&N]下一步")["enabled"], what="the next button")
    screenshot("updater-page-servers")

    listbox = world.control("TListBox")
    probe.lclick(listbox, 10, 12 + 6)
    wait_for(lambda: world.control("TEdit")["text"] == second.base + "a=b/", what="the second address")

    probe.click(world.control("TButton", "[&N]下一步"))
    wait_for(lambda: world.row_states() == [1, 2, 0], 20, what="rows fetched, failed, busy")
    downloading = world.control("TButton", "正在下载..")
    assert downloading and not downloading["enabled"]
    assert world.control("TButton", "[&P]上一步")["enabled"]
    screenshot("updater-page-progress")

    # Closing while connected asks; no keeps the download going.
    probe.close(wizard)
    caption, message, box = world.message_box()
    assert (caption, message) == ("信息提示", "正在下载文件，要退出吗？")
    world.answer(box, IDNO)
    assert world.proc.running

    second.release("a=b/notes_c.txt")
    assert world.proc.wait(30) == 0
    log = world.dir / "update" / "update2.exe.log"
    wait_for(log.exists, 10, what="update2.exe started")
    assert log.read_text() == "\n"
    assert first.requests() == ["/teacher.ini"]
    assert second.requests() == ["/a=b/teacher.ini"] + [f"/a=b/{name}" for name in FILES]
    assert (world.dir / "update" / "notes_a.txt").read_text() == "new a"
    assert (world.dir / "update" / "notes_c.txt").read_text() == "new c " * 1000
    assert world.update_files() == ["notes_a.txt", "notes_c.txt", "update.ini", "update2.exe",
                                    "update2.exe.log"]
    assert keeper.running


def test_closing_during_a_download_ends_without_a_partial_file(world, sandbox, probe, wait_for):
    server = world.server(sandbox.student_ips[0], holding=True)
    world.update_ini([f"主服务器={server.base}"])
    world.schedule(datetime.datetime.now() - datetime.timedelta(days=20))
    world.local_file(FILES[0])
    server.manifest("teacher.ini", [(FILES[0], NEWER)])
    server.put(FILES[0], "new a " * 1000)
    server.hold(FILES[0])

    world.start()
    caption, message, box = world.message_box()
    assert message == QUESTION
    world.answer(box, IDYES)
    world.wizard()
    probe.click(world.control("TButton", "[&N]下一步"))
    wait_for(lambda: world.row_states() == [0], 20, what="the download held")

    probe.close(world.wizard())
    caption, message, box = world.message_box()
    assert message == "正在下载文件，要退出吗？"
    world.answer(box, IDYES)
    assert world.proc.wait(15) == 0
    server.release(FILES[0])
    assert world.update_files() == ["update.ini", "update2.exe"]
