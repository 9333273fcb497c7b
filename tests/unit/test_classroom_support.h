// Helpers of the console's classroom tests: a console with its own settings, and student
// programs played by plain sockets from loopback addresses of their own, read while the
// console's messages go on.
#pragma once

#include "test_net_support.h"

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/main.h"

namespace classroomtest {

// Within the range the settings accept.
constexpr int kCommandPort = 9231;

// The main window as the program builds it, with a command port and a seat count of its own.
struct Console {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers;
    std::unique_ptr<console::TForm1> form;

    explicit Console(int students = 10, std::deque<int> boxAnswers = {}) : answers(std::move(boxAnswers)) {
        const std::string config = "broadSocket=9000\r\nsocket=" + std::to_string(kCommandPort) +
                                   "\r\nstudents=" + std::to_string(students) + "\r\n";
        folder.Put("config.cfg", config.c_str());
        form.reset(new console::TForm1(nullptr));
    }
    console::TForm1* operator->() const { return form.get(); }

    // The lines of the log box, once the lines and notices on their way have been drawn;
    // their time stamps' seconds are not compared by callers.
    std::vector<std::string> LogLines() const {
        REQUIRE(nettest::WaitUntil([&] { return !form->LogBatch->Pending() && form->EaPopup->QueuedCount() == 0; }));
        std::vector<std::string> lines;
        std::string line;
        for (char c : form->memo1->GetText() + "\n") {
            if (c != '\r' && c != '\n') {
                line += c;
            } else if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
        }
        return lines;
    }
};

// A log line without its "hh:nn:ss" time; the time is checked for its shape.
inline std::string WithoutTime(const std::string& line) {
    REQUIRE(line.size() >= 8);
    const std::string time = line.substr(line.size() - 8);
    CHECK((time[2] == ':' && time[5] == ':'));
    return line.substr(0, line.size() - 8);
}

// A student program: connects from its own address and reads without holding up the
// console, which runs on this same thread.
class Student {
public:
    Student(const std::string& ip, int port = kCommandPort) : s_(net::OpenSocket(SOCK_STREAM)) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = inet_addr(ip.c_str());
        REQUIRE(bind(s_.Get(), reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0);
        const sockaddr_in to = nettest::Loopback(port);
        connected_ = connect(s_.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    bool Connected() const { return connected_; }
    void Send(const std::string& text) { REQUIRE(send(s_.Get(), text.data(), int(text.size()), 0) == int(text.size())); }
    // What arrived once at least count bytes have, or when the time is up.
    std::string Read(size_t count, DWORD ms = 3000) {
        nettest::WaitUntil([&] { return Fill() >= count; }, ms);
        std::string got = received_.substr(0, count);
        received_.erase(0, got.size());
        return got;
    }
    void Close() { s_.Close(); }
    // Whether the console closes the connection within the time, with nothing more sent.
    bool ClosedByConsole(DWORD ms = 3000) {
        return nettest::WaitUntil([&] {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(s_.Get(), &readable);
            timeval now{0, 0};
            if (select(0, &readable, nullptr, nullptr, &now) != 1) return false;
            char next;
            return recv(s_.Get(), &next, 1, MSG_PEEK) <= 0;
        }, ms);
    }

private:
    size_t Fill() {
        u_long waiting = 0;
        while (ioctlsocket(s_.Get(), FIONREAD, &waiting) == 0 && waiting > 0) {
            std::string chunk(waiting, '\0');
            const int n = recv(s_.Get(), chunk.data(), int(chunk.size()), 0);
            if (n <= 0) break;
            received_.append(chunk.data(), n);
        }
        return received_.size();
    }

    net::TSocket s_;
    std::string received_;
    bool connected_ = false;
};

inline std::string StudentIP(int k) { return "127.0.0." + std::to_string(10 + k); }

inline std::string Welcome() { return "WELCOME\r\n"; }
inline std::string Reply(bool broadcasting = false) {
    return "BROADEVIZIV=" + nettest::TeacherIP() + (broadcasting ? ";STARTBROAD" : "");
}

}  // namespace classroomtest
