// The file transfer exchange and the console's upload receiver: headers, safe names, and
// uploads played over real connections by a plain Winsock sender and by our own sender.
#include "net/tcpclient.h"
#include "net/tcpserver.h"

#include <memory>
#include <vector>

#include "console/filetransfer.h"
#include "test_net_support.h"

using console::TReceivedFile;
using console::TUploadReceiver;
using nettest::WaitUntil;
namespace proto = console::FileSendProtocol;

namespace {

// A fixed port for the upload server, different from the one the file-send tests use.
constexpr int kPort = 47931;
// The largest chunk a cycle carries; the chunk counts expected below follow from it.
constexpr int kChunk = 32768;

// The seed shifts the pattern, so uploads from different senders hold different bytes and a mix-up
// shows in the comparison.
std::string Bytes(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + i / 7 + seed * 101) & 0xFF);
    return s;
}

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// A folder of the test program's, emptied and removed again at the end.
class ScratchFolder {
public:
    // Leftover files from an earlier run are deleted before the folder is made; CreateDirectoryA
    // just fails when the folder already exists.
    explicit ScratchFolder(const std::string& name) : path_(ui::ExtractFilePath(ui::ExeFileName()) + name + "\\") {
        Empty();
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    // RemoveDirectoryA removes only an empty folder, so the files are deleted first.
    ~ScratchFolder() {
        Empty();
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    std::vector<std::string> Names() const { return testing::FileNames(path_); }
    std::string Read(const std::string& name) const { return testing::ReadFileBytes(path_ + name); }

private:
    void Empty() const {
        for (const std::string& n : Names()) DeleteFileA((path_ + n).c_str());
    }
    std::string path_;
};

// The upload server as the console runs it, receiving into its own folder.
struct UploadWorld {
    // Declared first, so the folder exists before the receiver is pointed at it and is removed
    // only after owner is gone.
    ScratchFolder folder{"upload-test"};
    ui::TComponent owner{nullptr};
    net::TIdTCPServer* server = new net::TIdTCPServer(&owner);
    TUploadReceiver* receiver = new TUploadReceiver(&owner, server);
    std::vector<TReceivedFile> received;

    // subfolder is appended to the folder's path. The failing-create test passes one that is never
    // created.
    explicit UploadWorld(const std::string& subfolder = "") {
        receiver->SetFolder(folder.Path() + subfolder);
        receiver->OnReceived = [this](const TReceivedFile& f) { received.push_back(f); };
        server->SetDefaultPort(kPort);
        // The server hands each connection to the receiver's Execute and reports the connection's
        // end through Disconnected.
        server->OnExecute = [this](net::TIdPeerThread& t) { receiver->Execute(t.Connection()); };
        server->OnDisconnect = [this](net::TIdPeerThread& t) { receiver->Disconnected(t.Connection()); };
        server->SetActive(true);
    }
    // True once at least n files have been reported; false when WaitUntil gives up.
    bool Received(size_t n) { return WaitUntil([&] { return received.size() >= n; }); }
};

// A student's sender written with plain sockets, from an address of its own, one cycle at a time.
class RawSender {
public:
    // Binding to a chosen loopback address with port 0 makes each sender appear as a different
    // student, and the receiver reports that address as SenderIP. The header goes out as soon as
    // the connection is made.
    RawSender(const std::string& from, const std::string& header, std::string data) : data_(std::move(data)) {
        net::TSocket s = net::OpenSocket(SOCK_STREAM);
        sockaddr_in local = nettest::Loopback(0);
        local.sin_addr.s_addr = inet_addr(from.c_str());
        REQUIRE(bind(s.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0);
        const sockaddr_in server = nettest::Loopback(kPort);
        REQUIRE(connect(s.Get(), reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0);
        peer_ = nettest::Peer(std::move(s));
        peer_.Send(header + "\r\n");
    }
    // One cycle; true when the receiver said END.
    bool Step() {
        // In a cycle, the receiver sends an offset, the sender sends a chunk from there, and the
        // receiver sends a verdict. After CONTINUE, the echo is sent at the start of the next
        // step, so a test can stop between cycles with the echo still owed.
        if (echoDue_) peer_.Send("CONTINUE\r\n");
        const std::string offset = WithoutLineEnd(peer_.ReceiveLine());
        REQUIRE_FALSE(offset.empty());
        // The offsets the receiver asked for are recorded so that tests can see where an upload
        // resumed.
        offsets.push_back(std::stoi(offset));
        const size_t at = static_cast<size_t>(offsets.back());
        peer_.Send(data_.substr(at, std::min<size_t>(kChunk, data_.size() - at)));
        const std::string verdict = WithoutLineEnd(peer_.ReceiveLine());
        echoDue_ = verdict == "CONTINUE";
        return verdict == "END";
    }
    bool RunToEnd() {
        // Allows at most size / kChunk + 2 steps. For 100000 bytes that is five, one more than the
        // four cycles a fresh upload needs. Returns false if END never came.
        for (size_t i = 0; i <= data_.size() / kChunk + 1; ++i)
            if (Step()) return true;
        return false;
    }
    bool SeesClose() { return peer_.SeesClose(); }
    std::string NextLine() { return WithoutLineEnd(peer_.ReceiveLine()); }
    std::vector<int> offsets;

private:
    nettest::Peer peer_;
    std::string data_;
    bool echoDue_ = false;
};

// Our own sender, as the file-send window runs it.
int UploadWithClient(const std::string& name, const std::string& data) {
    net::TIdTCPClient client(nullptr);
    client.SetHost("127.0.0.1");
    client.SetPort(kPort);
    // Limits each wait for the receiver's answers to 5 seconds.
    client.SetReadTimeout(5000);
    client.Connect();
    ui::TMemoryStream file;
    file.WriteBuffer(data.data(), static_cast<int>(data.size()));
    // Rewound so that the cycles send the stream from its first byte.
    file.SetPosition(0);
    int chunks = 0;
    proto::SendHeader(client, static_cast<int64_t>(data.size()), name);
    // The callback runs once per cycle, so its count is the number of chunks sent.
    proto::SendCycles(client, file, [&](int) { ++chunks; });
    return chunks;
}

}  // namespace

TEST_CASE("upload: header: size and name, or refused") {
    // The name is everything after the first '|'. The size must be present, all digits and no
    // larger than 2147483647, so a sign, a letter, an empty size or 2147483648 is refused.
    struct Case {
        const char* line;
        bool ok;
        int64_t size;
        const char* name;
    } cases[] = {
        {"12|a.txt", true, 12, "a.txt"},
        {"0|empty", true, 0, "empty"},
        {"2147483647|big", true, 2147483647, "big"},
        {"5|a|b|c", true, 5, "a|b|c"},  // the name is all after the first "|"
        {"no bar", false, 0, ""},
        {"x5|a", false, 0, ""},
        {"|a", false, 0, ""},
        {"-1|a", false, 0, ""},
        {"2147483648|a", false, 0, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.line);
        const auto h = proto::ParseHeader(c.line);
        REQUIRE(h.has_value() == c.ok);
        if (!c.ok) continue;
        CHECK(h->Size == c.size);
        CHECK(h->Name == c.name);
    }
    // Formatting is not bound by that limit: a 64-bit size is written out in full.
    CHECK(proto::FormatHeader(5000000000LL, "x") == "5000000000|x");
}

TEST_CASE("upload: chunk length: one receive buffer at most, the rest at the end, nothing past it") {
    // The arguments are the chunk limit, the file size and the offset. An empty file yields 0,
    // exactly 32768 bytes fit one chunk, 32769 leave 1 byte at offset 32768, and an offset past
    // the end gives 0 rather than a negative length.
    CHECK(proto::ChunkLength(kChunk, 0, 0) == 0);
    CHECK(proto::ChunkLength(kChunk, 32768, 0) == 32768);
    CHECK(proto::ChunkLength(kChunk, 32769, 32768) == 1);
    CHECK(proto::ChunkLength(kChunk, 10, 20) == 0);
}

TEST_CASE("upload: received names are bare names that stay in the receive folder") {
    // Each name keeps only its part after the last slash, backslash or drive colon. Device names
    // get a leading '_', even with an extension or a trailing space. Forbidden and control
    // characters are dropped, and so are trailing dots and spaces. Names left empty come out as
    // "".
    const std::pair<const char*, const char*> cases[] = {
        {"作业.doc", "作业.doc"},
        {"..\\..\\x", "x"},
        {"C:\\x", "x"},
        {"C:x", "x"},
        {"a/b", "b"},
        {"\\\\server\\share\\y.txt", "y.txt"},
        {"con", "_con"},
        {"CON.txt", "_CON.txt"},
        {"lpt1", "_lpt1"},
        {"nul .doc", "_nul .doc"},
        {"a<b>c?*\".txt", "abc.txt"},
        {"tab\there", "tabhere"},
        {"name. . ", "name"},
        {"..", ""},
        {".", ""},
        {"dir\\", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        CAPTURE(in);
        CHECK(console::SafeFileName(in) == out);
    }
    // SafeNamePart instead replaces each backslash and colon with '_' and keeps the dots.
    CHECK(console::SafeNamePart("a\\..\\b:c") == "a_.._b_c");
}

TEST_SUITE("upload receiver" * doctest::skip(!nettest::InSandbox())) {

TEST_CASE("upload: files of every size arrive whole, each reported once on the GUI thread") {
    UploadWorld w;
    // Pairs of size and chunk count: an empty file still takes one cycle, and 300000 bytes need
    // ceil(300000 / 32768) = 10 chunks.
    const std::pair<size_t, int> sizes[] = {{0, 1}, {1, 1}, {32768, 1}, {32769, 2}, {300000, 10}};
    int i = 0;
    for (const auto& [size, chunks] : sizes) {
        CAPTURE(size);
        const std::string name = "file" + std::to_string(i) + ".bin";
        const std::string data = Bytes(size, i);
        CHECK(UploadWithClient(name, data) == chunks);
        REQUIRE(w.Received(static_cast<size_t>(i + 1)));
        const TReceivedFile& f = w.received.back();
        CHECK(f.FileName == name);
        CHECK(f.SenderIP == "127.0.0.1");
        CHECK(f.StoredPath == w.folder.Path() + name);
        CHECK(f.Time.size() == 8);
        CHECK(w.folder.Read(name) == data);
        ++i;
    }
    // Once every upload has completed, none is left unfinished.
    CHECK(w.receiver->UnfinishedCount() == 0);
}

TEST_CASE("upload: a sender that comes back after two chunks resumes at 65536 and completes once") {
    UploadWorld w;
    const std::string data = Bytes(100000, 7);
    const std::string header = "100000|resume.bin";
    {
        // The first sender runs two cycles, at offsets 0 and 32768. Its block then ends, closing
        // the connection with the third cycle's echo still owed.
        RawSender first("127.0.0.1", header, data);
        CHECK_FALSE(first.Step());
        CHECK_FALSE(first.Step());
        CHECK(first.offsets == std::vector<int>{0, 32768});
    }
    // After noticing the close, the receiver still holds the half-done upload.
    REQUIRE(WaitUntil([&] { return w.receiver->UnfinishedCount() == 1; }));
    RawSender again("127.0.0.1", header, data);
    CHECK(again.RunToEnd());
    // The same address and header resume at 2 × 32768 = 65536. The remaining 34464 bytes take two
    // more cycles.
    CHECK(again.offsets.front() == 65536);
    REQUIRE(w.Received(1));
    // Pumping afterwards shows that no second report arrives.
    testing::PumpMessages(200);
    CHECK(w.received.size() == 1);
    CHECK(w.folder.Read("resume.bin") == data);
}

TEST_CASE("upload: a sender that comes back before its broken connection is noticed takes the upload over") {
    UploadWorld w;
    const std::string data = Bytes(70000, 3);
    // This sender stops after one chunk with its connection still open.
    RawSender stuck("127.0.0.1", "70000|takeover.bin", data);
    CHECK_FALSE(stuck.Step());
    RawSender again("127.0.0.1", "70000|takeover.bin", data);
    CHECK(again.RunToEnd());
    // The new connection continues from where the open one stopped instead of starting over.
    CHECK(again.offsets.front() == 32768);
    // The offset of the next cycle came with the verdict, before the echo.
    CHECK(stuck.NextLine() == "32768");
    // The receiver closes the older connection once it has been replaced.
    CHECK(stuck.SeesClose());
    REQUIRE(w.Received(1));
    CHECK(w.folder.Read("takeover.bin") == data);
}

TEST_CASE("upload: students uploading files of the same name at the same time each get their own file") {
    UploadWorld w;
    std::vector<std::unique_ptr<RawSender>> senders;
    std::vector<std::string> data;
    for (int i = 0; i < 3; ++i) {
        data.push_back(Bytes(100000, 20 + i));
        senders.push_back(std::make_unique<RawSender>("127.0.0." + std::to_string(11 + i), "100000|same.txt", data[i]));
    }
    std::vector<bool> done(3, false);
    // One cycle per sender per round keeps all three uploads open together. Four rounds cover
    // 100000 bytes, at offsets 0, 32768, 65536 and 98304.
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < 3; ++i)
            if (!done[i]) done[i] = senders[i]->Step();
    CHECK(done == std::vector<bool>{true, true, true});
    REQUIRE(w.Received(3));
    for (const TReceivedFile& f : w.received) {
        CAPTURE(f.StoredPath);
        CHECK(f.FileName == "same.txt");
        // The address's last digit gives the sender index: .11 maps to 0, .12 to 1 and .13 to 2.
        const int i = f.SenderIP.back() - '1';
        REQUIRE((i >= 0 && i < 3));
        // Each stored file, read by its name inside the folder, holds its own sender's data.
        CHECK(w.folder.Read(f.StoredPath.substr(w.folder.Path().size())) == data[i]);
    }
    std::vector<std::string> names = w.folder.Names();
    std::sort(names.begin(), names.end());
    // One file takes the bare name and the others get (2) and (3) before the extension; which
    // sender gets which is not checked.
    CHECK(names == std::vector<std::string>{"same(2).txt", "same(3).txt", "same.txt"});
}

TEST_CASE("upload: a stored name is free again once the received file has its final name") {
    UploadWorld w;
    UploadWithClient("again.txt", "one");
    REQUIRE(w.Received(1));
    // Released frees the stored name, so the second upload of the same name gets the bare name
    // again instead of a numbered one.
    w.receiver->Released(w.received[0].StoredPath);
    UploadWithClient("again.txt", "two");
    REQUIRE(w.Received(2));
    CHECK(w.received[1].StoredPath == w.folder.Path() + "again.txt");
}

TEST_CASE("upload: hostile names stay inside the receive folder") {
    UploadWorld w;
    const std::pair<const char*, const char*> cases[] = {
        {"..\\..\\x", "x"}, {"C:\\y", "y"}, {"a/b", "b"}, {"con", "_con"}};
    size_t n = 0;
    for (const auto& [sent, stored] : cases) {
        CAPTURE(sent);
        UploadWithClient(sent, "data");
        REQUIRE(w.Received(++n));
        CHECK(w.received.back().StoredPath == w.folder.Path() + stored);
        CHECK(w.folder.Read(stored) == "data");
    }
}

TEST_CASE("upload: malformed headers are refused and leave the receiver working") {
    UploadWorld w;
    // Besides bad sizes, names that reduce to nothing, ".." and "dir\\", are refused as well.
    const char* headers[] = {"no bar", "abc|x", "-5|x", "2147483648|x", "5|..", "5|dir\\"};
    for (const char* header : headers) {
        CAPTURE(header);
        RawSender s("127.0.0.1", header, "");
        // Each refused header closes the connection with no upload begun and no file made.
        CHECK(s.SeesClose());
    }
    CHECK(w.receiver->UnfinishedCount() == 0);
    CHECK(w.folder.Names().empty());
    // A well-formed upload afterwards still goes through in one chunk.
    CHECK(UploadWithClient("fine.txt", "fine") == 1);
    REQUIRE(w.Received(1));
}

TEST_CASE("upload: a file that cannot be created closes the connection and keeps nothing") {
    // The subfolder is never created, so the receiver cannot create the file.
    UploadWorld w("missing\\");
    RawSender s("127.0.0.1", "4|lost.txt", "lost");
    CHECK(s.SeesClose());
    CHECK(w.receiver->UnfinishedCount() == 0);
}

}  // TEST_SUITE
