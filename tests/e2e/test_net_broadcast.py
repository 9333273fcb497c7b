"""The UDP client's broadcasts leave the teacher PC and reach the classroom.

The unit tests' case of the UDP client plays the teacher: among its datagrams it broadcasts
three to port 3333, where a socket of the classroom namespace listens.
"""
import socket

from lib import harness

UDP_PORT = 3333


def test_broadcasts_reach_the_classroom_from_the_teacher_address(sandbox, classroom, repo):
    unit_tests = repo / "build" / "tests" / "unit_tests.exe"
    with classroom.socket(socket.AF_INET, socket.SOCK_DGRAM) as student:
        student.bind(("0.0.0.0", UDP_PORT))
        student.settimeout(10)
        code, out, err = harness.run_to_exit(
            ["wine", unit_tests, "-tc=each send is one datagram*"], timeout=60)
        assert code == 0, (out + err).decode("utf-8", "replace")
        received = [student.recvfrom(2048) for _ in range(3)]
    assert {peer[0] for _, peer in received} == {sandbox.teacher_ip}
    assert [data for data, _ in received] == [
        f"SERVERIP={sandbox.teacher_ip}".encode(), b"SHUTDOWN -t 30 -s 10.231.0.12", b""]
