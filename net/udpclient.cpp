/*
 * Implements a UDP sender component whose Host, Port, BroadcastEnabled and Active properties are
 * registered with the UI class system. The socket opens lazily. Send resolves Host:Port first and
 * opens a datagram socket only if none is open. Open applies the stored broadcast flag to each new
 * socket, while SetBroadcastEnabled stores the flag and applies it at once only to an open socket.
 */
#include "udpclient.h"

#include "ui/sysutils.h"

namespace net {

UI_DEFINE_CLASS(TIdUDPClient, TComponent::StaticClass(),
                ui::PropStr<TIdUDPClient>("Host", &TIdUDPClient::Host, &TIdUDPClient::SetHost),
                ui::PropInt<TIdUDPClient>("Port", &TIdUDPClient::Port, &TIdUDPClient::SetPort),
                ui::PropBool<TIdUDPClient>("BroadcastEnabled", &TIdUDPClient::BroadcastEnabled,
                                           &TIdUDPClient::SetBroadcastEnabled),
                ui::PropBool<TIdUDPClient>("Active", &TIdUDPClient::Active, &TIdUDPClient::SetActive))

TIdUDPClient::TIdUDPClient(ui::TComponent* owner) : TComponent(owner) {}

void TIdUDPClient::SetBroadcastEnabled(bool v) {
    broadcastEnabled_ = v;
    if (socket_) AllowBroadcast(v);
}

void TIdUDPClient::SetActive(bool active) {
    // Returning early when the state already matches means activating twice does not replace the
    // open socket.
    if (active == Active()) return;
    if (active)
        Open();
    else
        socket_.Close();
}

void TIdUDPClient::Open() {
    TSocket s = OpenSocket(SOCK_DGRAM);
    socket_ = std::move(s);
    AllowBroadcast(broadcastEnabled_);
}

void TIdUDPClient::AllowBroadcast(bool allow) {
    // The option value is a BOOL passed by address with its byte size, since setsockopt takes a
    // char pointer.
    BOOL on = allow;
    if (setsockopt(socket_.Get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0)
        ThrowLastSocketError("Cannot allow broadcasts");
}

void TIdUDPClient::Send(const String& text) {
    // Resolving before opening means a host that cannot be resolved throws without a socket being
    // opened.
    const sockaddr_in to = ResolveAddress(host_, port_);
    if (!socket_) Open();
    const int n = sendto(socket_.Get(), text.data(), static_cast<int>(text.size()), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n == SOCKET_ERROR) ThrowLastSocketError("Cannot send to " + host_ + ":" + ui::IntToStr(port_));
}

}  // namespace net
