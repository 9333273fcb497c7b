// The blocking client of the screen requests and the file send, against plain sockets.
#include "net/tcpclient.h"

#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "net/antifreeze.h"
#include "test_net_support.h"
#include "ui/forms.h"

using nettest::Peer;

namespace {

constexpr int kPort = 47980;

// A client connected to a plain peer.
struct Connection {
    // Declared before client and peer, so it is constructed first and is already listening when
    // the constructor body connects; members are destroyed in reverse order, so peer and client go
    // before the listener.
    nettest::Listener listener{kPort};
    net::TIdTCPClient client{nullptr};
    Peer peer;

    // Connect only needs the connection queued in the listener's backlog. Accept then takes it off
    // the queue, waiting up to three seconds in select before it fails the test.
    Connection() {
        client.SetHost("127.0.0.1");
        client.SetPort(kPort);
        client.Connect();
        peer = listener.Accept();
    }
};

// The unsigned subtraction still gives the right span when GetTickCount wraps past zero between
// the two readings.
DWORD Since(DWORD start) { return GetTickCount() - start; }

// Calls the action once, from a timer of the GUI thread, after the given time.
class Later {
public:
    // The timer is disabled inside its own handler before the action runs, so the action runs once
    // even when it pumps messages or outlasts the interval. The handler captures this, so a Later
    // has to stay where it was built for as long as it may fire.
    Later(DWORD ms, std::function<void()> action) : timer_(nullptr) {
        timer_.SetInterval(ms);
        timer_.OnTimer = [this, action](ui::TObject*) {
            timer_.SetEnabled(false);
            action();
        };
    }

private:
    ui::TTimer timer_;
};

}  // namespace

