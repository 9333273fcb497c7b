// The console's UDP broadcasts: the announcement, a queued command sent twice, the shutdown of
// one seat or of every student PC, its cancel and the countdown on the button.
#include "test_classroom_support.h"

#include "net/wsocketserver.h"

using classroomtest::Console;
using nettest::WaitUntil;
using ui::String;

namespace {

// The caption of the shutdown button while no countdown runs.
constexpr char kReady[] = "远程关机(&O)";

// Takes the datagrams broadcast to the classroom port, reading only while nothing else waits
// so that the console's timers go on.
class Classroom {
public:
    // Binds a UDP socket to port 3333 on any local address, so the console's broadcasts to the
    // classroom port arrive here.
    Classroom() : s_(net::OpenSocket(SOCK_DGRAM)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(3333);
        REQUIRE(bind(s_.Get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0);
        // Non-blocking, so recv returns at once when nothing is queued and the polling loop does
        // not hang.
        net::SetNonBlocking(s_.Get());
    }
    // The next datagram other than the announcement, or "<none>".
    std::string NextCommand(DWORD ms = 3000) {
        std::string got = "<none>";
        WaitUntil([&] {
            // Drains every queued datagram: announcements (prefix "SERVERIP=") are dropped, and
            // the first other one is returned.
            for (std::string d; Receive(d);)
                if (d.rfind("SERVERIP=", 0) != 0) {
                    got = d;
                    return true;
                }
            return false;
        }, ms);
        return got;
    }
    std::string NextAnnouncement(DWORD ms) {
        std::string got = "<none>";
        WaitUntil([&] {
            for (std::string d; Receive(d);)
                if (d.rfind("SERVERIP=", 0) == 0) {
                    got = d;
                    return true;
                }
            return false;
        }, ms);
        return got;
    }

private:
    bool Receive(std::string& d) {
        char buf[2048];
        const int n = recv(s_.Get(), buf, sizeof buf, 0);
        // A negative result covers both an empty queue and a socket error; either ends the drain.
        if (n < 0) return false;
        d.assign(buf, n);
        return true;
    }
    net::TSocket s_;
};

void PutOnline(Console& c, int k, const String& name, const String& address) {
    // Seats are numbered from 1, the arrays from 0, so seat 3 uses index 2.
    c->StudentIPs[k - 1] = address;
    c->StudentNames[k - 1] = name;
    c->MakeSeatOnline(c->Seat(k), name, address);
}

}  // namespace

// These tests need the network of the sandbox and are skipped elsewhere.
TEST_SUITE("console: UDP announcement and commands" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("udp: the announcement every 3 s, with the service stopped too") {
    Classroom room;
    Console c;
    const DWORD start = GetTickCount();
    CHECK(room.NextAnnouncement(4000) == "SERVERIP=" + nettest::TeacherIP());
    const DWORD first = GetTickCount() - start;
    // The first announcement comes no sooner than about 2.5 s after start, so the timer does not
    // announce at once.
    CHECK(first >= 2500);
    CHECK(room.NextAnnouncement(4000) == "SERVERIP=" + nettest::TeacherIP());
    // The announcement goes out while the console's socket server is not listening.
    CHECK_FALSE(c->WSocketServer->Listening());
}

TEST_CASE("udp: each queued command goes out twice, a second apart, in the order queued") {
    struct Case {
        const char* what;
        bool queuedBetween;  // the second command is queued between the two sends of the first
    };
    const Case cases[] = {{"queued together", false}, {"queued between the sends of the first", true}};
    for (const Case& t : cases) {
        CAPTURE(t.what);
        Classroom room;
        Console c;
        c->QueueCommand("STARTBROAD");
        if (!t.queuedBetween) c->QueueCommand("SHUTDOWN -s -t 30");
        // Queuing a command turns broadtimer on; it runs until the queue is empty.
        CHECK(c->broadtimer->Enabled());
        DWORD last = GetTickCount();
        const char* expected[] = {"STARTBROAD", "STARTBROAD", "SHUTDOWN -s -t 30", "SHUTDOWN -s -t 30"};
        for (int i = 0; i < 4; ++i) {
            CHECK(room.NextCommand() == expected[i]);
            const DWORD at = GetTickCount();
            // At least 900 ms must pass between datagrams: each command is sent twice, a second
            // apart.
            CHECK(at - last >= 900);
            last = at;
            // The second command is queued after the first send has arrived; it still waits until
            // both sends of the first are done.
            if (t.queuedBetween && i == 0) c->QueueCommand("SHUTDOWN -s -t 30");
        }
        CHECK_FALSE(c->broadtimer->Enabled());
        // Once the queue is empty the timer stops and nothing more arrives within 1.5 s.
        CHECK(room.NextCommand(1500) == "<none>");
    }
}

TEST_CASE("udp: shutting down one seat asks by its caption, and only an online seat") {
    struct Case {
        const char* what;
        bool online;
        int answer;
        const char* asked;
        const char* queued;  // nullptr: nothing
    };
    const Case cases[] = {
        {"online, yes", true, IDYES, "将在30秒后关闭【张三】的计算机,继续吗?", "SHUTDOWN -t 30 -s 192.168.1.23"},
        {"online, no", true, IDNO, "将在30秒后关闭【张三】的计算机,继续吗?", nullptr},
        {"offline", false, IDOK, "【学生3】当前不在线.", nullptr},
    };
    for (const Case& t : cases) {
        CAPTURE(t.what);
        Console c(10, {t.answer});
        if (t.online) PutOnline(c, 3, "张三", "192.168.1.23");
        c->SelectedStudent = 3;
        // An online seat gets a yes/no question naming the seat, and on yes a shutdown command
        // ending in the seat's address; an offline seat gets only a notice and nothing is queued.
        c->N1Click(nullptr);
        REQUIRE(c.answers.Asked().size() == 1);
        CHECK(c.answers.Asked()[0].text == t.asked);
        if (t.online) {
            CHECK(c.answers.Asked()[0].caption == "系统提示");
            CHECK(c.answers.Asked()[0].flags == (MB_YESNO | MB_ICONQUESTION));
        }
        CHECK(c->broadtimer->Enabled() == (t.queued != nullptr));
        if (t.queued) CHECK(c->PendingCommands.back().Text == t.queued);
    }
}

TEST_CASE("udp: shutting down all counts down on the button and can be cancelled") {
    // Three scripted answers: no for the first click, yes for the second and the third.
    Console c(10, {IDNO, IDYES, IDYES});
    c->shutdown->Click();
    // Answering no leaves the caption at kReady and queues nothing.
    CHECK(c->shutdown->Caption() == kReady);
    CHECK_FALSE(c->broadtimer->Enabled());

    c->shutdown->Click();
    REQUIRE(c.answers.Asked().size() == 2);
    CHECK(c.answers.Asked()[1].text == "将在30秒后关闭所有学生端电脑，继续吗");
    CHECK(c.answers.Asked()[1].flags == (MB_YESNO | MB_ICONQUESTION));
    CHECK(c->PendingCommands.back().Text == "SHUTDOWN -s -t 30");
    CHECK(c->shutTimer->Enabled());
    CHECK(c->shutdown->Caption() == "取消关机");

    // Each tick counts one second off; 29 ticks show 29 down to 1.
    for (int left = 29; left >= 1; --left) {
        c->shutTimerTimer(nullptr);
        CHECK(c->shutdown->Caption() == "取消关机(" + ui::IntToStr(left) + "秒)");
    }
    // The 30th tick ends the countdown: caption back to kReady, counter back to 30, timer off.
    c->shutTimerTimer(nullptr);
    CHECK(c->shutdown->Caption() == kReady);
    CHECK(c->ShutdownCountdown == 30);
    CHECK_FALSE(c->shutTimer->Enabled());

    c->shutdown->Click();
    CHECK(c.answers.Asked().size() == 3);
    // 18 ticks from 30 leave 12 seconds.
    for (int i = 0; i < 18; ++i) c->shutTimerTimer(nullptr);
    CHECK(c->shutdown->Caption() == "取消关机(12秒)");
    // A click while counting down cancels without asking, so the count of boxes stays at 3, and
    // queues "SHUTDOWN -a".
    c->shutdown->Click();
    CHECK(c.answers.Asked().size() == 3);
    CHECK(c->PendingCommands.back().Text == "SHUTDOWN -a");
    CHECK(c->shutdown->Caption() == kReady);
    CHECK(c->ShutdownCountdown == 30);
    CHECK_FALSE(c->shutTimer->Enabled());
}

}  // TEST_SUITE
