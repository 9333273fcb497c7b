// The thread-per-connection server of the uploads, with the blocking client as its peer: the
// same line and counted-stream transfers on both ends.
#include "net/tcpserver.h"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "net/tcpclient.h"
#include "test_net_support.h"

using nettest::WaitUntil;

namespace {

// Every Server and the second server in the taken-port test bind this one port.
constexpr int kPort = 47925;

// A running server whose handler is the test's; it records the threads that ran it.
struct Server {
    net::TIdTCPServer server{nullptr};
    std::mutex lock;
    std::set<DWORD> threads;
    std::atomic<int> executes = 0, disconnects = 0;

    explicit Server(std::function<void(net::TIdTCPConnection&)> cycle) {
        server.SetDefaultPort(kPort);
        // OnExecute runs on the connection's own thread. It records the thread id under the lock,
        // since several connection threads may insert at once, then runs one pass of the test's
        // cycle.
        server.OnExecute = [this, cycle](net::TIdPeerThread& t) {
            {
                std::lock_guard g(lock);
                threads.insert(GetCurrentThreadId());
            }
            ++executes;
            cycle(t.Connection());
        };
        // executes and disconnects are atomic because connection threads update them while the
        // test thread reads them.
        server.OnDisconnect = [this](net::TIdPeerThread&) { ++disconnects; };
        server.SetActive(true);
    }
};

// readTimeout bounds each ReadLn of the returned client, and the client is already connected on
// return.
std::unique_ptr<net::TIdTCPClient> Client(int readTimeout = 3000) {
    auto c = std::make_unique<net::TIdTCPClient>(nullptr);
    c->SetHost("127.0.0.1");
    c->SetPort(kPort);
    c->SetReadTimeout(readTimeout);
    c->Connect();
    return c;
}

// One pass handles a single line, so the server calls the handler again for the next line, as the
// executes count below shows.
void Echo(net::TIdTCPConnection& c) {
    const std::string line = c.ReadLn();
    c.WriteLn(line + " from " + c.PeerIP());
}

// i*7 alone would repeat every 256 bytes. Adding i/251 shifts the pattern by one after each 251
// bytes, so a misplaced block shows up as a mismatch.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

}  // namespace

