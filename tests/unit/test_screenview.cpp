// Screen requests to one student over the request channel, the start of the view, the end of
// the view told by the marker file, and the broadcast buttons.
#include "test_classroom_support.h"

#include <thread>

#include "net/tcpclient.h"

using classroomtest::Console;
using nettest::WaitUntil;
using ui::String;

namespace {

// The port the fake student listens on for requests; the console's request socket is pointed here
// in each case.
constexpr int kRequestPort = 9980;
constexpr char kAddress[] = "127.0.0.1";

// The student program's request channel, on a thread of its own since the console waits for
// its answer: takes one request line and answers it.
class ScreenPeer {
public:
    // The listener is opened before the thread starts, so the console can connect as soon as the
    // constructor returns.
    explicit ScreenPeer(std::string answer) : listener_(net::OpenListener(kAddress, kRequestPort, 0)) {
        thread_ = std::thread([this, answer] { Serve(answer); });
    }
    ~ScreenPeer() {
        // The listener is closed before the join. When the console never connects, Serve's wait
        // gives up after 5 seconds, so the destructor still returns.
        listener_.Close();
        thread_.join();
    }
    // The request line with its line end, once the console sent it.
    std::string Request() {
        // Joining waits for Serve to end, which happens only after the console hangs up, so
        // request_ is complete when read. A no-op thread takes its place so the destructor still
        // finds a joinable thread; joining an already joined thread would throw.
        thread_.join();
        thread_ = std::thread([] {});
        return request_;
    }

private:
    void Serve(const std::string& answer) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener_.Get(), &readable);
        timeval tv{5, 0};
        // Waits up to 5 seconds for the console to connect; Winsock ignores select's first
        // argument. On a timeout nothing is received and the request stays empty.
        if (select(0, &readable, nullptr, nullptr, &tv) != 1) return;
        net::TSocket s(accept(listener_.Get(), nullptr, nullptr));
        char c;
        // Reads one byte at a time so nothing past the request line's '\n' is consumed.
        while (recv(s.Get(), &c, 1, 0) == 1) {
            request_ += c;
            if (c == '\n') break;
        }
        const std::string line = answer + "\r\n";
        send(s.Get(), line.data(), int(line.size()), 0);
        // Drains until the console closes the connection, so Serve, and with it Request, end only
        // once the console has hung up.
        while (recv(s.Get(), &c, 1, 0) == 1) {
        }
    }

    net::TSocket listener_;
    std::string request_;
    std::thread thread_;
};

void SelectOnline(Console& c, int k, const String& name, const String& address) {
    // The seat tables are indexed from 0, while seats are numbered from 1.
    c->StudentIPs[k - 1] = address;
    c->StudentNames[k - 1] = name;
    c->MakeSeatOnline(c->Seat(k), name, address);
    c->SelectedStudent = k;
}

}  // namespace

