// The classroom command service with plain sockets as student programs: seats, log lines,
// notices, replies, the title line, stopping and starting again.
#include "test_classroom_support.h"

#include "net/wsocketserver.h"

using classroomtest::Console;
using classroomtest::Reply;
using classroomtest::Student;
using classroomtest::StudentIP;
using classroomtest::Welcome;
using classroomtest::WithoutTime;
using nettest::WaitUntil;
using ui::String;

namespace {

// The title line starts with this text; while the service runs, the online count follows it.
const String kTitle = "Dudozuv电子教室教师端6.0";

// Connects, reads the banner, announces the name and reads the answer.
std::unique_ptr<Student> Arrive(int k, const String& name) {
    // StudentIP(k) gives the k-th student its own address, and the address decides the seat.
    auto s = std::make_unique<Student>(StudentIP(k));
    REQUIRE(s->Connected());
    CHECK(s->Read(Welcome().size()) == Welcome());
    // Blanks around the announcement are trimmed before it is read. The console answers with
    // Reply() and no line end.
    s->Send("  user=" + name + " \r\n");
    CHECK(s->Read(Reply().size()) == Reply());
    return s;
}

bool Online(Console& c, int k) { return c->Seat(k)->GroupIndex() == 1; }

void CheckSeat(Console& c, int k, const String& name, const String& address, bool online) {
    CAPTURE(k);
    CHECK(c->Seat(k)->Caption() == name);
    CHECK(c->Seat(k)->Hint() == address);
    CHECK(c->Seat(k)->ShowHint());
    CHECK(Online(c, k) == online);
    // StudentIPs is indexed from 0, seats from 1.
    CHECK(c->StudentIPs[k - 1] == address);
}

void StartService(Console& c) {
    c->startService->Click();
    REQUIRE(c->WSocketServer->Listening());
}

}  // namespace

