// Winsock's headers must come before anything that brings in windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "httpclient.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "ui/forms.h"
#include "ui/sysutils.h"

namespace net {

using ui::String;

namespace {

constexpr int kPacketSize = 32768;
constexpr size_t kMaxHeadSize = 65536;

// Winsock, once started, stays for the life of the program.
void StartWinsock() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw EHttpError("Windows Sockets are not available");
}

String ErrorText(const String& what, int code) { return what + " (error " + ui::IntToStr(code) + ")"; }

bool NeedsEncoding(unsigned char c) {
    return c <= 0x20 || c >= 0x7F || std::strchr("\"#<>\\^`{|}", c) != nullptr;
}

void AppendEncoded(String& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// The path as a request line carries it. A double-byte character is encoded whole: its second
// byte may look like "\" and must not be taken for one.
String EncodeTarget(const String& path) {
    String out = path.empty() || path[0] == '?' ? "/" : "";
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (IsDBCSLeadByte(c) && i + 1 < path.size()) {
            AppendEncoded(out, c);
            AppendEncoded(out, static_cast<unsigned char>(path[++i]));
        } else if (c == '\\') {
            out += '/';
        } else if (NeedsEncoding(c)) {
            AppendEncoded(out, c);
        } else {
            out += char(c);
        }
    }
    return out;
}

unsigned short ParsePort(const String& text, const String& url) {
    const auto port = ui::TryStrToInt(text);
    if (!port || *port < 1 || *port > 65535 || text[0] == '+' || text[0] == '-')
        throw EHttpError("Bad port in URL: " + url);
    return static_cast<unsigned short>(*port);
}

// The response body under a temporary name beside its target until it is complete, so that
// nothing under the target's name is ever a partial file.
class DownloadFile {
public:
    explicit DownloadFile(const String& target) : target_(target) {
        if (target.empty()) throw EHttpError("No file named to store the response in");
        const String path = ui::ExtractFilePath(target);
        const String folder = path.empty() ? String(".") : path;
        char name[MAX_PATH];
        if (!GetTempFileNameA(folder.c_str(), "get", 0, name))
            throw EHttpError("Cannot create a file in \"" + folder + "\"");
        temp_ = name;
        try {
            stream_ = std::make_unique<ui::TFileStream>(temp_, ui::fmCreate);
        } catch (const ui::Exception& e) {
            ui::DeleteFile(temp_);
            throw EHttpError(e.what());
        }
    }
    ~DownloadFile() {
        stream_.reset();
        if (!committed_) ui::DeleteFile(temp_);
    }
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    void Write(const char* data, int count) {
        try {
            stream_->WriteBuffer(data, count);
        } catch (const ui::Exception&) {
            throw EHttpError("Cannot write \"" + temp_ + "\"");
        }
    }

    void Commit() {
        stream_.reset();
        if (!MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING))
            throw EHttpError(ErrorText("Cannot store \"" + target_ + "\"", int(GetLastError())));
        committed_ = true;
    }

private:
    String target_;
    String temp_;
    std::unique_ptr<ui::TFileStream> stream_;
    bool committed_ = false;
};

// Reads the status line and the headers, then passes the body on to the file; a status other
// than success, or a body it cannot store as sent, is an error.
class ResponseReader {
public:
    explicit ResponseReader(DownloadFile& file) : file_(file) {}

    void Feed(const char* data, int count) {
        if (inBody_) {
            WriteBody(data, count);
            return;
        }
        head_.append(data, size_t(count));
        const size_t end = HeadEnd();
        if (end == String::npos) {
            if (head_.size() > kMaxHeadSize) throw EHttpError("Response head too long");
            return;
        }
        const String rest = head_.substr(end);
        head_.resize(end);
        ParseHead();
        inBody_ = true;
        WriteBody(rest.data(), int(rest.size()));
    }

    // At the end of the connection.
    void Finish() const {
        if (!inBody_) throw EHttpError("Connection closed before the response came");
        if (expected_ >= 0 && received_ < expected_)
            throw EHttpError("Response cut short: " + ui::IntToStr(received_) + " of " +
                             ui::IntToStr(expected_) + " bytes");
    }

    bool Complete() const { return inBody_ && expected_ >= 0 && received_ >= expected_; }
    long long BodyBytes() const { return received_; }

private:
    size_t HeadEnd() const {
        const size_t crlf = head_.find("\r\n\r\n");
        const size_t lf = head_.find("\n\n");
        if (crlf != String::npos && (lf == String::npos || crlf < lf)) return crlf + 4;
        return lf == String::npos ? String::npos : lf + 2;
    }