TEST_SUITE("console: screen broadcast and view" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("screen: requests and answers") {
    struct Case {
        const char* what;
        bool broadcasting, control, present;
        const char* viewing;  // ViewTarget before
        const char* answer;
        const char* request;
        const char* viewAfter;
    };
    // A set ViewTarget means a stop: STOPC for a view, STOPV for a presentation. Broadcasting with
    // PresentMode gives VIEW even when ControlMode is also set, ControlMode alone gives CONTROL,
    // and neither gives a bare line end. Only an answer of exactly READY, in that letter case,
    // sets ViewTarget, starts watchTimer and writes config2.tmp.
    const Case cases[] = {
        {"view, ready", false, true, false, "", "READY", "CONTROL\r\n", kAddress},
        {"view, done", false, true, false, "", "DONE", "CONTROL\r\n", ""},
        {"presentation", true, false, true, "", "READY", "VIEW\r\n", kAddress},
        {"presentation after a view request", true, true, true, "", "DONE", "VIEW\r\n", ""},
        {"stop of a view", false, true, false, "127.0.0.1", "DONE", "STOPC\r\n", ""},
        {"stop of a presentation", true, false, true, "127.0.0.1", "DONE", "STOPV\r\n", ""},
        {"neither", false, false, false, "", "DONE", "\r\n", ""},
        {"answer in other case", false, true, false, "", "ready", "CONTROL\r\n", ""},
    };
    for (const Case& t : cases) {
        CAPTURE(t.what);
        Console c;
        // The file is removed first, so a "<missing>" result shows that this case did not write
        // it.
        c.folder.Remove("config2.tmp");
        SelectOnline(c, 2, "张三", kAddress);
        c->stopBroad->SetEnabled(t.broadcasting);
        c->ControlMode = t.control;
        c->PresentMode = t.present;
        c->ViewTarget = t.viewing;
        ScreenPeer peer(t.answer);
        c->cTcpmsg->SetHost(kAddress);
        c->cTcpmsg->SetPort(kRequestPort);
        c->cTcpmsg->Connect();
        CHECK(peer.Request() == t.request);
        CHECK(c->ViewTarget == t.viewAfter);
        // After the answer the console closes the request connection in every case.
        CHECK_FALSE(c->cTcpmsg->Connected());
        const bool started = String(t.answer) == "READY";
        CHECK(c->watchTimer->Enabled() == started);
        CHECK(c.folder.Read("config2.tmp") ==
              (started ? "broadip=127.0.0.1\r\nbroadsocket=4500\r\n" : "<missing>"));
    }
}

TEST_CASE("screen: the seat menu asks, and a request that shows nothing leaves the console idle") {
    struct Case {
        const char* what;
        bool present, broadcasting;
        const char* answer;  // nullptr: nobody listens
        const char* refused;
        bool viewing;
    };
    const Case cases[] = {
        {"view while broadcasting", false, true, nullptr, "请先停止广播后再使用此功能", false},
        {"presentation without broadcast", true, false, nullptr, "请先开始广播后再使用此功能", false},
        {"view ready", false, false, "READY", nullptr, true},
        {"view declined", false, false, "DONE", nullptr, false},
        {"presentation ready", true, true, "READY", nullptr, true},
        {"student unreachable", false, false, nullptr, nullptr, false},
    };
    for (const Case& t : cases) {
        CAPTURE(t.what);
        Console c(10, {IDOK});
        SelectOnline(c, 2, "张三", kAddress);
        c->stopBroad->SetEnabled(t.broadcasting);
        c->startBroad->SetEnabled(!t.broadcasting);
        std::unique_ptr<ScreenPeer> peer;
        if (t.answer) peer = std::make_unique<ScreenPeer>(t.answer);
        (t.present ? c->N10 : c->N2)->Click();
        if (t.refused) {
            REQUIRE(c.answers.Asked().size() == 1);
            CHECK(c.answers.Asked()[0].text == t.refused);
            CHECK_FALSE(c->ControlMode);
            CHECK_FALSE(c->PresentMode);
            continue;
        }
        CHECK(c.answers.Asked().empty());
        CHECK(c->ViewTarget == (t.viewing ? kAddress : ""));
        CHECK((t.present ? c->PresentMode : c->ControlMode) == t.viewing);
        // startBroad stays off during a broadcast and while a screen is shown.
        CHECK(c->startBroad->Enabled() == (!t.viewing && !t.broadcasting));
        if (t.answer) continue;
        // With nobody listening, the failure is reported by a notice that stays 5 seconds, not by
        // a message box.
        REQUIRE(c->EaPopup->LastPopup());
        CHECK(c->EaPopup->LastPopup()->Title->Caption() == "系统提示");
        CHECK(c->EaPopup->LastPopup()->MessageText->Caption() == "连接到[张三]失败.");
        CHECK(c->EaPopup->LastPopup()->StayTime == 5);
    }
}

TEST_CASE("screen: the end of the view is seen within a tick and the student told") {
    const char* answers[] = {"DONE", nullptr};
    for (const char* answer : answers) {
        CAPTURE((answer ? answer : "unreachable"));
        Console c;
        SelectOnline(c, 2, "张三", kAddress);
        c->ControlMode = true;
        c->startBroad->SetEnabled(false);
        c->N2->SetEnabled(false);
        c->ViewTarget = kAddress;
        c->watchTimer->SetEnabled(true);
        std::unique_ptr<ScreenPeer> peer;
        if (answer) peer = std::make_unique<ScreenPeer>(answer);

        // Without the marker file a tick leaves the timer running. Once noscreen.tmp appears, the
        // timer stops, the file is deleted and STOPC goes to the student.
        c->watchTimerTimer(nullptr);
        CHECK(c->watchTimer->Enabled());
        c.folder.Put("noscreen.tmp", "");
        REQUIRE(WaitUntil([&] { return !c->watchTimer->Enabled(); }, 1500));
        CHECK_FALSE(ui::FileExists(c->ExeDir + "noscreen.tmp"));
        if (peer) CHECK(peer->Request() == "STOPC\r\n");
        // ViewTarget is cleared only when the student answered; with nobody listening it keeps the
        // address. The modes and menu items are reset either way.
        CHECK(c->ViewTarget == (answer ? "" : kAddress));
        CHECK_FALSE(c->ControlMode);
        CHECK_FALSE(c->PresentMode);
        CHECK(c->startBroad->Enabled());
        CHECK(c->N2->Enabled());
        CHECK(c->N10->Enabled());
    }
}

TEST_CASE("screen: the broadcast buttons") {
    Console c;
    // The service is started first. startBroad then queues STARTBROAD, starts broadtimer and swaps
    // the two buttons.
    c->startService->Click();
    c->startBroad->Click();
    CHECK(c->stopBroad->Enabled());
    CHECK_FALSE(c->startBroad->Enabled());
    CHECK(c->PendingCommands.back().Text == "STARTBROAD");
    CHECK(c->broadtimer->Enabled());

    // Stopping the broadcast also ends any screen being shown, so ViewTarget is cleared.
    c->ViewTarget = kAddress;
    c->stopBroad->Click();
    CHECK(c->startBroad->Enabled());
    CHECK_FALSE(c->stopBroad->Enabled());
    CHECK(c->ViewTarget.empty());
}

}  // TEST_SUITE
