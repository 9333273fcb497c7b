/*
 * Holds the shared socket helpers: the one-time Winsock start, error messages and throwing, the
 * owned handle's close and move, socket options, the listener, and IPv4 address parsing and
 * formatting. ResolveAddress and AddressText turn text into a sockaddr_in and back, and
 * OpenSocket, ResolveAddress and LocalIP each start Winsock before their first call into it.
 */
#include "socket.h"

#include "ui/sysutils.h"

namespace net {

namespace {

// Dotted IPv4 text: four decimal parts of 0 to 255 and nothing else.
bool ParseDotted(const String& text, in_addr& address) {
    auto* out = reinterpret_cast<unsigned char*>(&address);
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && (pos >= text.size() || text[pos++] != '.')) return false;
        const size_t start = pos;
        int value = 0;
        // At most three digits per part, so "0255" fails at the fourth digit, which is not a dot;
        // leading zeros pass, so "010" reads as 10.
        while (pos < text.size() && pos - start < 3 && text[pos] >= '0' && text[pos] <= '9')
            value = value * 10 + (text[pos++] - '0');
        // An empty part ("1..2.3") or one above 255 ("256") fails.
        if (pos == start || value > 255) return false;
        out[part] = static_cast<unsigned char>(value);
    }
    return pos == text.size();
}

void SetBlockingMode(SOCKET s, u_long nonBlocking) {
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) ThrowLastSocketError("Cannot change the socket's blocking mode");
}

void SetIntOption(SOCKET s, int option, int value, const char* what) {
    if (setsockopt(s, SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof value) != 0)
        ThrowLastSocketError(what);
}

}  // namespace

void StartWinsock() {
    // A function-local static runs WSAStartup once, and the language makes that first run
    // thread-safe; its result is kept, so after a failed start every later call throws again.
    static const int failure = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (failure) ThrowSocketError("Windows Sockets are not available", failure);
}

String SocketErrorMessage(const String& what, int code) {
    char text[512] = "";
    // FormatMessageA returns the number of characters written and 0 when it has no text, which
    // leaves the reason empty.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, DWORD(code),
                             0, text, sizeof text, nullptr);
    String reason = ui::Trim(String(text, n));
    // The result reads "what: reason (code)", with "socket error" as the reason when the system
    // has no text.
    return what + ": " + (reason.empty() ? String("socket error") : reason) + " (" + ui::IntToStr(code) + ")";
}

void ThrowSocketError(const String& what, int code) { throw ESocketError(SocketErrorMessage(what, code), code); }

void ThrowLastSocketError(const String& what) { ThrowSocketError(what, WSAGetLastError()); }

TSocket& TSocket::operator=(TSocket&& o) noexcept {
    // Without this check, moving into itself would close its own handle and then keep the closed
    // one.
    if (this != &o) {
        Close();
        s_ = o.s_;
        o.s_ = INVALID_SOCKET;
    }
    return *this;
}

void TSocket::Close() noexcept {
    if (s_ == INVALID_SOCKET) return;
    closesocket(s_);
    s_ = INVALID_SOCKET;
}

TSocket OpenSocket(int type) {
    StartWinsock();
    // The error code must be read right after the failing socket call, before another Winsock call
    // replaces it.
    TSocket s(socket(AF_INET, type, type == SOCK_DGRAM ? IPPROTO_UDP : IPPROTO_TCP));
    if (!s) ThrowLastSocketError("Cannot create a socket");
    return s;
}

void SetNonBlocking(SOCKET s) { SetBlockingMode(s, 1); }

void SetBlocking(SOCKET s) { SetBlockingMode(s, 0); }

void SetReceiveBufferSize(SOCKET s, int bytes) { SetIntOption(s, SO_RCVBUF, bytes, "Cannot set the receive buffer size"); }

void SetSendBufferSize(SOCKET s, int bytes) { SetIntOption(s, SO_SNDBUF, bytes, "Cannot set the send buffer size"); }

void SetReceiveTimeout(SOCKET s, int ms) { SetIntOption(s, SO_RCVTIMEO, ms, "Cannot set the receive time-out"); }

void SetSendTimeout(SOCKET s, int ms) { SetIntOption(s, SO_SNDTIMEO, ms, "Cannot set the send time-out"); }

TSocket OpenListener(const String& address, int port, int receiveBufferSize) {
    // The address is resolved before the socket exists, so a bad address leaves nothing to close;
    // on any later throw the TSocket closes the socket.
    const sockaddr_in local = ResolveAddress(address, port);
    TSocket s = OpenSocket(SOCK_STREAM);
    // The buffer size is set before listen so that accepted connections take it over.
    if (receiveBufferSize > 0) SetReceiveBufferSize(s.Get(), receiveBufferSize);
    const String where = "Cannot listen on port " + ui::IntToStr(port);
    if (bind(s.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) ThrowLastSocketError(where);
    if (listen(s.Get(), SOMAXCONN) != 0) ThrowLastSocketError(where);
    return s;
}

sockaddr_in ResolveAddress(const String& host, int port) {
    // Port 0 passes this check; callers that need a real port test for it themselves.
    if (port < 0 || port > 65535) throw ESocketError("Bad port " + ui::IntToStr(port));
    StartWinsock();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    // Dotted text is taken as it stands, without a lookup.
    if (ParseDotted(host, a.sin_addr)) return a;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // An empty host is rejected before getaddrinfo; any lookup failure is reported as
    // WSAHOST_NOT_FOUND, whatever getaddrinfo returned. Only the first address found is used.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        throw ESocketError("Unknown host \"" + host + "\"", WSAHOST_NOT_FOUND);
    a.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return a;
}

String AddressText(const sockaddr_in& address) {
    // The address bytes are in network order, so the first byte is the first dotted part.
    const auto* b = reinterpret_cast<const unsigned char*>(&address.sin_addr);
    return ui::IntToStr(b[0]) + "." + ui::IntToStr(b[1]) + "." + ui::IntToStr(b[2]) + "." + ui::IntToStr(b[3]);
}

String PeerAddress(SOCKET s) {
    sockaddr_in peer{};
    int len = sizeof peer;
    // Fails when the socket is not connected, hence the empty text.
    if (getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return "";
    return AddressText(peer);
}

}  // namespace net
