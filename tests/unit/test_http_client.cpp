// The HTTP/1.0 client: URLs, what it stores, how it fails, its packet events and its
// connected state, against a real server on the loopback address.
#include "test_http_server.h"  // Winsock's headers before windows.h

#include <doctest.h>

#include <set>

#include "net/httpclient.h"
#include "test_support.h"
#include "ui/sysutils.h"

using net::EHttpError;
using net::THttpClient;
using net::THttpUrl;
using testing::TestHttpServer;
using ui::String;

namespace {

// A folder of the test's own for the fetched files; what a fetch leaves there can be listed.
class DownloadFolder {
public:
    // Each run starts from an empty folder. CreateDirectoryA fails harmlessly when the folder
    // already exists, and Clear then deletes files an earlier run may have left, so Files() is
    // empty at the start.
    DownloadFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = String(temp) + "http-client-test\\";
        CreateDirectoryA(path_.c_str(), nullptr);
        Clear();
    }
    // The files go first because RemoveDirectoryA only removes an empty folder.
    ~DownloadFolder() {
        Clear();
        RemoveDirectoryA(path_.c_str());
    }
    String Path(const String& name) const { return path_ + name; }
    // Lists plain file names only: entries with the directory attribute, such as "." and "..", are
    // skipped. A missing or unreadable folder gives an empty set.
    std::set<String> Files() const {
        std::set<String> names;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((path_ + "*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
        } while (FindNextFileA(h, &found));
        FindClose(h);
        return names;
    }
    // Deletes each plain file that Files() lists; subfolders stay.
    void Clear() const {
        for (const String& name : Files()) ui::DeleteFile(path_ + name);
    }
    // fmCreate creates the file or truncates an existing one, so the file holds exactly the given
    // content.
    void Put(const String& name, const String& content) const {
        ui::TFileStream f(path_ + name, ui::fmCreate);
        f.WriteBuffer(content.data(), int(content.size()));
    }
    // Sizes the string to the file's length and reads the whole file into it.
    String Read(const String& name) const {
        ui::TFileStream f(path_ + name, ui::fmOpenRead);
        String s(size_t(f.Size()), '\0');
        f.ReadBuffer(s.data(), int(s.size()));
        return s;
    }

private:
    String path_;
};

// One raw response for the server to send, with the outcome the client must reach when it fetches
// it.
struct ResponseCase {
    const char* what;
    std::string response;
    const char* body;  // what the file holds afterwards; nullptr: Get fails
    // 0 is for failures that carry no HTTP status, such as "body cut short"; 404, 500 and 301 come
    // from the status line.
    int status;        // EHttpError::StatusCode of the failure
};

// The first five cases store a body and the rest fail. For example, "bytes past the length" has
// Content-Length 2 followed by "abcdef", so the file must hold only "ab".
const ResponseCase kResponses[] = {
    {"length given", TestHttpServer::Ok("abc"), "abc", 0},
    {"body up to the end of the connection", "HTTP/1.0 200 OK\r\n\r\nuntil close", "until close", 0},
    {"lines ended by LF alone", "HTTP/1.0 200 OK\nContent-Length: 3\n\nxyz", "xyz", 0},
    {"bytes past the length are no part of it", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabcdef", "ab", 0},
    {"empty body", "HTTP/1.0 204 No Content\r\n\r\n", "", 0},
    {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", nullptr, 404},
    {"server error", "HTTP/1.0 500 Oops\r\n\r\n", nullptr, 500},
    {"redirect", "HTTP/1.0 301 Moved\r\nLocation: /x\r\n\r\n", nullptr, 301},
    {"body cut short", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly this", nullptr, 0},
    {"closed before the head ends", "HTTP/1.0 200 OK\r\nContent-Len", nullptr, 0},
    {"closed without a word", "", nullptr, 0},
    {"no HTTP at all", "hello there\r\n\r\n", nullptr, 0},
    {"chunked", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", nullptr, 0},
    {"length no number", "HTTP/1.0 200 OK\r\nContent-Length: ten\r\n\r\n0123456789", nullptr, 0},
};

}  // namespace

TEST_CASE("HTTP client parses http URLs into host, port and request target") {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* target;
    };
    // Backslashes become slashes, a space and '#' are percent-encoded while an existing "%41" is
    // kept, a query right after the port gets "/" in front, the scheme is matched in any case, and
    // each non-ASCII byte becomes its own %XX.
    const Case cases[] = {
        {"http://10.1.2.3/update/teacher.ini", "10.1.2.3", 80, "/update/teacher.ini"},
        {"HTTP://host:8080", "host", 8080, "/"},
        {"http://host:8080?a=b", "host", 8080, "/?a=b"},
        {"http://host/a=b/x.ini", "host", 80, "/a=b/x.ini"},
        {"http://host/skins\\mxskin20.skn", "host", 80, "/skins/mxskin20.skn"},
        {"http://host\\x.ini", "host", 80, "/x.ini"},
        {"http://host/a b#c%41", "host", 80, "/a%20b%23c%41"},
        {"http://host/升级.exe", "host", 80, "/%C9%FD%BC%B6.exe"},
        // The second byte of this character is a backslash; it is no separator.
        {"http://host/\x95\x5c.txt", "host", 80, "/%95%5C.txt"},
    };
    for (const Case& c : cases) {
        CAPTURE(String(c.url));
        const THttpUrl u = THttpUrl::Parse(c.url);
        CHECK(u.Host == c.host);
        CHECK(u.Port == c.port);
        CHECK(u.Target == c.target);
    }
    // The port appears in the Host header only when it is not 80.
    CHECK(THttpUrl::Parse("http://h:81/").HostHeader() == "h:81");
    CHECK(THttpUrl::Parse("http://h:80/").HostHeader() == "h");

    // No host, an empty host, another scheme or no scheme, a port of 0, above 65535, negative or
    // not a number: each must throw EHttpError.
    for (const char* bad : {"", "http://", "http:///x", "ftp://host/x", "host/x", "http://host:0/",
                            "http://host:65536/", "http://host:x/", "http://host:-1/", "http://:80/"}) {
        CAPTURE(String(bad));
        CHECK_THROWS_AS(THttpUrl::Parse(bad), EHttpError);
    }
}

TEST_CASE("HTTP client stores a whole body or fails and leaves the file as it was") {
    DownloadFolder folder;
    TestHttpServer server;
    // One client serves every case, so a failed Get must not leave state that breaks the next one.
    // Connected() is checked after each case.
    THttpClient http(nullptr);
    http.SetBody(folder.Path("target.bin"));
    for (const ResponseCase& c : kResponses) {
        CAPTURE(String(c.what));
        folder.Clear();
        // "old" in the file shows whether a Get replaced it.
        folder.Put("target.bin", "old");
        server.Set("/f", c.response);
        if (c.body) {
            http.Get(server.Base() + "f");
            CHECK(folder.Read("target.bin") == c.body);
            // Counts body bytes only, not the head: "length given" must report 3.
            CHECK(http.BytesReceived() == static_cast<long long>(strlen(c.body)));
        } else {
            // -1 matches no expected status, so a Get that does not throw fails the check.
            int status = -1;
            try {
                http.Get(server.Base() + "f");
            } catch (const EHttpError& e) {
                status = e.StatusCode();
            }
            CHECK(status == c.status);
            CHECK(folder.Read("target.bin") == "old");
        }
        // Only target.bin may remain, whether the Get succeeded or failed; no other file may be
        // left beside it.
        CHECK(folder.Files() == std::set<String>{"target.bin"});
        CHECK_FALSE(http.Connected());
    }
}

TEST_CASE("HTTP client sends an HTTP/1.0 GET with the host") {
    DownloadFolder folder;
    TestHttpServer server;
    server.SetFile("/a/b%20c.ini", "x");
    THttpClient http(nullptr);
    http.SetBody(folder.Path("b.ini"));
    // A backslash and a space in the URL. The server knows the file only under "/a/b%20c.ini", so
    // the fetch succeeds only if the client rewrites the target as the parse test shows.
    http.Get(server.Base() + "a\\b c.ini");
    REQUIRE(server.Requests().size() == 1);
    // The server keeps each head up to, but not including, the blank line. The port is in Host
    // because it is not 80.
    CHECK(server.Requests()[0] == "GET /a/b%20c.ini HTTP/1.0\r\nHost: 127.0.0.1:" +
                                      std::to_string(server.Port()) + "\r\nAccept: */*");
}

TEST_CASE("HTTP client reports packets while connected") {
    DownloadFolder folder;
    TestHttpServer server;
    // A body large enough that the test expects it to arrive in at least two packet events.
    const std::string body(200000, 'z');
    server.SetFile("/big", body);
    THttpClient http(nullptr);
    http.SetBody(folder.Path("big"));
    int packets = 0;
    bool alwaysConnected = true;
    long long lastCount = -1;
    // Each event must come from this client while it is connected, with a byte count that never
    // goes down.
    http.OnPacketRecvd = [&](ui::TObject* sender) {
        CHECK(sender == &http);
        ++packets;
        alwaysConnected = alwaysConnected && http.Connected();
        CHECK(http.BytesReceived() >= lastCount);
        lastCount = http.BytesReceived();
    };
    CHECK_FALSE(http.Connected());
    http.Get(server.Base() + "big");
    CHECK(packets >= 2);
    CHECK(alwaysConnected);
    CHECK_FALSE(http.Connected());
    CHECK(http.BytesReceived() == static_cast<long long>(body.size()));
    CHECK(folder.Read("big") == body);
}

TEST_CASE("HTTP client stops at Disconnect, a second Get, the program's end and silence") {
    DownloadFolder folder;
    TestHttpServer server;
    THttpClient http(nullptr);
    http.SetBody(folder.Path("held"));
    // A 200 response with a 5000-byte body. SetHeld sends only the first bytes given, then waits
    // for Release, for at most 10 s.
    const std::string response = TestHttpServer::Ok(std::string(5000, 'h'));

    SUBCASE("Disconnect from a packet event") {
        server.SetHeld("/held", response, 100);
        // The event fires on the first bytes while the server withholds the rest; Disconnect there
        // must make Get throw.
        http.OnPacketRecvd = [&](ui::TObject*) { http.Disconnect(); };
        CHECK_THROWS_AS(http.Get(server.Base() + "held"), EHttpError);
    }
    SUBCASE("a second Get while one runs") {
        server.SetHeld("/held", response, 100);
        bool refused = false;
        // The nested Get must be refused while the outer one runs. Release then lets the server
        // send the rest so the outer Get can finish.
        http.OnPacketRecvd = [&](ui::TObject*) {
            try {
                http.Get(server.Base() + "held");
            } catch (const EHttpError&) {
                refused = true;
            }
            server.Release();
        };
        http.Get(server.Base() + "held");
        CHECK(refused);
        // The refused nested call must not disturb the outer one, which still stores all 5000
        // bytes.
        CHECK(folder.Read("held") == std::string(5000, 'h'));
    }
    SUBCASE("the program asked to end") {
        server.SetHeld("/held", response, 100);
        // A terminate request must end the running Get. ResetTerminated clears it again so later
        // tests do not see it.
        http.OnPacketRecvd = [&](ui::TObject*) { ui::Application->Terminate(); };
        CHECK_THROWS_AS(http.Get(server.Base() + "held"), EHttpError);
        testing::ResetTerminated();
    }
    SUBCASE("a server that says nothing") {
        // sendFirst 0: the server sends nothing at all. With a 300 ms timeout, Get must fail long
        // before the server's 10 s hold ends.
        server.SetHeld("/held", response, 0);
        http.SetTimeout(300);
        const DWORD start = GetTickCount();
        CHECK_THROWS_AS(http.Get(server.Base() + "held"), EHttpError);
        // The unsigned subtraction of tick counts stays correct even if the counter wraps.
        CHECK(GetTickCount() - start < 5000);
    }
    // Lets the held connection finish so the server thread is not left waiting.
    server.Release();
    CHECK_FALSE(http.Connected());
    // A failed Get may leave no file at all, but it must not leave any file other than "held".
    if (!folder.Files().empty()) CHECK(folder.Files() == std::set<String>{"held"});
}

TEST_CASE("HTTP client fails without a server or a folder to store in") {
    DownloadFolder folder;
    THttpClient http(nullptr);
    http.SetBody(folder.Path("x"));
    // ClosedPort gives a loopback port that was bound and then closed, so the connection is
    // refused.
    CHECK_THROWS_AS(http.Get("http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/x"), EHttpError);
    CHECK_FALSE(http.Connected());

    TestHttpServer server;
    server.SetFile("/x", "x");
    // A file inside a folder that does not exist, and then an empty path. Both must throw, and
    // neither may create anything in the folder.
    http.SetBody(folder.Path("no such folder\\x"));
    CHECK_THROWS_AS(http.Get(server.Base() + "x"), EHttpError);
    http.SetBody("");
    CHECK_THROWS_AS(http.Get(server.Base() + "x"), EHttpError);
    CHECK(folder.Files().empty());
}