    void ParseHead() {
        ui::TStringList lines;
        lines.SetText(head_);
        if (lines.Count() == 0) throw EHttpError("Empty response");
        ParseStatus(lines[0]);
        for (int i = 1; i < lines.Count(); ++i) ParseHeader(lines[i]);
    }

    static void ParseStatus(const String& line) {
        const size_t blank = line.find(' ');
        const bool wellFormed = line.compare(0, 5, "HTTP/") == 0 && blank != String::npos &&
                                line.size() >= blank + 4;
        const auto status = wellFormed ? ui::TryStrToInt(line.substr(blank + 1, 3)) : std::nullopt;
        if (!status) throw EHttpError("Not an HTTP response: " + line.substr(0, 80));
        if (*status < 200 || *status > 299) throw EHttpError("HTTP error: " + line.substr(blank + 1), *status);
    }

    void ParseHeader(const String& line) {
        const size_t colon = line.find(':');
        if (colon == String::npos) return;
        const String name = ui::Trim(line.substr(0, colon));
        const String value = ui::Trim(line.substr(colon + 1));
        if (ui::SameText(name, "Content-Length")) expected_ = ParseLength(value);
        if (ui::SameText(name, "Transfer-Encoding") && !ui::SameText(value, "identity"))
            throw EHttpError("Unsupported transfer encoding: " + value);
    }

