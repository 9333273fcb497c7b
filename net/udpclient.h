// The UDP client that sends texts as single datagrams; with BroadcastEnabled and the host
// 255.255.255.255 it broadcasts them.
#pragma once

#include "socket.h"

namespace net {

class TIdUDPClient : public ui::TComponent {
    UI_CLASS()
public:
    explicit TIdUDPClient(ui::TComponent* owner);

    String Host() const { return host_; }
    void SetHost(const String& host) { host_ = host; }
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }
    // Whether sends to a broadcast address are allowed.
    bool BroadcastEnabled() const { return broadcastEnabled_; }
    void SetBroadcastEnabled(bool v);
    // Whether the socket is open; a send opens it when needed.
    bool Active() const { return static_cast<bool>(socket_); }
    void SetActive(bool active);

    // One datagram with the bytes of the text, no terminator, to Host:Port. Throws ESocketError,
    // also for a broadcast address without BroadcastEnabled and a text too long for a datagram.
    void Send(const String& text);

private:
    void Open();
    void AllowBroadcast(bool allow);

    String host_;
    int port_ = 0;
    bool broadcastEnabled_ = false;
    TSocket socket_;
};

}  // namespace net
