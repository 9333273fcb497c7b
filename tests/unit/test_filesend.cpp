// The file-send window: its receiver list, the manual mode, and send runs to students played by
// plain Winsock receivers on loopback addresses of their own.
#include "net/antifreeze.h"
#include "net/socket.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "console/filesendwindow.h"
#include "test_net_support.h"

using console::SendState;
using console::Tfrm_Server;
using nettest::WaitUntil;

namespace {

// One port shared by every receiver. Each receiver binds it on a different loopback address, so
// several can listen at once.
constexpr int kPort = 47932;

// Deterministic bytes that vary along the file, so a chunk written at the wrong offset shows up
// when the received data is compared.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 13 + i / 5);
    return s;
}

// A student's receiver: accepts one connection on its own address and answers the exchange,
// or, when told to stall, stops answering after the first chunk.
class ReceiverPeer {
public:
    // Binding to the given 127.0.0.x address instead of any address lets receivers for one list
    // share kPort. The backlog of 1 fits the single connection served.
    ReceiverPeer(const std::string& address, bool stall = false) : stall_(stall) {
        listener_ = net::OpenSocket(SOCK_STREAM);
        sockaddr_in a = nettest::Loopback(kPort);
        a.sin_addr.s_addr = inet_addr(address.c_str());
        REQUIRE(bind(listener_.Get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0);
        REQUIRE(listen(listener_.Get(), 1) == 0);
        thread_ = std::thread([this] { Serve(); });
    }
    // Serve checks stop_ between its waits, so setting it lets join return even when no sender
    // came or the receiver is stalled.
    ~ReceiverPeer() {
        stop_ = true;
        thread_.join();
    }
    // connected and finished are atomics because the test thread reads them while Serve runs.
    // header and data are compared only after the run has ended.
    std::atomic<bool> connected = false, finished = false;
    std::string header, data;

private:
    // Each cycle answers with the count of bytes held so far and reads up to 32768 bytes or the
    // rest. It then says END when the file is whole, or says CONTINUE and waits for the sender's
    // echo. For 100000 bytes it sends the offsets 0, 32768, 65536 and 98304, and the last read
    // takes 1696 bytes.
    void Serve() {
        if (!Incoming()) return;
        nettest::Peer peer(net::TSocket(accept(listener_.Get(), nullptr, nullptr)));
        connected = true;
        header = Line(peer);
        // The size is the decimal number before the first '|' of the header line.
        const size_t size = std::stoul(header.substr(0, header.find('|')));
        for (int cycle = 0; cycle < 1000 && !stop_; ++cycle) {
            peer.Send(std::to_string(data.size()) + "\r\n");
            data += peer.Receive(std::min<size_t>(32768, size - data.size()));
            // A stalled receiver keeps the connection open but never answers the first chunk,
            // holding the sender mid-transfer until the destructor stops it.
            if (stall_) {
                while (!stop_) Sleep(20);
                return;
            }
            if (data.size() == size) {
                peer.Send("END\r\n");
                finished = true;
                return;
            }
            peer.Send("CONTINUE\r\n");
            // Anything other than the echoed CONTINUE ends the exchange.
            if (Line(peer) != "CONTINUE") return;
        }
    }
    // Polls the listener for a waiting connection in 100 ms slices, at most 100 of them, about ten
    // seconds in all, and checks stop_ between slices. Winsock ignores the first argument of
    // select.
    bool Incoming() {
        for (int slice = 0; slice < 100 && !stop_; ++slice) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listener_.Get(), &readable);
            timeval tv{0, 100000};
            if (select(0, &readable, nullptr, nullptr, &tv) == 1) return true;
        }
        return false;
    }
    // Strips any trailing CR and LF so that lines compare as bare text.
    static std::string Line(nettest::Peer& p) {
        std::string line = p.ReceiveLine();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return line;
    }

    bool stall_;
    std::atomic<bool> stop_ = false;
    net::TSocket listener_;
    std::thread thread_;
};

// The window as the main window opens it, with every status text it shows recorded.
struct SendWindow {
    testing::ProgramFolder program;
    net::TIdAntiFreeze antiFreeze{nullptr};  // the main window's, which keeps the window alive
    // Members are destroyed in reverse order, so the window goes before antiFreeze and program.
    std::unique_ptr<Tfrm_Server> window{new Tfrm_Server(nullptr)};
    std::vector<std::string> statuses;
    // Keeps the dialog hook that Choose replaces. The destructor puts it back so that a test's
    // fake chooser does not carry over to later tests.
    ui::TOpenDialogFunc savedChooser = ui::TOpenDialog::ExecuteFunc;

