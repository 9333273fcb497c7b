// The blocking TCP client. Its calls return when done; on the GUI thread, with an active
// TIdAntiFreeze, windows and timers go on meanwhile (see TIdTCPConnection).
#pragma once

#include "tcpconnection.h"

namespace net {

class TIdTCPClient : public ui::TComponent, public TIdTCPConnection {
    UI_CLASS()
public:
    // The connect time-out in milliseconds that a time-out of 0 stands for: long enough for a
    // slow network, short enough that a PC that is off does not hold up a send run for long.
    static constexpr int kDefaultConnectTimeout = 5000;

    explicit TIdTCPClient(ui::TComponent* owner);

    String Host() const { return host_; }
    void SetHost(const String& host) { host_ = host; }
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }
    int ConnectTimeout() const { return connectTimeout_; }
    void SetConnectTimeout(int ms) { connectTimeout_ = ms; }

    // Connects to Host:Port and then runs OnConnected inside this call; its exceptions come
    // out of Connect, after the connection was dropped. A refused connection throws at once,
    // one not made within the time-out (ConnectTimeout, or the given milliseconds) when it runs
    // out. Throws ESocketError, also when already connected.
    void Connect();
    void Connect(int timeoutMs);

    ui::TNotifyEvent OnConnected;

private:
    void OpenConnection(int timeoutMs);

    String host_ = "127.0.0.1";
    int port_ = 0;
    int connectTimeout_ = 0;
};

}  // namespace net
