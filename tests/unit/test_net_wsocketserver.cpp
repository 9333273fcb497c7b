// The event-driven server of the classroom command service, with plain sockets as students.
#include "net/wsocketserver.h"

#include <algorithm>
#include <vector>

#include "test_net_support.h"

using nettest::Peer;
using nettest::WaitUntil;

namespace {

// Each Service and the second server in the port-error test use this one port.
constexpr int kPort = 47230;

// A listening server that records its events the way the console reacts to them: every
// message is answered, "close" makes the client close itself from its own event.
struct Service {
    net::TWSocketServer server{nullptr};
    std::vector<std::string> events;
    DWORD dataThread = 0;

    explicit Service(const std::string& banner = "WELCOME") {
        server.SetPort(std::to_string(kPort));
        server.SetBanner(banner);
        // OnDataAvailable is set on each client inside its connect event, so every client's data
        // goes through Answer.
        server.OnClientConnect = [this](ui::TObject*, net::TWSocketClient* c, int) {
            events.push_back("connect " + c->GetPeerAddr());
            c->OnDataAvailable = [this](net::TWSocketClient* sender, int) { Answer(sender); };
        };
        // error is 0 when the program itself closed the client, as the tests below expect.
        server.OnClientDisconnect = [this](ui::TObject*, net::TWSocketClient* c, int error) {
            events.push_back("disconnect " + c->GetPeerAddr() + " " + std::to_string(error));
        };
        server.Listen();
    }

    void Answer(net::TWSocketClient* client) {
        // Records the thread the data event runs on, which a test compares with its own thread.
        dataThread = GetCurrentThreadId();
        const std::string message = client->ReceiveStr();
        events.push_back("data " + message);
        client->SendStr("BROADEVIZIV=" + message);
        if (message == "close") {
            client->Close();
            // The client is used after Close and after pumping messages, so its close handled in
            // that loop must not free it.
            testing::PumpMessages(20);  // a message loop inside the event must not free the client
            events.push_back("still here " + client->GetPeerAddr());
        }
    }

    bool Count(int n) {
        // WaitUntil handles the GUI thread's messages while polling, which lets the server's
        // events run and change the count.
        return WaitUntil([&] { return server.ClientCount() == n; });
    }
};

Peer Connected(Service& s, int expectedCount) {
    // Peer::Connect returns once the connection is queued; the server sees it only through its
    // message loop, so the count is awaited.
    Peer p = Peer::Connect(kPort);
    REQUIRE(s.Count(expectedCount));
    return p;
}

}  // namespace

