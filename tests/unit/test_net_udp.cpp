// The classroom broadcasts and the teacher's own address.
#include "net/ipwatch.h"
#include "net/udpclient.h"

#include "test_net_support.h"

namespace {

// A UDP socket that takes what comes to a port on all interfaces, broadcasts too.
class Receiver {
public:
    explicit Receiver(int port) : s_(net::OpenSocket(SOCK_DGRAM)) {
        // The address is left zeroed, which is INADDR_ANY: datagrams sent to the port on any
        // interface arrive, broadcasts included.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<u_short>(port));
        REQUIRE(bind(s_.Get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0);
        DWORD ms = 2000;
        // The 2000 ms receive timeout keeps Next from blocking forever when nothing comes.
        setsockopt(s_.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    }
    // The next datagram, or "<none>" when none comes in time.
    std::string Next() {
        char buf[2048];
        const int n = recv(s_.Get(), buf, sizeof buf, 0);
        return n < 0 ? "<none>" : std::string(buf, n);
    }

private:
    net::TSocket s_;
};

}  // namespace

TEST_SUITE("net: UDP and the local address" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("each send is one datagram holding exactly the text") {
    struct Case {
        const char* name;
        const char* host;
        int port;
        bool broadcast;
    };
    const Case cases[] = {
        {"to one host", "127.0.0.1", 47333, false},
        {"broadcast to the classroom port", "255.255.255.255", 3333, true},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        Receiver receiver(c.port);
        net::TIdUDPClient udp(nullptr);
        udp.SetHost(c.host);
        udp.SetPort(c.port);
        udp.SetBroadcastEnabled(c.broadcast);
        udp.Send("SERVERIP=" + nettest::TeacherIP());
        udp.Send("SHUTDOWN -t 30 -s 10.231.0.12");
        // Even an empty send is one datagram, which the receiver reads as an empty string.
        udp.Send("");
        CHECK(udp.Active());
        CHECK(receiver.Next() == "SERVERIP=" + nettest::TeacherIP());
        CHECK(receiver.Next() == "SHUTDOWN -t 30 -s 10.231.0.12");
        CHECK(receiver.Next() == "");
    }
}

TEST_CASE("a broadcast needs BroadcastEnabled") {
    net::TIdUDPClient udp(nullptr);
    udp.SetHost("255.255.255.255");
    udp.SetPort(3333);
    // Sending to the broadcast address fails until BroadcastEnabled is set; on the same client it
    // then succeeds.
    CHECK_THROWS_AS(udp.Send("STARTBROAD"), net::ESocketError);
    udp.SetBroadcastEnabled(true);
    CHECK_NOTHROW(udp.Send("STARTBROAD"));
    udp.SetActive(false);
    CHECK_FALSE(udp.Active());
}

TEST_CASE("the local address is the host's first address that is not a loopback one") {
    // Compared with the address the sandbox puts in SANDBOX_TEACHER_IP.
    CHECK(net::TIdIPWatch::LocalIP() == nettest::TeacherIP());
}

}  // TEST_SUITE
