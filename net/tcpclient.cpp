/*
 * Connects the client: Connect resolves Host:Port, hands a new socket to the shared connection
 * (which makes it non-blocking), starts the connect, waits for it in slices, checks its outcome,
 * then lets ChooseWaiting pick the waiting mode. OnConnected runs last, and any exception from it
 * drops the connection before it leaves Connect.
 */
#include "tcpclient.h"

#include "ui/sysutils.h"

namespace net {

UI_DEFINE_CLASS(TIdTCPClient, TComponent::StaticClass(),
                ui::PropStr<TIdTCPClient>("Host", &TIdTCPClient::Host, &TIdTCPClient::SetHost),
                ui::PropInt<TIdTCPClient>("Port", &TIdTCPClient::Port, &TIdTCPClient::SetPort),
                ui::PropInt<TIdTCPClient>("ReadTimeout", &TIdTCPClient::ReadTimeout, &TIdTCPClient::SetReadTimeout),
                ui::PropInt<TIdTCPClient>("ConnectTimeout", &TIdTCPClient::ConnectTimeout,
                                          &TIdTCPClient::SetConnectTimeout))

TIdTCPClient::TIdTCPClient(ui::TComponent* owner) : TComponent(owner) {}

void TIdTCPClient::Connect() { Connect(connectTimeout_); }

void TIdTCPClient::Connect(int timeoutMs) {
    if (Connected()) throw ESocketError("Already connected", WSAEISCONN);
    // A time-out of 0 or below stands for kDefaultConnectTimeout (5000 ms).
    OpenConnection(timeoutMs > 0 ? timeoutMs : kDefaultConnectTimeout);
    if (!OnConnected) return;
    try {
        OnConnected(this);
    } catch (...) {
        Disconnect();
        throw;
    }
}

void TIdTCPClient::OpenConnection(int timeoutMs) {
    const sockaddr_in peer = ResolveAddress(host_, port_);
    // Checked after the lookup, so an unknown host is reported before a missing port.
    if (port_ == 0) throw ESocketError("No port to connect to", WSAEADDRNOTAVAIL);
    TSocket s = OpenSocket(SOCK_STREAM);
    // Attach comes before connect because it makes the socket non-blocking, so connect returns
    // WSAEWOULDBLOCK at once instead of blocking the thread.
    Attach(std::move(s), AddressText(peer));
    const String where = "Cannot connect to " + host_ + ":" + ui::IntToStr(port_);
    if (connect(Handle(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        const int code = WSAGetLastError();
        if (code != WSAEWOULDBLOCK) {
            Disconnect();
            ThrowSocketError(where, code);
        }
    }
    try {
        // The wait's error is wrapped with the host and port, keeping its code.
        WaitFor(TWaitFor::Connect, timeoutMs);
    } catch (const ESocketError& e) {
        Disconnect();
        throw ESocketError(where + ": " + e.what(), e.ErrorCode());
    }
    int error = 0;
    int len = sizeof error;
    // A failed connect also ends the wait (the failed set is ready), so SO_ERROR tells a refused
    // connection from a made one.
    getsockopt(Handle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len);
    if (error) {
        Disconnect();
        ThrowSocketError(where, error);
    }
    // Only a connection that is up may switch to blocking.
    ChooseWaiting();
}

}  // namespace net