TEST_SUITE("net: event-driven server" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("a new connection gets the banner and a client of its own") {
    SUBCASE("banner WELCOME with CR LF") {
        Service s;
        Peer p = Connected(s, 1);
        // Nine bytes: the seven of WELCOME plus CR LF.
        CHECK(p.Receive(9) == "WELCOME\r\n");
        CHECK(s.events == std::vector<std::string>{"connect 127.0.0.1"});
        CHECK(s.server.Client(0)->GetPeerAddr() == "127.0.0.1");
    }
    SUBCASE("no banner") {
        Service s("");
        Peer p = Connected(s, 1);
        p.SetTimeout(100);
        CHECK(p.Receive(1).empty());
    }
}

TEST_CASE("data arrives as an event on the GUI thread, all that came as one message") {
    Service s;
    Peer p = Connected(s, 1);
    p.Receive(9);
    REQUIRE(p.Send("  user=张三 "));
    REQUIRE(p.Send("more"));
    // Both sends arrive before the server reads, so one ReceiveStr returns them as a single
    // message. Spaces and non-ASCII bytes are kept unchanged.
    Sleep(50);  // both sends are there before the server looks
    // events[0] is the connect, and events[1] the single data event.
    REQUIRE(WaitUntil([&] { return s.events.size() == 2; }));
    CHECK(s.events[1] == "data   user=张三 more");
    CHECK(s.dataThread == GetCurrentThreadId());
    const std::string reply = "BROADEVIZIV=  user=张三 more";
    CHECK(p.Receive(reply.size()) == reply);
}

TEST_CASE("a connection that closes is told of and counted out") {
    // An orderly close and a reset both remove the client and raise a disconnect event, while the
    // other client stays connected.
    for (const bool reset : {false, true}) {
        CAPTURE(reset);
        Service s;
        Peer staying = Connected(s, 1);
        Peer leaving = Connected(s, 2);
        if (reset)
            leaving.Reset();
        else
            leaving.Close();
        REQUIRE(s.Count(1));
        CHECK(s.events.back().starts_with("disconnect 127.0.0.1 "));
        CHECK(s.server.Client(0)->Connected());
    }
}

TEST_CASE("the last words of a peer come before its departure") {
    Service s;
    Peer p = Connected(s, 1);
    REQUIRE(p.Send("bye"));
    p.Close();
    REQUIRE(s.Count(0));
    // The events come as connect, then data, then disconnect: the last words are delivered before
    // the departure.
    REQUIRE(s.events.size() == 3);
    CHECK(s.events[1] == "data bye");
    CHECK(s.events[2].starts_with("disconnect 127.0.0.1"));  // the answer to a closed peer may reset it
}

TEST_CASE("clients closed by the program leave from the message loop") {
    Service s;
    std::vector<Peer> peers;
    for (int i = 1; i <= 3; ++i) peers.push_back(Connected(s, i));

    SUBCASE("one by one, by index") {
        const int n = s.server.ClientCount();
        for (int i = 0; i < n; ++i) s.server.Client(i)->Close();
        // Close does not remove a client at once, so indexes stay valid through the loop and the
        // count is still 3 right after it.
        CHECK(s.server.ClientCount() == 3);
    }
    SUBCASE("all at once") {
        s.server.DisconnectAll();
    }

    REQUIRE(s.Count(0));
    // Each client closed by the program reports error 0.
    CHECK(std::count(s.events.begin(), s.events.end(), "disconnect 127.0.0.1 0") == 3);
    for (auto& p : peers) {
        // Reading the 9 banner bytes first means SeesClose reads the close rather than banner
        // data.
        p.Receive(9);
        CHECK(p.SeesClose());
    }
}

TEST_CASE("a client that closes itself in its own data event outlives the event") {
    Service s;
    Peer p = Connected(s, 1);
    REQUIRE(p.Send("close"));
    REQUIRE(s.Count(0));
    // The disconnect is handled during the PumpMessages inside Answer, so it comes between "data
    // close" and "still here".
    REQUIRE(WaitUntil([&] { return s.events.size() == 4; }));
    CHECK(s.events[1] == "data close");
    CHECK(s.events[2] == "disconnect 127.0.0.1 0");
    CHECK(s.events[3] == "still here 127.0.0.1");
}

TEST_CASE("stopping keeps the connections; listening again on the same port works") {
    Service s;
    Peer early = Connected(s, 1);
    early.Receive(9);
    // Close stops only the listening: the early connection still delivers data, while a new
    // connect fails.
    s.server.Close();
    CHECK_FALSE(s.server.Listening());

    net::TSocket late = net::OpenSocket(SOCK_STREAM);
    const sockaddr_in a = nettest::Loopback(kPort);
    CHECK(connect(late.Get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0);

    REQUIRE(early.Send("still there"));
    REQUIRE(WaitUntil([&] { return s.events.back() == "data still there"; }));

    s.server.DisconnectAll();
    REQUIRE(s.Count(0));
    // Only after every client is gone does the server listen again on the same port, and it sends
    // the banner again.
    s.server.Listen();
    Peer again = Connected(s, 1);
    CHECK(again.Receive(9) == "WELCOME\r\n");
}

TEST_CASE("a port that cannot be listened on is an error") {
    Service first;
    net::TWSocketServer second(nullptr);

    SUBCASE("taken") {
        second.SetPort(std::to_string(kPort));
        try {
            second.Listen();
            FAIL("listened on a taken port");
        } catch (const net::ESocketError& e) {
            CHECK(e.ErrorCode() == WSAEADDRINUSE);
        }
    }
    SUBCASE("no number") {
        second.SetPort("23x");
        // A port string that is not a number makes Listen throw.
        CHECK_THROWS_AS(second.Listen(), net::ESocketError);
    }
    SUBCASE("already listening") {
        CHECK_THROWS_AS(first.server.Listen(), net::ESocketError);
    }
    // In no subcase does the second server end up listening.
    CHECK_FALSE(second.Listening());
}

}  // TEST_SUITE