    explicit SendWindow(const char* iplist) {
        // A null list content is what the manual-mode test passes to get a window with no receiver
        // list.
        program.Put("iplist.tmp", iplist);
        program.Put("send-me.bin", nullptr);
        // The port is typed in before Show.
        window->serverPort->SetText(std::to_string(kPort));
        window->Show();
        // Wraps the status bar's window procedure to record the text of each SB_SETTEXTA before
        // passing the message on. Statuses set before this point, during Show, are not recorded.
        const ui::TWndMethod original = window->StatusBar1->WindowProc;
        window->StatusBar1->WindowProc = [this, original](ui::TMessage& m) {
            if (m.Msg == SB_SETTEXTA) statuses.push_back(reinterpret_cast<const char*>(m.LParam));
            original(m);
        };
    }
    ~SendWindow() { ui::TOpenDialog::ExecuteFunc = savedChooser; }

    // Chooses the file through the window's own button, as the teacher would.
    std::string Choose(const std::string& content) {
        // Writes the content under the fixed name and makes the open dialog report that file as
        // chosen without showing anything. It then clicks the button, so the window goes through
        // its own choosing path.
        const std::string path = program.Path() + "send-me.bin";
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n;
        WriteFile(h, content.data(), DWORD(content.size()), &n, nullptr);
        CloseHandle(h);
        ui::TOpenDialog::ExecuteFunc = [path](ui::TOpenDialog& d) {
            d.SetFileName(path);
            return true;
        };
        window->choiceFile->Click();
        return path;
    }
    // Waits for the status that ends a run: "全部发送完毕", or the count of receivers that failed.
    bool RunEnded(DWORD ms) {
        // A run counts as ended once some status was shown, the loop timer is stopped and the
        // start button's caption is back to "发送".
        return WaitUntil([&] { return !statuses.empty() && !window->LoopTimer->Enabled() &&
                                      window->startSend->Caption() == "发送"; }, ms);
    }
};

}  // namespace

TEST_CASE("file send: the receiver list skips blank lines, trims addresses and holds 255 at most") {
    // Lines that are empty or hold only whitespace are dropped, and the others are trimmed of
    // spaces and tabs. So two addresses fill slots 0 and 1, and slot 2 stays empty. With a list
    // present, the manual address box is hidden.
    SendWindow w(" 10.0.0.1 \r\n\r\n   \r\n\t10.0.0.2\r\n");
    CHECK(SendState().ReceiverList[0] == "10.0.0.1");
    CHECK(SendState().ReceiverList[1] == "10.0.0.2");
    CHECK(SendState().ReceiverList[2].empty());
    CHECK_FALSE(w.window->serverIP->Visible());

    std::string many;
    for (int i = 0; i < 300; ++i) many += "10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200) + "\r\n";
    // SendState() is shared, so the second window's list replaces the first's and its index starts
    // at 0.
    SendWindow full(many.c_str());
    CHECK(SendState().ReceiverList[254] == "10.1.1.54");
    CHECK(SendState().ReceiverIndex == 0);
}

TEST_CASE("file send: without a receiver list the window asks for an address by hand") {
    SendWindow w(nullptr);
    // Without a list, the window grows by 30 and places the address box, port box and label in
    // that space.
    CHECK(w.window->ClientHeight() == 74 + 30);
    CHECK(w.window->serverIP->Visible());
    CHECK(w.window->serverPort->Visible());
    CHECK(w.window->Label2->Visible());
    CHECK(w.window->serverIP->Top() == 37);
    CHECK(w.window->serverPort->Top() == 37);
    CHECK(w.window->Label2->Top() == 43);

    // With no address entered, the click ends with a status asking for the receiver address, and
    // start stays disabled.
    w.window->choiceFile->Click();
    CHECK(w.statuses.back() == "请输入接收端IP地址");
    CHECK_FALSE(w.window->startSend->Enabled());
}