TEST_SUITE("console: classroom command service" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("service: start, three students in turn, one leaves and returns to its seat") {
    Console c;
    c->Timer1Timer(nullptr);
    // Before the service starts the count is 0. The caption is the title, two blanks, the count in
    // brackets and nine blanks.
    CHECK(c->Label2->Caption() == kTitle + "  (在线0人)" + String(9, ' '));
    StartService(c);
    CHECK(c->Timer1->Enabled());
    CHECK(c->startBroad->Enabled());
    CHECK(c->shutService->Enabled());
    CHECK(c->Button1->Enabled());
    CHECK_FALSE(c->startService->Enabled());
    REQUIRE(c.LogLines().size() == 1);
    // Starting the service logs one line. WithoutTime strips the time stamp from each log line.
    CHECK(WithoutTime(c.LogLines()[0]) == "启动服务 ");

    const String names[] = {"张三", "李四", "王五"};
    std::vector<std::unique_ptr<Student>> students;
    for (int k = 1; k <= 3; ++k) {
        students.push_back(Arrive(k, names[k - 1]));
        CheckSeat(c, k, names[k - 1], StudentIP(k), true);
        CHECK(c->StudentNames[k - 1] == names[k - 1]);
        CHECK(WithoutTime(c.LogLines().back()) == names[k - 1] + "[" + StudentIP(k) + "]上线了  ");
        REQUIRE(c->EaPopup->LastPopup());
        CHECK(c->EaPopup->LastPopup()->Title->Caption() == "Dudozuv电子教室");
        // The notice shows the name and the online text, then a carriage return and the address,
        // for 3 seconds.
        CHECK(c->EaPopup->LastPopup()->MessageText->Caption() == names[k - 1] + "上线了\r" + StudentIP(k));
        CHECK(c->EaPopup->LastPopup()->StayTime == 3);
    }
    CHECK_FALSE(Online(c, 4));
    c->Timer1Timer(nullptr);
    CHECK(c->Label2->Caption() == kTitle + "  (在线3人)" + String(9, ' '));

    students[1]->Close();
    // Closing the socket turns the seat offline but keeps its name, hint and address. The count
    // drops once the server has dropped the connection.
    REQUIRE(WaitUntil([&] { return !Online(c, 2); }));
    CheckSeat(c, 2, "李四", StudentIP(2), false);
    CHECK(WithoutTime(c.LogLines().back()) == "李四[" + StudentIP(2) + "]离线了  ");
    CHECK(c->EaPopup->LastPopup()->MessageText->Caption() == "李四离线了\r" + StudentIP(2));
    REQUIRE(WaitUntil([&] { return c->WSocketServer->ClientCount() == 2; }));
    c->Timer1Timer(nullptr);
    CHECK(c->Label2->Caption() == kTitle + "  (在线2人)" + String(9, ' '));

    // A student arriving again from the same address takes back its own seat, so seat 4 stays
    // unused.
    students[1] = Arrive(2, "李四");
    CheckSeat(c, 2, "李四", StudentIP(2), true);
    CHECK(c->StudentIPs[3].empty());
}

TEST_CASE("service: every message is answered, only an exact announcement takes a seat") {
    struct Case {
        const char* what;
        const char* message;
        bool broadcasting;
        const char* seatedAs;  // nullptr: no seat
    };
    // The whole message is trimmed of blanks, tabs and line ends and must start with "user=" in
    // lower case. Everything after that, even a second announcement, is the name, and an empty
    // name still takes a seat. Every message gets a reply, whose form depends on whether a
    // broadcast runs.
    const Case cases[] = {
        {"other letter case", "USER=张三", false, nullptr},
        {"other text", "hello", false, nullptr},
        {"blanks around the whole message", " \t user=张三 \r\n", false, "张三"},
        {"more text in the same receive", "user=张三user=李四", false, "张三user=李四"},
        {"empty name", "user=", false, ""},
        {"while broadcasting", "user=王五", true, "王五"},
        {"other text while broadcasting", "hello", true, nullptr},
    };
    int k = 0;
    for (const Case& t : cases) {
        CAPTURE(t.what);
        Console c;
        StartService(c);
        c->stopBroad->SetEnabled(t.broadcasting);
        Student s(StudentIP(++k));
        CHECK(s.Read(Welcome().size()) == Welcome());
        s.Send(t.message);
        CHECK(s.Read(Reply(t.broadcasting).size()) == Reply(t.broadcasting));
        // Reading one more byte for 200 ms finds nothing, because the reply carries no line end.
        CHECK(s.Read(1, 200).empty());  // no line end, nothing more
        CHECK(Online(c, 1) == (t.seatedAs != nullptr));
        if (t.seatedAs) CheckSeat(c, 1, t.seatedAs, StudentIP(k), true);
        else CHECK(c->StudentIPs[0].empty());
        // One log line for the start, plus one when a seat is taken.
        CHECK(c.LogLines().size() == (t.seatedAs ? 2u : 1u));
    }
}

TEST_CASE("service: a newcomer never takes the seat of a student who left") {
    Console c;
    StartService(c);
    auto first = Arrive(1, "张三");
    auto second = Arrive(2, "李四");
    first->Close();
    REQUIRE(WaitUntil([&] { return !Online(c, 1) && c->WSocketServer->ClientCount() == 1; }));

    auto third = Arrive(3, "王五");
    // Seat 1 keeps the departed student's address, so the newcomer from address 3 takes seat 3
    // instead.
    CheckSeat(c, 1, "张三", StudentIP(1), false);
    CheckSeat(c, 2, "李四", StudentIP(2), true);
    CheckSeat(c, 3, "王五", StudentIP(3), true);
    CHECK(c->StudentNames[1] == "李四");
}

TEST_CASE("service: more students than seats are answered and logged, and take no seat") {
    constexpr int kSeats = 10;
    Console c(kSeats);
    StartService(c);
    std::vector<std::unique_ptr<Student>> students;
    // Twelve students arrive for ten seats. The extra two are answered and logged as online, but
    // get no seat or table entry.
    for (int k = 1; k <= kSeats + 2; ++k) students.push_back(Arrive(k, "学生甲" + ui::IntToStr(k)));
    for (int k = 1; k <= kSeats; ++k) CheckSeat(c, k, "学生甲" + ui::IntToStr(k), StudentIP(k), true);
    CHECK(c->listPanel->ControlCount() == kSeats);
    for (int i = kSeats; i < console::kSeatTableSize; ++i) {
        CHECK(c->StudentIPs[i].empty());
        CHECK(c->StudentNames[i].empty());
    }
    CHECK(WithoutTime(c.LogLines().back()) == "学生甲12[" + StudentIP(12) + "]上线了  ");

    const size_t logged = c.LogLines().size();
    students.back()->Close();
    REQUIRE(WaitUntil([&] { return c->WSocketServer->ClientCount() == kSeats + 1; }));
    // The departure of a student without a seat writes no log line and changes no seat.
    CHECK(c.LogLines().size() == logged);
    for (int k = 1; k <= kSeats; ++k) CHECK(Online(c, k));
}

TEST_CASE("service: a connection without a seat closes without a trace") {
    Console c;
    StartService(c);
    auto seated = Arrive(1, "张三");
    Student stranger(StudentIP(2));
    CHECK(stranger.Read(Welcome().size()) == Welcome());
    stranger.Send("hello");
    CHECK(stranger.Read(Reply().size()) == Reply());
    const size_t logged = c.LogLines().size();
    stranger.Close();
    REQUIRE(WaitUntil([&] { return c->WSocketServer->ClientCount() == 1; }));
    // Messages are pumped a little longer so that a late log line would still show.
    testing::PumpMessages(50);
    CHECK(c.LogLines().size() == logged);
    CheckSeat(c, 1, "张三", StudentIP(1), true);
}

TEST_CASE("service: stopping is refused while broadcasting, clears the names and can be undone") {
    Console c(10, {IDOK});
    StartService(c);
    auto first = Arrive(1, "张三");
    auto second = Arrive(2, "李四");

    c->stopBroad->SetEnabled(true);
    // While stopBroad is enabled, stopping is refused with a message box and the service keeps
    // running.
    c->shutService->Click();
    REQUIRE(c.answers.Asked().size() == 1);
    CHECK(c.answers.Asked()[0].text == "请先停止广播后再关闭服务.");
    CHECK(c->WSocketServer->Listening());
    CHECK(Online(c, 1));

    c->stopBroad->SetEnabled(false);
    c->ViewTarget = StudentIP(2);
    c->shutService->Click();
    // Once stopped, the title line loses the count and keeps eight blanks. The log holds the
    // start, two arrivals and the stop.
    CHECK(c->Label2->Caption() == kTitle + String(8, ' '));
    CHECK_FALSE(c->WSocketServer->Listening());
    CHECK(WithoutTime(c.LogLines().at(3)) == "关闭服务 ");
    CHECK(c->startService->Enabled());
    CHECK_FALSE(c->startBroad->Enabled());
    CHECK_FALSE(c->shutService->Enabled());
    CHECK(c->Button1->Enabled());
    CHECK(c->ViewTarget.empty());
    CHECK(c->Timer1->Enabled());
    // Stopped seats go offline and their names are cleared, but captions, hints and addresses
    // stay. This is how the returning student below finds seat 2 again.
    for (int k = 1; k <= 2; ++k) {
        CheckSeat(c, k, k == 1 ? "张三" : "李四", StudentIP(k), false);
        CHECK(c->StudentNames[k - 1].empty());
    }
    // The console itself closes each student connection when it stops.
    CHECK(first->ClosedByConsole());
    REQUIRE(WaitUntil([&] { return c->WSocketServer->ClientCount() == 0; }));

    StartService(c);
    auto again = Arrive(2, "李四");
    CheckSeat(c, 2, "李四", StudentIP(2), true);
    CHECK(c->StudentNames[1] == "李四");
    CHECK_FALSE(Online(c, 1));
}

TEST_CASE("service: a port that cannot be listened on is reported and leaves the service stopped") {
    // This listener holds the command port for the whole case, so the console cannot listen on it.
    const net::TSocket taken = net::OpenListener("0.0.0.0", classroomtest::kCommandPort, 0);
    Console c(10, {IDOK});
    c->startService->Click();
    REQUIRE(c.answers.Asked().size() == 1);
    // The warning names the port, and nothing is logged since the service never started.
    CHECK(c.answers.Asked()[0].text.find(ui::IntToStr(classroomtest::kCommandPort)) != String::npos);
    CHECK(c.answers.Asked()[0].flags == (MB_OK | MB_ICONWARNING));
    CHECK(c->startService->Enabled());
    CHECK_FALSE(c->shutService->Enabled());
    CHECK_FALSE(c->Timer1->Enabled());
    CHECK(c.LogLines().empty());
}

TEST_CASE("service: closing the window stops the broadcast and then the service") {
    // Any message box is answered with IDYES. The window is still freed: the broadcast stops first
    // and the service after it, and the service's stop is the last log line.
    Console c(10, {IDYES});
    StartService(c);
    c->startBroad->Click();
    REQUIRE(c->stopBroad->Enabled());
    ui::TCloseAction action = ui::caFree;
    c->FormClose(nullptr, action);
    CHECK(action == ui::caFree);
    CHECK_FALSE(c->stopBroad->Enabled());
    CHECK_FALSE(c->WSocketServer->Listening());
    CHECK(WithoutTime(c.LogLines().back()) == "关闭服务 ");
}

}  // TEST_SUITE
