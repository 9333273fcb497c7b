// The TCP server with one thread per connection. It listens on all interfaces, greets nobody,
// and runs OnExecute on the connection's own thread again and again until the connection
// closes, the handler disconnects it, or the server stops.
//
// Handlers run on worker threads: they must not touch windows or wait for the GUI thread
// (no SendMessage to its windows); what the GUI is to do they post to it.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "tcpconnection.h"

namespace net {

class TIdTCPServer;

// One accepted connection and the thread that serves it.
class TIdPeerThread {
public:
    TIdTCPConnection& Connection() { return connection_; }
    bool Finished() const { return finished_; }

    ~TIdPeerThread();  // joins the thread
    TIdPeerThread(const TIdPeerThread&) = delete;
    TIdPeerThread& operator=(const TIdPeerThread&) = delete;

private:
    friend class TIdTCPServer;
    class TServerConnection : public TIdTCPConnection {
    public:
        TServerConnection(TSocket socket, const String& peerIP) {
            Attach(std::move(socket), peerIP);
            ChooseWaiting();
        }
    };

    TIdPeerThread(TIdTCPServer& server, TSocket socket, const String& peerIP);
    void Run() noexcept;
    void Serve();

    TIdTCPServer& server_;
    TServerConnection connection_;
    std::atomic<bool> finished_ = false;
    std::thread thread_;  // last: it starts once everything above exists
};

class TIdTCPServer : public ui::TComponent {
    UI_CLASS()
public:
    using TPeerEvent = std::function<void(TIdPeerThread&)>;

    explicit TIdTCPServer(ui::TComponent* owner);
    ~TIdTCPServer() override;  // stops

    int DefaultPort() const { return defaultPort_; }
    void SetDefaultPort(int port) { defaultPort_ = port; }
    bool Active() const { return static_cast<bool>(listener_); }
    // Switching on listens on DefaultPort on all interfaces and throws ESocketError when that
    // fails. Switching off closes the listener and every connection, and returns when all
    // connection threads have ended: a handler waiting for its peer gives up within a moment.
    // Only the thread that owns the server switches it.
    void SetActive(bool active);
    // Connection threads that have not yet ended.
    int ThreadCount() const;

    // Set before switching on; all run on the connection's thread. An exception that leaves
    // a handler ends the connection. Without OnExecute a connection is closed at once.
    TPeerEvent OnConnect;
    TPeerEvent OnExecute;
    TPeerEvent OnDisconnect;  // after the connection closed; the thread ends right after it

private:
    void Start();
    void Stop() noexcept;
    void AcceptLoop() noexcept;
    void AcceptOne();
    void ForgetFinished();

    int defaultPort_ = 0;
    TSocket listener_;
    std::atomic<bool> stopping_ = false;
    std::thread acceptor_;
    mutable std::mutex peersLock_;
    std::list<std::unique_ptr<TIdPeerThread>> peers_;
};

}  // namespace net