// These tests open real sockets on several loopback addresses and run only where
// nettest::InSandbox() holds.
TEST_SUITE("file send" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("file send: one file goes to every receiver in turn; one that cannot be reached is skipped") {
    SendWindow w("127.0.0.21\r\n127.0.0.24\r\n127.0.0.22\r\n127.0.0.23\r\n");
    ReceiverPeer a("127.0.0.21"), b("127.0.0.22"), c("127.0.0.23");
    const std::string content = Bytes(100000);
    const std::string path = w.Choose(content);
    CHECK(w.window->fileUrl->GetText() == "send-me.bin");
    REQUIRE(w.window->startSend->Enabled());
    CHECK(w.statuses.back() == "准备发送[" + path + "]");

    // Cleared so that the statuses checked below are exactly those of the run.
    w.statuses.clear();
    w.window->startSend->Click();
    REQUIRE(w.RunEnded(15000));
    for (ReceiverPeer* p : {&a, &b, &c}) {
        CHECK(p->finished);
        CHECK(p->header == "100000|send-me.bin");
        CHECK(p->data == content);
    }
    // Each reached receiver gets a queue notice, a sending notice and a finished notice. The
    // unreachable one gets a single error, and the final status counts the failures and lists
    // their addresses.
    const std::vector<std::string> expected = {
        "进入发送队列,请不要关闭窗口", "正在发送给127.0.0.21", "127.0.0.21发送完毕",
        "连接到127.0.0.24出错",
        "进入发送队列,请不要关闭窗口", "正在发送给127.0.0.22", "127.0.0.22发送完毕",
        "进入发送队列,请不要关闭窗口", "正在发送给127.0.0.23", "127.0.0.23发送完毕",
        "发送结束,1个接收端出错:127.0.0.24",
    };
    CHECK(w.statuses == expected);
    CHECK(w.window->startSend->Caption() == "发送");
    CHECK(w.window->choiceFile->Enabled());
    CHECK_FALSE(w.window->LoopTimer->Enabled());
    // The progress bar ends at the file's size in bytes.
    CHECK(w.window->ProgressBar1->Position() == 100000);
}

TEST_CASE("file send: only a run where every receiver got the file ends all sent") {
    SendWindow w("127.0.0.21\r\n127.0.0.22\r\n");
    ReceiverPeer a("127.0.0.21"), b("127.0.0.22");
    const std::string content = Bytes(70000);
    w.Choose(content);
    w.window->startSend->Click();
    REQUIRE(w.RunEnded(15000));
    // With no failed receiver, the run ends on "全部发送完毕" instead of the failure count.
    CHECK(w.statuses.back() == "全部发送完毕");
    CHECK(a.data == content);
    CHECK(b.data == content);
}

TEST_CASE("file send: cancelling during a transfer ends the run") {
    SendWindow w("127.0.0.25\r\n127.0.0.26\r\n");
    ReceiverPeer stalled("127.0.0.25", true), next("127.0.0.26");
    w.Choose(Bytes(100000));
    // The teacher presses "取消" while the first transfer waits for its receiver.
    ui::TTimer teacher(nullptr);
    // The timer fires only while messages are pumped. The checks right after the start click
    // expect the run to be over already, so the timer fires during that click. It polls every 100
    // ms until the first receiver's sending status shows, then clicks start once more.
    teacher.SetInterval(100);
    teacher.OnTimer = [&](ui::TObject*) {
        if (w.statuses.empty() || w.statuses.back() != "正在发送给127.0.0.25") return;
        teacher.SetEnabled(false);
        w.window->startSend->Click();
    };
    w.window->startSend->Click();
    CHECK(w.window->startSend->Caption() == "发送");
    CHECK_FALSE(w.window->LoopTimer->Enabled());
    REQUIRE(w.statuses.size() >= 2);
    CHECK(std::find(w.statuses.begin(), w.statuses.end(), "全部发送完毕") == w.statuses.end());
    // The cancel is shown just before the stalled receiver's transfer is reported as a connection
    // error.
    CHECK(w.statuses[w.statuses.size() - 2] == "取消发送");
    CHECK(w.statuses.back() == "连接到127.0.0.25出错");
    // Two and a half more seconds of messages show that the cancelled run never reaches the second
    // receiver.
    testing::PumpMessages(2500);
    CHECK_FALSE(next.connected);
}

TEST_CASE("file send: a chosen file that vanished is reported") {
    SendWindow w("127.0.0.27\r\n127.0.0.28\r\n");
    const std::string path = w.Choose("x");
    // The file is removed after it was chosen, so only the start click finds it gone.
    DeleteFileA(path.c_str());
    w.window->startSend->Click();
    CHECK(w.statuses.back() == "文件不存在，请重新选择！");
    REQUIRE(w.RunEnded(5000));
    // With no file to send, every receiver counts as failed, listed in list order.
    CHECK(w.statuses.back() == "发送结束,2个接收端出错:127.0.0.27,127.0.0.28");
}

}  // TEST_SUITE