    static long long ParseLength(const String& value) {
        if (value.empty() || value.size() > 18 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw EHttpError("Bad Content-Length: " + value);
        return std::stoll(value);
    }

    // Bytes past the announced length are not part of the body.
    void WriteBody(const char* data, int count) {
        if (expected_ >= 0) count = int(std::min<long long>(count, expected_ - received_));
        if (count <= 0) return;
        file_.Write(data, count);
        received_ += count;
    }

    DownloadFile& file_;
    String head_;
    bool inBody_ = false;
    long long expected_ = -1;  // no Content-Length: the body ends with the connection
    long long received_ = 0;
};

struct AddrInfoDeleter {
    void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

void HandleMessages() {
    if (ui::Application) {
        ui::Application->ProcessMessages();
        return;
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

// One connection: a non-blocking socket whose network events are waited for together with
// the thread's messages.
class THttpClient::Transfer {
public:
    explicit Transfer(unsigned timeoutMs) : timeoutMs_(timeoutMs), event_(WSACreateEvent()) {
        if (event_ == WSA_INVALID_EVENT) throw EHttpError(ErrorText("No socket event", WSAGetLastError()));
    }
    ~Transfer() {
        Drop();
        WSACloseEvent(event_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void Connect(const THttpUrl& url) {
        const sockaddr_in address = Resolve(url);
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (socket_ == INVALID_SOCKET) throw EHttpError(ErrorText("No socket", WSAGetLastError()));
        if (WSAEventSelect(socket_, event_, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0)
            throw EHttpError(ErrorText("No socket events", WSAGetLastError()));
        const String where = url.Host + ":" + ui::IntToStr(url.Port);
        if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
            WSAGetLastError() != WSAEWOULDBLOCK)
            throw EHttpError(ErrorText("Cannot connect to " + where, WSAGetLastError()));
        for (;;) {
            const WSANETWORKEVENTS events = Wait();
            if (!(events.lNetworkEvents & FD_CONNECT)) continue;
            if (events.iErrorCode[FD_CONNECT_BIT] != 0)
                throw EHttpError(ErrorText("Cannot connect to " + where, events.iErrorCode[FD_CONNECT_BIT]));
            return;
        }
    }

    void Send(const String& data) {
        for (size_t sent = 0; sent < data.size();) {
            const int n = send(socket_, data.data() + sent, int(data.size() - sent), 0);
            if (n > 0) {
                sent += size_t(n);
                continue;
            }
            if (WSAGetLastError() != WSAEWOULDBLOCK) throw EHttpError(ErrorText("Send failed", WSAGetLastError()));
            Wait();
        }
    }

    // Hands every packet to onPacket until the server closes the connection or onPacket says
    // that it has all it needs.
    void Receive(const std::function<bool(const char*, int)>& onPacket) {
        char buffer[kPacketSize];
        for (;;) {
            const int n = recv(socket_, buffer, sizeof buffer, 0);
            if (n == 0) return;
            if (n > 0) {
                if (onPacket(buffer, n)) return;
                ThrowIfDropped();
                continue;
            }
            if (WSAGetLastError() != WSAEWOULDBLOCK) throw EHttpError(ErrorText("Connection broken", WSAGetLastError()));
            Wait();
        }
    }

    void Drop() noexcept {
        dropped_ = true;
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }

private:
    static sockaddr_in Resolve(const THttpUrl& url) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(url.Host.c_str(), ui::IntToStr(url.Port).c_str(), &hints, &found) != 0 || !found)
            throw EHttpError("Cannot find host " + url.Host);
        std::unique_ptr<addrinfo, AddrInfoDeleter> owned(found);
        sockaddr_in address;
        std::memcpy(&address, found->ai_addr, sizeof address);
        return address;
    }

    // Waits for the socket while the program's messages are handled; a wait in which nothing
    // at all happens on the network for the timeout fails.
    WSANETWORKEVENTS Wait() {
        const DWORD start = GetTickCount();
        for (;;) {
            const DWORD waited = GetTickCount() - start;
            if (waited >= timeoutMs_) throw EHttpError("The server did not answer in time");
            const DWORD r = MsgWaitForMultipleObjects(1, &event_, FALSE, timeoutMs_ - waited, QS_ALLINPUT);
            if (r == WAIT_OBJECT_0) return TakeEvents();
            if (r == WAIT_OBJECT_0 + 1) {
                HandleMessages();
                ThrowIfDropped();
            } else if (r != WAIT_TIMEOUT) {
                throw EHttpError(ErrorText("Waiting for the network failed", int(GetLastError())));
            }
        }
    }

    WSANETWORKEVENTS TakeEvents() {
        WSANETWORKEVENTS events{};
        if (WSAEnumNetworkEvents(socket_, event_, &events) != 0)
            throw EHttpError(ErrorText("Connection broken", WSAGetLastError()));
        return events;
    }

    // The program may have dropped the connection, or begun to end, while it handled messages.
    void ThrowIfDropped() const {
        if (dropped_) throw EHttpError("Disconnected");
        if (ui::Application && ui::Application->Terminated()) throw EHttpError("The program is ending");
    }

    unsigned timeoutMs_;
    WSAEVENT event_;
    SOCKET socket_ = INVALID_SOCKET;
    bool dropped_ = false;
};

// ---------------------------------------------------------------- THttpUrl

THttpUrl THttpUrl::Parse(const String& url) {
    const String scheme = "http://";
    if (url.size() < scheme.size() || !ui::SameText(url.substr(0, scheme.size()), scheme))
        throw EHttpError("Not an http:// URL: " + url);
    const String rest = url.substr(scheme.size());
    const size_t pathStart = rest.find_first_of("/\\?");
    const String authority = rest.substr(0, pathStart);
    THttpUrl parsed;
    const size_t colon = authority.find(':');
    parsed.Host = authority.substr(0, colon);
    if (colon != String::npos) parsed.Port = ParsePort(authority.substr(colon + 1), url);
    if (parsed.Host.empty()) throw EHttpError("No host in URL: " + url);
    parsed.Target = EncodeTarget(pathStart == String::npos ? String() : rest.substr(pathStart));
    return parsed;
}

String THttpUrl::HostHeader() const { return Port == 80 ? Host : Host + ":" + ui::IntToStr(Port); }

// ---------------------------------------------------------------- THttpClient

UI_DEFINE_CLASS(THttpClient, ui::TComponent::StaticClass(),
                ui::PropStr<THttpClient>("Body", &THttpClient::Body, &THttpClient::SetBody))

THttpClient::THttpClient(ui::TComponent* owner) : ui::TComponent(owner) {}

THttpClient::~THttpClient() { Disconnect(); }

void THttpClient::Get(const String& url) {
    if (transfer_) throw EHttpError("A fetch is already running");
    const THttpUrl target = THttpUrl::Parse(url);
    StartWinsock();
    bytesReceived_ = 0;
    DownloadFile file(body_);
    Transfer transfer(timeoutMs_);
    transfer_ = &transfer;
    struct Ended {
        THttpClient& client;
        ~Ended() {
            client.transfer_ = nullptr;
            client.connected_ = false;
        }
    } ended{*this};

    transfer.Connect(target);
    connected_ = true;
    transfer.Send("GET " + target.Target + " HTTP/1.0\r\nHost: " + target.HostHeader() +
                  "\r\nAccept: */*\r\n\r\n");
    ResponseReader reader(file);
    transfer.Receive([&](const char* data, int count) {
        reader.Feed(data, count);
        bytesReceived_ = reader.BodyBytes();
        if (OnPacketRecvd) OnPacketRecvd(this);
        return reader.Complete();
    });
    connected_ = false;
    reader.Finish();
    file.Commit();
}

void THttpClient::Disconnect() noexcept {
    if (transfer_) transfer_->Drop();
    connected_ = false;
}

}  // namespace net
