// wsockpeer.exe: the least a Winsock program must do to speak the console's exchanges, as the
// benchmarks' yardstick under the same Wine: plain blocking sockets, one buffer, no framework.
//
//   wsockpeer receive PORT FILE        takes one upload (FileSendProtocol) into FILE and ends
//   wsockpeer send HOST PORT FILE NAME sends FILE as NAME (FileSendProtocol) and ends
//   wsockpeer service PORT TEACHER_IP SECONDS
//                                      the classroom command service: banner, then a reply to
//                                      every message, for that long
//
// Each prints one line "ready" once it listens (receive, service) and ends with exit code 0
// when its exchange went through.
// Room for a whole classroom in one select.
#define FD_SETSIZE 1024
#include <winsock2.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kChunk = 32768;
constexpr int kBuffer = 1 << 18;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "wsockpeer: %s failed (%d)\n", what, WSAGetLastError());
    std::exit(1);
}

// One connection with a read buffer; what is written waits until the next read must wait.
class Conn {
public:
    explicit Conn(SOCKET s) : s_(s), in_(kBuffer) {
        int size = kBuffer;
        setsockopt(s_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);
        setsockopt(s_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size);
    }
    void Write(const void* data, size_t n) { out_.append(static_cast<const char*>(data), n); }
    void Write(const std::string& text) { out_ += text; }
    void Flush() {
        for (size_t sent = 0; sent < out_.size();) {
            const int n = send(s_, out_.data() + sent, int(out_.size() - sent), 0);
            if (n <= 0) Fail("send");
            sent += size_t(n);
        }
        out_.clear();
    }
    std::string ReadLine() {
        for (;;) {
            for (size_t i = begin_; i < end_; ++i)
                if (in_[i] == '\n') {
                    std::string line(in_.data() + begin_, i - begin_);
                    begin_ = i + 1;
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    return line;
                }
            Fill();
        }
    }
    // Exactly n bytes, handed on as they come.
    template <class Sink>
    void Read(size_t n, Sink sink) {
        while (n > 0) {
            if (begin_ == end_) Fill();
            const size_t take = std::min(n, end_ - begin_);
            sink(in_.data() + begin_, take);
            begin_ += take;
            n -= take;
        }
    }

private:
    void Fill() {
        Flush();
        if (begin_ == end_) begin_ = end_ = 0;
        if (end_ == in_.size()) {
            std::copy(in_.begin() + long(begin_), in_.begin() + long(end_), in_.begin());
            end_ -= begin_;
            begin_ = 0;
        }
        const int n = recv(s_, in_.data() + end_, int(in_.size() - end_), 0);
        if (n <= 0) Fail("recv");
        end_ += size_t(n);
    }

    SOCKET s_;
    std::vector<char> in_;
    size_t begin_ = 0, end_ = 0;
    std::string out_;
};

SOCKET Listen(int port) {
    SOCKET l = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(u_short(port));
    BOOL on = TRUE;
    setsockopt(l, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    if (bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(l, SOMAXCONN) != 0) Fail("listen");
    std::printf("ready\n");
    std::fflush(stdout);
    return l;
}

HANDLE OpenFile(const char* path, bool write) {
    HANDLE f = CreateFileA(path, write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                           write ? CREATE_ALWAYS : OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) Fail("opening the file");
    return f;
}

// The receiver: the verdict and the next offset leave together, before the echo comes.
int Receive(int port, const char* path) {
    SOCKET l = Listen(port);
    Conn c(accept(l, nullptr, nullptr));
    const std::string header = c.ReadLine();
    const long long size = std::atoll(header.c_str());
    HANDLE f = OpenFile(path, true);
    long long held = 0;
    c.Write(std::to_string(held) + "\r\n");
    for (;;) {
        c.Read(size_t(std::min<long long>(kChunk, size - held)), [&](const char* p, size_t n) {
            DWORD written;
            WriteFile(f, p, DWORD(n), &written, nullptr);
            held += static_cast<long long>(n);
        });
        if (held == size) break;
        c.Write("CONTINUE\r\n" + std::to_string(held) + "\r\n");
        c.ReadLine();
    }
    c.Write("END\r\n");
    c.Flush();
    CloseHandle(f);
    return 0;
}

int Send(const char* host, int port, const char* path, const char* name) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(u_short(port));
    a.sin_addr.s_addr = inet_addr(host);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Fail("connect");
    Conn c(s);
    HANDLE f = OpenFile(path, false);
    LARGE_INTEGER size;
    GetFileSizeEx(f, &size);
    c.Write(std::to_string(size.QuadPart) + "|" + name + "\r\n");
    std::vector<char> chunk(kChunk);
    for (;;) {
        const std::string line = c.ReadLine();
        if (line == "END") break;
        if (line == "CONTINUE") {
            c.Write("CONTINUE\r\n");
            continue;
        }
        LARGE_INTEGER at;
        at.QuadPart = std::atoll(line.c_str());
        SetFilePointerEx(f, at, nullptr, FILE_BEGIN);
        DWORD n = 0;
        ReadFile(f, chunk.data(), DWORD(std::min<long long>(kChunk, size.QuadPart - at.QuadPart)), &n, nullptr);
        c.Write(chunk.data(), n);
    }
    CloseHandle(f);
    closesocket(s);
    return 0;
}

// The command service: every connection is greeted, every message answered.
int Service(int port, const std::string& teacherIP, int seconds) {
    SOCKET l = Listen(port);
    const std::string reply = "BROADEVIZIV=" + teacherIP;
    std::vector<SOCKET> clients;
    std::vector<char> buffer(8192);
    const DWORD end = GetTickCount() + DWORD(seconds) * 1000;
    while (GetTickCount() < end) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(l, &readable);
        for (SOCKET c : clients) FD_SET(c, &readable);
        timeval tick{0, 100000};
        if (select(0, &readable, nullptr, nullptr, &tick) < 0) Fail("select");
        if (FD_ISSET(l, &readable)) {
            SOCKET c = accept(l, nullptr, nullptr);
            send(c, "WELCOME\r\n", 9, 0);
            clients.push_back(c);
        }
        for (size_t i = 0; i < clients.size();) {
            if (FD_ISSET(clients[i], &readable) && recv(clients[i], buffer.data(), int(buffer.size()), 0) <= 0) {
                closesocket(clients[i]);
                clients.erase(clients.begin() + long(i));
                continue;
            }
            if (FD_ISSET(clients[i], &readable)) send(clients[i], reply.data(), int(reply.size()), 0);
            ++i;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) Fail("WSAStartup");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "receive" && argc == 4) return Receive(std::atoi(argv[2]), argv[3]);
    if (mode == "send" && argc == 6) return Send(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
    if (mode == "service" && argc == 5) return Service(std::atoi(argv[2]), argv[3], std::atoi(argv[4]));
    std::fprintf(stderr, "usage: wsockpeer receive PORT FILE | send HOST PORT FILE NAME | service PORT IP SECONDS\n");
    return 2;
}
