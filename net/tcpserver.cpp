/*
 * Runs the server: Start opens a non-blocking listener and an accepting thread that polls it in 50
 * ms slices, takes each connection, and gives it a TIdPeerThread. That thread runs OnConnect, then
 * OnExecute while connected and not aborted, then disconnects and runs OnDisconnect. The accepting
 * thread also drops peers that finished. Stop ends the accepting thread, then the listener, then
 * aborts every peer and joins them; peers_ is shared by these threads under peersLock_.
 */
#include "tcpserver.h"

#include <algorithm>

namespace net {

namespace {

// How often the accepting thread looks whether the server stops.
constexpr int kAcceptSliceMs = 50;

bool Readable(SOCKET s, int ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    // The milliseconds go into the microsecond field only: 50 ms gives {0, 50000}; a select error
    // counts as not readable.
    timeval tv{0, ms * 1000};
    return select(0, &readable, nullptr, nullptr, &tv) > 0;
}

}  // namespace

// ---------------------------------------------------------------- TIdPeerThread

TIdPeerThread::TIdPeerThread(TIdTCPServer& server, TSocket socket, const String& peerIP)
    : server_(server), connection_(std::move(socket), peerIP), thread_([this] { Run(); }) {}

TIdPeerThread::~TIdPeerThread() {
    // The abort makes a handler that waits for its peer throw at its next slice, so the join
    // returns soon.
    connection_.Abort();
    if (thread_.joinable()) thread_.join();
}

void TIdPeerThread::Run() noexcept {
    try {
        Serve();
    } catch (...) {
        // Whatever ended the handler ends this connection and nothing else.
    }
    // Disconnect comes before OnDisconnect, so the handler sees the connection closed.
    connection_.Disconnect();
    try {
        if (server_.OnDisconnect) server_.OnDisconnect(*this);
    } catch (...) {
        // The connection is over either way.
    }
    // Set last, so a finished peer's thread has nothing left to run and joins at once.
    finished_ = true;
}

void TIdPeerThread::Serve() {
    if (server_.OnConnect) server_.OnConnect(*this);
    // Without OnExecute the thread goes straight to Disconnect.
    if (!server_.OnExecute) return;
    while (connection_.Connected() && !connection_.Aborted()) server_.OnExecute(*this);
}

// ---------------------------------------------------------------- TIdTCPServer

UI_DEFINE_CLASS(TIdTCPServer, TComponent::StaticClass(),
                ui::PropInt<TIdTCPServer>("DefaultPort", &TIdTCPServer::DefaultPort, &TIdTCPServer::SetDefaultPort),
                ui::PropBool<TIdTCPServer>("Active", &TIdTCPServer::Active, &TIdTCPServer::SetActive))

TIdTCPServer::TIdTCPServer(ui::TComponent* owner) : TComponent(owner) {}

TIdTCPServer::~TIdTCPServer() { Stop(); }

void TIdTCPServer::SetActive(bool active) {
    if (active == Active()) return;
    if (active)
        Start();
    else
        Stop();
}

int TIdTCPServer::ThreadCount() const {
    std::lock_guard lock(peersLock_);
    // Peers that finished but were not yet forgotten are not counted.
    return static_cast<int>(std::count_if(peers_.begin(), peers_.end(), [](const auto& p) { return !p->Finished(); }));
}

void TIdTCPServer::Start() {
    // When this throws, the server stays inactive.
    TSocket listener = OpenListener("0.0.0.0", defaultPort_, TIdTCPConnection::kSocketBufferSize);
    // Non-blocking, so an accept after the peer gave up returns at once instead of holding the
    // loop.
    SetNonBlocking(listener.Get());
    listener_ = std::move(listener);
    // Reset before the thread starts, so a server stopped before can run again.
    stopping_ = false;
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

void TIdTCPServer::Stop() noexcept {
    // A server never started has no accepting thread, so this is a no-op, also from the
    // destructor.
    if (!acceptor_.joinable()) return;
    stopping_ = true;
    // Joined before the listener closes and the peers are taken, so no peer can be added after.
    acceptor_.join();
    listener_.Close();
    std::list<std::unique_ptr<TIdPeerThread>> peers;
    {
        std::lock_guard lock(peersLock_);
        peers.swap(peers_);
    }
    // All are told first, so that they end together rather than one after another.
    for (auto& p : peers) p->Connection().Abort();
    // Each destruction joins its thread.
    peers.clear();
}

void TIdTCPServer::AcceptLoop() noexcept {
    while (!stopping_) {
        try {
            if (Readable(listener_.Get(), kAcceptSliceMs)) AcceptOne();
            // Runs every slice, with or without a new connection.
            ForgetFinished();
        } catch (...) {
            // A connection that could not be taken on is lost; the server goes on listening.
        }
    }
}

void TIdTCPServer::AcceptOne() {
    sockaddr_in peer{};
    int len = sizeof peer;
    TSocket s(accept(listener_.Get(), reinterpret_cast<sockaddr*>(&peer), &len));
    if (!s) return;  // the peer gave up between the look and the accept
    // The peer's thread starts inside its constructor and may run before it is added to the list.
    auto thread = std::unique_ptr<TIdPeerThread>(new TIdPeerThread(*this, std::move(s), AddressText(peer)));
    std::lock_guard lock(peersLock_);
    peers_.push_back(std::move(thread));
}

void TIdTCPServer::ForgetFinished() {
    std::list<std::unique_ptr<TIdPeerThread>> finished;
    {
        std::lock_guard lock(peersLock_);
        for (auto it = peers_.begin(); it != peers_.end();) {
            auto next = std::next(it);
            // Finished peers are only moved out under the lock; they are destroyed, and their
            // threads joined, after it is released, so ThreadCount and AcceptOne are not held up
            // by the joins.
            if ((*it)->Finished()) finished.splice(finished.end(), peers_, it);
            it = next;
        }
    }
}

}  // namespace net
