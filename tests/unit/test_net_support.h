// Helpers of the socket tests: the guard that keeps them inside the network sandbox, a plain
// Winsock peer to play the other end, and waits that keep the GUI thread's messages going.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <doctest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "net/socket.h"
#include "test_support.h"

namespace nettest {

// Sockets are opened only inside the sandbox (scripts/sandbox.sh), never on the open network.
inline bool InSandbox() {
    const char* ns = std::getenv("SANDBOX_TEACHER_NS");
    return ns && *ns;
}

inline std::string TeacherIP() {
    const char* ip = std::getenv("SANDBOX_TEACHER_IP");
    return ip ? ip : "";
}

// Handles the GUI thread's messages until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, DWORD ms = 3000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        testing::PumpMessages(5);
    }
    return true;
}

inline sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The other end of a connection, with blocking calls that give up after a while.
class Peer {
public:
    Peer() = default;
    explicit Peer(net::TSocket s) : s_(std::move(s)) { SetTimeout(3000); }

    static Peer Connect(int port) {
        net::TSocket s = net::OpenSocket(SOCK_STREAM);
        const sockaddr_in a = Loopback(port);
        REQUIRE(connect(s.Get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0);
        return Peer(std::move(s));
    }

    SOCKET Handle() const { return s_.Get(); }
    void SetTimeout(DWORD ms) {
        setsockopt(s_.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
        setsockopt(s_.Get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    }
    bool Send(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            const int n = send(s_.Get(), data.data() + done, static_cast<int>(data.size() - done), 0);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // Up to count bytes, fewer when the connection closes or nothing comes within the timeout.
    std::string Receive(size_t count) {
        std::string got;
        char chunk[65536];
        while (got.size() < count) {
            const int n = recv(s_.Get(), chunk, static_cast<int>(std::min(sizeof chunk, count - got.size())), 0);
            if (n <= 0) break;
            got.append(chunk, n);
        }
        return got;
    }
    // Whatever comes within the timeout, up to the first LF or close.
    std::string ReceiveLine() {
        std::string got;
        char c;
        while (recv(s_.Get(), &c, 1, 0) == 1) {
            got += c;
            if (c == '\n') break;
        }
        return got;
    }
    // True when the other end closed (orderly or not) within the timeout.
    bool SeesClose() {
        char c;
        const int n = recv(s_.Get(), &c, 1, 0);
        return n == 0 || (n < 0 && WSAGetLastError() != WSAETIMEDOUT);
    }
    // Closes with a reset instead of an orderly close.
    void Reset() {
        linger l{1, 0};
        setsockopt(s_.Get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
        s_.Close();
    }
    void Close() { s_.Close(); }

private:
    net::TSocket s_;
};

// A plain listening socket on the loopback interface.
class Listener {
public:
    explicit Listener(int port, int backlog = 8) : s_(net::OpenSocket(SOCK_STREAM)) {
        const sockaddr_in a = Loopback(port);
        REQUIRE(bind(s_.Get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0);
        REQUIRE(listen(s_.Get(), backlog) == 0);
    }
    Peer Accept() {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s_.Get(), &readable);
        timeval tv{3, 0};
        REQUIRE(select(0, &readable, nullptr, nullptr, &tv) == 1);
        net::TSocket s(accept(s_.Get(), nullptr, nullptr));
        REQUIRE(static_cast<bool>(s));
        return Peer(std::move(s));
    }

private:
    net::TSocket s_;
};

}  // namespace nettest
