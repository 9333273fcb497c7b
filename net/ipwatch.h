// The local-address watcher: the address by which this PC is known on the network.
#pragma once

#include "socket.h"

namespace net {

class TIdIPWatch : public ui::TComponent {
    UI_CLASS()
public:
    explicit TIdIPWatch(ui::TComponent* owner);

    // The first IPv4 address of this host, as dotted text, looked up afresh on every call:
    // the first of the host name's addresses that is not a loopback one (127.x.x.x);
    // "127.0.0.1" when the host has no other.
    static String LocalIP();
    // The address as last looked up, looked up again when it is older than the watch
    // interval: the lookup is far too slow to make for every message a student sends.
    String CurrentIP();

    static constexpr DWORD kWatchIntervalMs = 1000;

private:
    String current_;
    DWORD lookedUp_ = 0;
};

}  // namespace net
