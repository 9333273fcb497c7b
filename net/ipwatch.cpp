#include "ipwatch.h"

namespace net {

namespace {

constexpr char kLoopback[] = "127.0.0.1";

bool IsLoopback(const in_addr& a) { return (ntohl(a.s_addr) >> 24) == 127; }

}  // namespace

UI_DEFINE_CLASS(TIdIPWatch, TComponent::StaticClass())

TIdIPWatch::TIdIPWatch(ui::TComponent* owner) : TComponent(owner) {}

String TIdIPWatch::LocalIP() {
    StartWinsock();
    char name[256] = "";
    if (gethostname(name, sizeof name) != 0) return kLoopback;
    // The host's own name is answered with the addresses of its interfaces, in the order the
    // system ranks them, without asking any name server.
    const hostent* host = gethostbyname(name);
    if (!host || host->h_addrtype != AF_INET) return kLoopback;
    for (char** p = host->h_addr_list; *p; ++p) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        memcpy(&a.sin_addr, *p, sizeof a.sin_addr);
        if (!IsLoopback(a.sin_addr)) return AddressText(a);
    }
    return kLoopback;
}

String TIdIPWatch::CurrentIP() {
    const DWORD now = GetTickCount();
    if (current_.empty() || now - lookedUp_ >= kWatchIntervalMs) {
        current_ = LocalIP();
        lookedUp_ = now;
    }
    return current_;
}

}  // namespace net
