// What every socket component of the library stands on: Winsock started once, the socket
// error, an owned socket handle, and IPv4 addresses as text.
#pragma once

// Winsock's headers must come before anything that brings in windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "ui/classes.h"

namespace net {

using ui::String;

// A socket operation failed. ErrorCode is the Winsock error (WSAECONNREFUSED, WSAETIMEDOUT,
// ...), or 0 when the failure is the library's own (a line too long, a closed connection).
class ESocketError : public ui::Exception {
public:
    explicit ESocketError(const String& message, int errorCode = 0)
        : ui::Exception(message), errorCode_(errorCode) {}
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// Starts Winsock on first use; it stays for the life of the program. Throws ESocketError.
void StartWinsock();

// The failure as a message: what was being done, the system's text and the code.
String SocketErrorMessage(const String& what, int code);
[[noreturn]] void ThrowSocketError(const String& what, int code);
[[noreturn]] void ThrowLastSocketError(const String& what);

// Owns one socket handle and closes it exactly once.
class TSocket {
public:
    TSocket() = default;
    explicit TSocket(SOCKET s) : s_(s) {}
    ~TSocket() { Close(); }
    TSocket(TSocket&& o) noexcept : s_(o.s_) { o.s_ = INVALID_SOCKET; }
    TSocket& operator=(TSocket&& o) noexcept;
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;

    SOCKET Get() const { return s_; }
    explicit operator bool() const { return s_ != INVALID_SOCKET; }
    void Close() noexcept;

private:
    SOCKET s_ = INVALID_SOCKET;
};

// A new IPv4 socket of the type (SOCK_STREAM, SOCK_DGRAM). Throws ESocketError.
TSocket OpenSocket(int type);
void SetNonBlocking(SOCKET s);
void SetBlocking(SOCKET s);
void SetReceiveBufferSize(SOCKET s, int bytes);
void SetSendBufferSize(SOCKET s, int bytes);
// How long a blocking receive or send of the socket waits before it fails with WSAETIMEDOUT.
void SetReceiveTimeout(SOCKET s, int ms);
void SetSendTimeout(SOCKET s, int ms);
// A socket bound to the address ("0.0.0.0" for all interfaces) and port, listening, with the
// receive buffer size that accepted connections take over (0: the system's). Throws ESocketError.
TSocket OpenListener(const String& address, int port, int receiveBufferSize);

// The address of a host name or dotted IPv4 text and a port. Throws ESocketError.
sockaddr_in ResolveAddress(const String& host, int port);
String AddressText(const sockaddr_in& address);  // the IP part, dotted
String PeerAddress(SOCKET s);                    // empty when the socket has no peer

}  // namespace net