// Every test in the suite opens real sockets, so all of them are skipped unless SANDBOX_TEACHER_NS
// is set and not empty.
TEST_SUITE("net: blocking client" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("connect runs OnConnected inside the call, once the connection is up") {
    nettest::Listener listener(kPort);
    net::TIdTCPClient client(nullptr);
    client.SetHost("127.0.0.1");
    client.SetPort(kPort);
    std::vector<std::string> seen;
    // The handler records whether the client already counts as connected, then writes a line. The
    // expected order in seen shows it runs before Connect returns, and the line reaching the
    // listener shows writes work from inside it.
    client.OnConnected = [&](ui::TObject* sender) {
        CHECK(sender == &client);
        seen.push_back(client.Connected() ? "connected to " + client.PeerIP() : "not connected");
        client.WriteLn("CONTROL");
    };
    client.Connect();
    seen.push_back("returned");
    CHECK(seen == std::vector<std::string>{"connected to 127.0.0.1", "returned"});
    // ReceiveLine keeps the LF and everything before it, so the CR LF that WriteLn adds is
    // compared in full.
    CHECK(listener.Accept().ReceiveLine() == "CONTROL\r\n");

    SUBCASE("connecting again while connected is an error") {
        CHECK_THROWS_AS(client.Connect(), net::ESocketError);
    }
    SUBCASE("an exception of the handler comes out of connect, and the connection is dropped") {
        // Disconnecting first matters: while still connected, Connect throws before the new
        // handler could run.
        client.Disconnect();
        client.OnConnected = [](ui::TObject*) { throw net::ESocketError("no answer"); };
        CHECK_THROWS_WITH_AS(client.Connect(), "no answer", net::ESocketError);
        CHECK_FALSE(client.Connected());
    }
}

TEST_CASE("a connection that cannot be made is an error") {
    // How long the failing connect took, and its error.
    auto attempt = [](net::TIdTCPClient& client, int timeout) {
        const DWORD start = GetTickCount();
        try {
            client.Connect(timeout);
        } catch (const net::ESocketError& e) {
            CHECK(std::string(e.what()).find("127.0.0.1") != std::string::npos);
            CHECK_FALSE(client.Connected());
            return std::make_pair(Since(start), e.ErrorCode());
        }
        return std::make_pair(Since(start), 0);
    };
    auto loopbackClient = [] {
        auto c = std::make_unique<net::TIdTCPClient>(nullptr);
        c->SetHost("127.0.0.1");
        c->SetPort(kPort);
        return c;
    };

    // Nothing listens on the port in this subcase, so the refusal comes at once, far below the
    // 5000 ms allowed.
    SUBCASE("refused: at once") {
        const auto [ms, error] = attempt(*loopbackClient(), 5000);
        CHECK(error == WSAECONNREFUSED);
        CHECK(ms < 1000);
    }
    SUBCASE("not answered: when the time is up") {
        // A listener whose queue is full lets further connects wait unanswered.
        nettest::Listener full(kPort, 1);
        std::vector<std::unique_ptr<net::TIdTCPClient>> queued;
        DWORD ms = 0;
        int error = 0;
        for (int i = 0; i < 8 && error == 0; ++i) {
            queued.push_back(loopbackClient());
            std::tie(ms, error) = attempt(*queued.back(), 300);
        }
        CHECK(error == WSAETIMEDOUT);
        // The bounds allow 50 ms below the 300 ms timeout for the coarseness of GetTickCount.
        CHECK(ms >= 250);
        CHECK(ms < 2000);
    }
}

TEST_CASE("lines are read up to LF, a CR before it dropped") {
    struct Case {
        const char* name;
        std::string sent;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF", "READY\r\n", {"READY"}},
        {"LF alone", "DONE\n", {"DONE"}},
        {"empty line", "\r\n", {""}},
        {"CR inside the line", "a\rb\r\n", {"a\rb"}},
        {"two lines in one packet", "32768\r\nEND\n", {"32768", "END"}},
        {"GBK text", "12|作业.doc\r\n", {"12|作业.doc"}},
    };
    // Each case gets a fresh connection, so bytes left over from one case cannot reach the next. A
    // CR is dropped only when the LF follows it, and non-ASCII bytes pass through unchanged.
    for (const auto& c : cases) {
        CAPTURE(c.name);
        Connection k;
        REQUIRE(k.peer.Send(c.sent));
        for (const auto& line : c.lines) CHECK(k.client.ReadLn() == line);
    }
}

TEST_CASE("a line that arrives split is read whole") {
    Connection k;
    REQUIRE(k.peer.Send("CONT"));
    // The rest comes 100 ms after the first part, so ReadLn must go on waiting after a partial
    // line instead of returning "CONT".
    std::thread rest([&] {
        Sleep(100);
        k.peer.Send("INUE\r\n");
    });
    CHECK(k.client.ReadLn() == "CONTINUE");
    rest.join();
}

TEST_CASE("a line longer than the limit is an error") {
    Connection k;
    // A line of exactly kMaxLineLength bytes is accepted, and one byte more throws. The lines are
    // sent from a thread because the peer's blocking Send could stall while nobody reads;
    // Disconnect comes before join.
    const std::string longest(net::TIdTCPConnection::kMaxLineLength, 'x');
    std::thread sender([&] { k.peer.Send(longest + "\n" + longest + "x\n"); });
    CHECK(k.client.ReadLn() == longest);
    CHECK_THROWS_AS(k.client.ReadLn(), net::ESocketError);
    k.client.Disconnect();
    sender.join();
}

TEST_CASE("a read gives up after ReadTimeout, and at once on a closed connection") {
    Connection k;
    // After a time-out the connection is still usable: a line that comes later is read normally.
    SUBCASE("silent peer: time-out, the connection stays") {
        k.client.SetReadTimeout(200);
        const DWORD start = GetTickCount();
        try {
            k.client.ReadLn();
            FAIL("read a line");
        } catch (const net::ESocketError& e) {
            CHECK(e.ErrorCode() == WSAETIMEDOUT);
        }
        CHECK(Since(start) >= 180);
        CHECK(Since(start) < 2000);
        CHECK(k.client.Connected());
        REQUIRE(k.peer.Send("late\r\n"));
        CHECK(k.client.ReadLn() == "late");
    }
    // The peer closing after a partial line makes ReadLn throw at once, without waiting for a read
    // timeout, and leaves the client disconnected.
    SUBCASE("peer gone after half a line") {
        REQUIRE(k.peer.Send("REA"));
        k.peer.Close();
        const DWORD start = GetTickCount();
        CHECK_THROWS_AS(k.client.ReadLn(), net::ESocketError);
        CHECK(Since(start) < 1000);
        CHECK_FALSE(k.client.Connected());
    }
}

TEST_CASE("a peer that vanishes is an error, not a crash") {
    Connection k;
    k.client.SetReadTimeout(2000);
    // Reset closes with a reset (linger zero). The 50 ms sleep lets it reach the client before the
    // client reads or writes.
    k.peer.Reset();
    Sleep(50);
    SUBCASE("mid-read") {
        CHECK_THROWS_AS(k.client.ReadLn(), net::ESocketError);
    }
    SUBCASE("mid-write") {
        // Sixteen writes of 1 MiB each give a send plenty of chances to hit the reset connection
        // and throw.
        const std::string chunk(1 << 20, 'x');
        auto flood = [&] {
            for (int i = 0; i < 16; ++i) k.client.Write(chunk);
        };
        CHECK_THROWS_AS(flood(), net::ESocketError);
    }
    CHECK_FALSE(k.client.Connected());
}

TEST_CASE("lines leave with CR LF; a write buffer leaves whole when closed") {
    Connection k;
    k.client.WriteLn("VIEW");
    CHECK(k.peer.ReceiveLine() == "VIEW\r\n");

    // While the write buffer is open nothing leaves: the peer gets no byte within 100 ms.
    // CloseWriteBuffer then sends all 103 bytes, 3 of "0\r\n" and 100 of z.
    k.client.OpenWriteBuffer();
    k.client.WriteLn("0");
    k.client.Write(std::string(100, 'z'));
    k.peer.SetTimeout(100);
    CHECK(k.peer.Receive(1).empty());
    k.client.CloseWriteBuffer();
    k.peer.SetTimeout(3000);
    CHECK(k.peer.Receive(103) == "0\r\n" + std::string(100, 'z'));
}

TEST_CASE("waits go on handling timers and other messages while the switch is on") {
    struct Case {
        const char* name;
        bool active;
        bool ticks;
    };
    const Case cases[] = {{"switch on", true, true}, {"switch off", false, false}};
    for (const auto& c : cases) {
        CAPTURE(c.name);
        // With the switch on, the 300 ms read wait keeps handling messages, so the 20 ms timer
        // gets at least three ticks. With it off, the check expects fewer than three.
        net::TIdAntiFreeze antiFreeze(nullptr);
        antiFreeze.SetActive(c.active);
        Connection k;
        k.client.SetReadTimeout(300);
        int ticks = 0;
        ui::TTimer timer(nullptr);
        timer.SetInterval(20);
        timer.OnTimer = [&](ui::TObject*) { ++ticks; };
        CHECK_THROWS_AS(k.client.ReadLn(), net::ESocketError);
        CHECK((ticks >= 3) == c.ticks);
    }
}

TEST_CASE("a handler that disconnects during a wait ends the wait") {
    net::TIdAntiFreeze antiFreeze(nullptr);
    Connection k;
    k.client.SetReadTimeout(5000);
    // The timer handler runs on the GUI thread during ReadLn's wait. Disconnecting there must end
    // the wait well before the 5000 ms read timeout.
    Later cancel(50, [&] { k.client.Disconnect(); });
    const DWORD start = GetTickCount();
    CHECK_THROWS_AS(k.client.ReadLn(), net::ESocketError);
    CHECK(Since(start) < 1000);
    CHECK_FALSE(k.client.Connected());
}

}  // TEST_SUITE
