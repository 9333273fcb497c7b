// A small HTTP server on the loopback address for the tests of the HTTP client and of the
// updater: it answers each request with the raw response the test set for its target, 404
// for any other, and keeps the heads of the requests it got. One connection at a time, on a
// thread of its own; it opens sockets, so the tests that use it run inside the sandbox.
#pragma once

#include <winsock2.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing {

class TestHttpServer {
public:
    TestHttpServer() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int size = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TestHttpServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            released_ = true;
        }
        wake_.notify_all();
        closesocket(listener_);
        thread_.join();
        WSACleanup();
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    unsigned short Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // The whole response, as raw bytes.
    void Set(const std::string& target, const std::string& response, size_t holdAfter = std::string::npos) {
        std::lock_guard<std::mutex> lock(mutex_);
        responses_[target] = {response, holdAfter};
        if (holdAfter != std::string::npos) released_ = false;
    }
    // 200 with the body and its length.
    void SetFile(const std::string& target, const std::string& body) { Set(target, Ok(body)); }
    // Sends the first bytes of the response, then holds the rest until Release (10 s at most).
    void SetHeld(const std::string& target, const std::string& response, size_t sendFirst) {
        Set(target, response, sendFirst);
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }
    // The heads of the requests, in order.
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // The request targets ("/a.ini"), in order.
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const std::string& head : Requests()) targets.push_back(TargetOf(head));
        return targets;
    }

    static std::string Ok(const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

private:
    struct Response {
        std::string bytes;
        size_t holdAfter;
    };

    static std::string TargetOf(const std::string& head) {
        const size_t from = head.find(' ') + 1;
        return head.substr(from, head.find(' ', from) - from);
    }

    void Serve() {
        for (;;) {
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            Answer(client);
            shutdown(client, SD_SEND);
            closesocket(client);
        }
    }

    void Answer(SOCKET client) {
        const std::string head = ReadHead(client);
        const std::string target = TargetOf(head);
        Response r{"HTTP/1.0 404 File not found\r\nContent-Length: 9\r\n\r\nnot found", std::string::npos};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(head);
            if (auto it = responses_.find(target); it != responses_.end()) r = it->second;
        }
        if (r.holdAfter == std::string::npos) {
            SendAll(client, r.bytes);
            return;
        }
        SendAll(client, r.bytes.substr(0, r.holdAfter));
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
            if (stopping_) return;
        }
        SendAll(client, r.bytes.substr(r.holdAfter));
    }

    static std::string ReadHead(SOCKET client) {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            const int n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, size_t(n));
        }
        return head.substr(0, head.find("\r\n\r\n"));
    }

    static void SendAll(SOCKET client, const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const int n = send(client, bytes.data() + sent, int(bytes.size() - sent), 0);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }

    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Response> responses_;
    std::vector<std::string> requests_;
    bool released_ = false;
    bool stopping_ = false;
};

// A port on the loopback address where nothing listens.
inline unsigned short ClosedPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int size = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    closesocket(s);
    WSACleanup();
    return ntohs(a.sin_port);
}

}  // namespace testing