TEST_SUITE("net: thread-per-connection server" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("every connection is served by a thread of its own until it closes") {
    Server s(Echo);
    std::vector<std::unique_ptr<net::TIdTCPClient>> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(Client());
    // A count of 3 shows that each connection holds a thread of its own.
    REQUIRE(WaitUntil([&] { return s.server.ThreadCount() == 3; }));

    // The last one is answered while the others' handlers wait for their lines.
    for (int i = 2; i >= 0; --i) {
        clients[i]->WriteLn("hello " + std::to_string(i));
        CHECK(clients[i]->ReadLn() == "hello " + std::to_string(i) + " from 127.0.0.1");
    }
    clients[0]->WriteLn("again");
    CHECK(clients[0]->ReadLn() == "again from 127.0.0.1");
    CHECK(s.threads.size() == 3);
    // None of the handlers ran on the test's thread.
    CHECK(s.threads.count(GetCurrentThreadId()) == 0);

    clients.clear();
    // Destroying the clients closes their connections. Each thread's next pass finds its
    // connection closed, and the thread ends.
    REQUIRE(WaitUntil([&] { return s.server.ThreadCount() == 0; }));
    CHECK(s.disconnects == 3);
    // Client 0 sent two lines and clients 1 and 2 one each, which makes 4 passes, plus one closing
    // pass per connection, which makes 3.
    CHECK(s.executes == 3 + 4);  // per connection a cycle per line, and the one that found it closed
}

TEST_CASE("the server greets nobody") {
    Server s(Echo);
    auto client = Client(150);
    // With a 150 ms read timeout the read times out but the connection stays up, so nothing
    // arrives unasked.
    CHECK_THROWS_AS(client->ReadLn(), net::ESocketError);
    CHECK(client->Connected());
}

TEST_CASE("a handler ends its connection by disconnecting or by an exception") {
    struct Case {
        const char* name;
        std::function<void(net::TIdTCPConnection&)> cycle;
        std::string lastWords;
    };
    const Case cases[] = {
        {"disconnect", [](net::TIdTCPConnection& c) { c.WriteLn("END"); c.Disconnect(); }, "END"},
        {"exception", [](net::TIdTCPConnection&) { throw std::runtime_error("bad header"); }, ""},
    };
    // Either way the client's next read throws, the handler ran exactly once, and OnDisconnect
    // fired once.
    for (const auto& c : cases) {
        CAPTURE(c.name);
        Server s(c.cycle);
        auto client = Client();
        if (!c.lastWords.empty()) CHECK(client->ReadLn() == c.lastWords);
        CHECK_THROWS_AS(client->ReadLn(), net::ESocketError);
        REQUIRE(WaitUntil([&] { return s.server.ThreadCount() == 0; }));
        CHECK(s.executes == 1);
        CHECK(s.disconnects == 1);
    }
}

TEST_CASE("stopping the server ends connections whose handlers wait for their peers") {
    Server s(Echo);  // with no ReadTimeout: each handler would wait a minute
    std::vector<std::unique_ptr<net::TIdTCPClient>> clients;
    for (int i = 0; i < 2; ++i) clients.push_back(Client());
    REQUIRE(WaitUntil([&] { return s.server.ThreadCount() == 2; }));
    // Gives both handlers time to block in ReadLn before the server is stopped.
    Sleep(50);

    const DWORD start = GetTickCount();
    // Stopping must break into handlers blocked on their peers: it returns within a second with no
    // threads left and both disconnects counted.
    s.server.SetActive(false);
    CHECK(GetTickCount() - start < 1000);
    CHECK_FALSE(s.server.Active());
    CHECK(s.server.ThreadCount() == 0);
    CHECK(s.disconnects == 2);
    for (auto& c : clients) CHECK_THROWS_AS(c->ReadLn(), net::ESocketError);

    // The same Server object listens again on the same port and serves a fresh client.
    s.server.SetActive(true);
    auto again = Client();
    again->WriteLn("back");
    CHECK(again->ReadLn() == "back from 127.0.0.1");
}

TEST_CASE("a port that cannot be listened on is an error") {
    Server first(Echo);
    net::TIdTCPServer second(nullptr);
    second.SetDefaultPort(kPort);
    try {
        second.SetActive(true);
        FAIL("listened on a taken port");
    } catch (const net::ESocketError& e) {
        CHECK(e.ErrorCode() == WSAEADDRINUSE);
    }
    CHECK_FALSE(second.Active());
}

TEST_CASE("counted stream transfers carry exactly the bytes, both ways") {
    // The server reads a count and that many bytes, and sends them back the same way.
    Server s([](net::TIdTCPConnection& c) {
        // The count line comes first, so the handler knows how many bytes ReadStream must take.
        // Position is reset to 0 before echoing, or WriteStream would find nothing left to read.
        const int count = std::stoi(c.ReadLn());
        ui::TMemoryStream received;
        c.ReadStream(received, count);
        received.SetPosition(0);
        c.WriteLn(std::to_string(count));
        c.WriteStream(received, count);
    });
    auto client = Client();
    CHECK(client->RecvBufferSize() == 32768);
    // 0, 1, exactly the 32768-byte receive buffer checked above, and one byte past it.
    for (const size_t size : {0, 1, 32768, 32769}) {
        CAPTURE(size);
        const std::string bytes = Bytes(size);
        ui::TMemoryStream out;
        out.Write(bytes.data(), static_cast<int>(bytes.size()));
        out.SetPosition(0);
        client->WriteLn(std::to_string(size));
        client->OpenWriteBuffer();
        client->WriteStream(out, static_cast<int64_t>(size));
        client->CloseWriteBuffer();

        ui::TMemoryStream back;
        const int count = std::stoi(client->ReadLn());
        REQUIRE(count == static_cast<int>(size));
        client->ReadStream(back, count);
        CHECK(std::string(back.Data().begin(), back.Data().end()) == bytes);
    }
}

TEST_CASE("a counted read cut short keeps the bytes that came") {
    // -1 means the handler has not reached its catch yet. The rethrow ends the connection as any
    // handler exception does.
    std::atomic<int64_t> kept = -1;
    Server s([&](net::TIdTCPConnection& c) {
        ui::TMemoryStream received;
        try {
            c.ReadStream(received, 5000);
        } catch (const net::ESocketError&) {
            kept = received.Size();
            throw;
        }
    });
    auto client = Client();
    client->Write(Bytes(1000));
    client->Disconnect();
    REQUIRE(WaitUntil([&] { return kept >= 0; }));
    // Only 1000 of the 5000 bytes came before the client disconnected, and ReadStream threw with
    // those 1000 bytes kept in received.
    CHECK(kept == 1000);
}

TEST_CASE("writing more than the stream holds is an error") {
    Server s([](net::TIdTCPConnection& c) { c.ReadLn(); });
    auto client = Client();
    ui::TMemoryStream small;
    small.Write("abc", 3);
    small.SetPosition(0);
    // Asking for 4 bytes from a 3-byte stream throws the stream's read error, not a socket error.
    CHECK_THROWS_AS(client->WriteStream(small, 4), ui::EReadError);
}

}  // TEST_SUITE
