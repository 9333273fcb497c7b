#include "wsocketserver.h"

#include <algorithm>

#include "ui/sysutils.h"

namespace net {

namespace {

enum : UINT {
    WM_LISTENER_NOTICE = WM_USER + 1,  // wParam: listening socket, lParam: FD_ACCEPT
    WM_CLIENT_NOTICE,                  // wParam: client socket, lParam: FD_READ, FD_WRITE, FD_CLOSE
    WM_CLIENT_CLOSED,                  // lParam: the client that was closed by the program
    WM_FREE_CLIENTS,
};

// A peer that takes nothing for this long is not worth keeping.
constexpr size_t kMaxUnsent = 1 << 20;
// One receive takes at most this much; what is left is told of by another notice.
constexpr size_t kMaxReceive = 1 << 20;

size_t BytesWaiting(SOCKET s) {
    u_long n = 0;
    return ioctlsocket(s, FIONREAD, &n) == 0 ? n : 0;
}

}  // namespace

// ---------------------------------------------------------------- TWSocketClient

UI_DEFINE_CLASS(TWSocketClient, TObject::StaticClass())

// Counts an event of the client as running, so that the client outlives it even when the
// event closes it and handles messages.
class TWSocketClient::TEventScope {
public:
    explicit TEventScope(TWSocketClient& c) : c_(c) { ++c_.eventDepth_; }
    ~TEventScope() {
        --c_.eventDepth_;
        c_.server_.ClientEventEnded(&c_);
    }
    TEventScope(const TEventScope&) = delete;
    TEventScope& operator=(const TEventScope&) = delete;

private:
    TWSocketClient& c_;
};

TWSocketClient::TWSocketClient(TWSocketServer& server, TSocket socket, const String& peerAddr)
    : server_(server), socket_(std::move(socket)), peerAddr_(peerAddr) {}

String TWSocketClient::ReceiveStr() {
    String received;
    char chunk[8192];
    while (Connected() && received.size() < kMaxReceive) {
        const int n = recv(socket_.Get(), chunk, sizeof chunk, 0);
        if (n <= 0) break;  // nothing more now, or closed: the close notice tells of that
        received.append(chunk, n);
    }
    return received;
}

int TWSocketClient::SendStr(const String& text) {
    if (!Connected()) return 0;
    unsent_ += text;
    Flush();
    return Connected() ? static_cast<int>(text.size()) : 0;
}

void TWSocketClient::Flush() {
    while (Connected() && !unsent_.empty()) {
        const int n = send(socket_.Get(), unsent_.data(), static_cast<int>(unsent_.size()), 0);
        if (n > 0) {
            unsent_.erase(0, n);
            continue;
        }
        const int code = WSAGetLastError();
        if (code != WSAEWOULDBLOCK)
            CloseWith(code);
        else if (unsent_.size() > kMaxUnsent)
            CloseWith(WSAENOBUFS);
        return;
    }
}

void TWSocketClient::Close() { CloseWith(0); }

// The socket itself is closed when the server drops the client. Notices for it that are
// queued meanwhile are ignored; by then none are left, so none can be taken for a new
// connection that is given the same socket handle.
void TWSocketClient::CloseWith(int error) {
    if (!Connected()) return;
    closing_ = true;
    WSAAsyncSelect(socket_.Get(), server_.window_.Handle(), 0, 0);
    unsent_.clear();
    closeError_ = error;
    PostMessageA(server_.window_.Handle(), WM_CLIENT_CLOSED, 0, reinterpret_cast<LPARAM>(this));
}

void TWSocketClient::DataArrived(int error) {
    if (!Connected() || !OnDataAvailable || BytesWaiting(socket_.Get()) == 0) return;
    TEventScope scope(*this);
    OnDataAvailable(this, error);
}

void TWSocketClient::PeerClosed(int error) {
    DataArrived(0);
    if (!Connected()) return;
    closing_ = true;
    closeError_ = error;
    server_.Remove(this);
}

// ---------------------------------------------------------------- TWSocketServer

UI_DEFINE_CLASS(TWSocketServer, TComponent::StaticClass(),
                ui::PropStr<TWSocketServer>("Port", &TWSocketServer::Port, &TWSocketServer::SetPort),
                ui::PropStr<TWSocketServer>("Addr", &TWSocketServer::Addr, &TWSocketServer::SetAddr),
                ui::PropStr<TWSocketServer>("Banner", &TWSocketServer::Banner, &TWSocketServer::SetBanner))

TWSocketServer::TWSocketServer(ui::TComponent* owner)
    : TComponent(owner), window_([this](ui::TMessage& m) { HandleMessage(m); }) {}

TWSocketServer::~TWSocketServer() = default;

void TWSocketServer::Listen() {
    if (Listening()) throw ESocketError("Already listening", WSAEISCONN);
    const auto port = ui::TryStrToInt(ui::Trim(port_));
    if (!port || *port < 0 || *port > 65535) throw ESocketError("Bad port \"" + port_ + "\"", WSAEINVAL);
    TSocket listener = OpenListener(addr_, *port, 0);
    if (WSAAsyncSelect(listener.Get(), window_.Handle(), WM_LISTENER_NOTICE, FD_ACCEPT) != 0)
        ThrowLastSocketError("Cannot listen on port " + port_);
    listener_ = std::move(listener);
}

void TWSocketServer::Close() { listener_.Close(); }

void TWSocketServer::DisconnectAll() {
    for (auto& c : clients_) c->Close();
}

void TWSocketServer::HandleMessage(ui::TMessage& m) {
    switch (m.Msg) {
    case WM_LISTENER_NOTICE:
        if (listener_ && SOCKET(m.WParam) == listener_.Get()) Accept();
        break;
    case WM_CLIENT_NOTICE:
        ClientNotice(SOCKET(m.WParam), WSAGETSELECTEVENT(m.LParam), WSAGETSELECTERROR(m.LParam));
        break;
    case WM_CLIENT_CLOSED:
        Remove(reinterpret_cast<TWSocketClient*>(m.LParam));
        break;
    case WM_FREE_CLIENTS:
        FreeIdle();
        break;
    default:
        window_.Default(m);
    }
}

void TWSocketServer::Accept() {
    for (;;) {
        sockaddr_in peer{};
        int len = sizeof peer;
        TSocket s(accept(listener_.Get(), reinterpret_cast<sockaddr*>(&peer), &len));
        if (!s) return;
        if (WSAAsyncSelect(s.Get(), window_.Handle(), WM_CLIENT_NOTICE, FD_READ | FD_WRITE | FD_CLOSE) != 0)
            continue;  // a connection the server cannot watch is refused by closing it
        clients_.push_back(std::unique_ptr<TWSocketClient>(new TWSocketClient(*this, std::move(s), AddressText(peer))));
        TWSocketClient* client = clients_.back().get();
        {
            TWSocketClient::TEventScope scope(*client);
            if (OnClientConnect) OnClientConnect(this, client, 0);
            if (!banner_.empty()) client->SendStr(banner_ + "\r\n");
        }
        if (!listener_) return;  // the connect event stopped the server
    }
}

void TWSocketServer::ClientNotice(SOCKET s, int event, int error) {
    TWSocketClient* client = Find(s);
    if (!client || !client->Connected()) return;  // a notice from before the program closed it
    switch (event) {
    case FD_READ:
        client->DataArrived(error);
        break;
    case FD_WRITE:
        client->Flush();
        break;
    case FD_CLOSE:
        client->PeerClosed(error);
        break;
    }
}

TWSocketClient* TWSocketServer::Find(SOCKET s) const {
    for (const auto& c : clients_)
        if (c->socket_.Get() == s) return c.get();
    return nullptr;
}

void TWSocketServer::Remove(TWSocketClient* client) {
    auto it = std::find_if(clients_.begin(), clients_.end(), [client](const auto& c) { return c.get() == client; });
    if (it == clients_.end()) return;  // told of already
    client->socket_.Close();
    removed_.push_back(std::move(*it));
    clients_.erase(it);
    TWSocketClient::TEventScope scope(*client);
    if (OnClientDisconnect) OnClientDisconnect(this, client, client->closeError_);
}

void TWSocketServer::ClientEventEnded(TWSocketClient* client) {
    if (client->eventDepth_ > 0) return;
    const bool removed = std::any_of(removed_.begin(), removed_.end(), [client](const auto& c) { return c.get() == client; });
    if (removed) PostMessageA(window_.Handle(), WM_FREE_CLIENTS, 0, 0);
}

void TWSocketServer::FreeIdle() {
    std::erase_if(removed_, [](const auto& c) { return c->eventDepth_ == 0; });
}

}  // namespace net
