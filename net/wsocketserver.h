// The event-driven TCP server of the GUI thread: it never blocks, and tells of new
// connections, arriving data and closed connections by events that run on the thread that
// made the server, from its message loop.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "socket.h"
#include "ui/controls.h"

namespace net {

class TWSocketServer;

// One connection of the server, owned by it. It is freed after its connection closed, once
// OnClientDisconnect has run and no event of it is running any more.
class TWSocketClient : public ui::TObject {
    UI_CLASS()
public:
    // Sender, and the Winsock error of the notice (0 as a rule).
    using TDataAvailableEvent = std::function<void(TWSocketClient* sender, int error)>;

    String GetPeerAddr() const { return peerAddr_; }
    // False from the moment the connection closed or Close was called.
    bool Connected() const { return socket_ && !closing_; }
    // Everything that has arrived and not yet been received, as one text; empty when nothing has.
    String ReceiveStr();
    // Sends the bytes in order; what the network cannot take at once leaves later, from the
    // message loop. Returns the count taken: all of it, or 0 when the connection is closed.
    int SendStr(const String& text);
    // Closes the connection. The server drops the client, and tells of it, from its message
    // loop: the client stays at its index until then, so all clients can be closed by index.
    void Close();

    // Runs whenever data arrives; set it in OnClientConnect.
    TDataAvailableEvent OnDataAvailable;

private:
    friend class TWSocketServer;
    class TEventScope;
    TWSocketClient(TWSocketServer& server, TSocket socket, const String& peerAddr);
    void DataArrived(int error);
    void Flush();
    void CloseWith(int error);
    void PeerClosed(int error);

    TWSocketServer& server_;
    TSocket socket_;
    String peerAddr_;
    String unsent_;
    bool closing_ = false;
    int closeError_ = 0;
    int eventDepth_ = 0;  // events of this client running, nested ones too
};

class TWSocketServer : public ui::TComponent {
    UI_CLASS()
public:
    using TClientEvent = std::function<void(TObject* sender, TWSocketClient* client, int error)>;

    explicit TWSocketServer(ui::TComponent* owner);
    ~TWSocketServer() override;  // closes everything without events

    // The port as decimal text, as the settings hold it; the address to listen on, "0.0.0.0"
    // (all interfaces) unless set; the banner sent with CR LF to every new connection, none
    // when empty.
    String Port() const { return port_; }
    void SetPort(const String& port) { port_ = port; }
    String Addr() const { return addr_; }
    void SetAddr(const String& addr) { addr_ = addr; }
    String Banner() const { return banner_; }
    void SetBanner(const String& banner) { banner_ = banner; }

    // Throws ESocketError when the port cannot be listened on (taken, or no port number).
    void Listen();
    bool Listening() const { return static_cast<bool>(listener_); }
    // Stops listening; the connections stay.
    void Close();
    // Closes every connection, as TWSocketClient::Close does.
    void DisconnectAll();

    // Open connections, in the order they came; a closed one leaves from the message loop.
    int ClientCount() const { return static_cast<int>(clients_.size()); }
    TWSocketClient* Client(int index) const { return clients_.at(index).get(); }

    TClientEvent OnClientConnect;
    TClientEvent OnClientDisconnect;  // the error is the Winsock error of the close, 0 for an orderly one

private:
    friend class TWSocketClient;
    void HandleMessage(ui::TMessage& m);
    void Accept();
    void ClientNotice(SOCKET s, int event, int error);
    TWSocketClient* Find(SOCKET s) const;
    // Takes a closed client out of the list and tells of it; frees it once nothing of it runs.
    void Remove(TWSocketClient* client);
    void ClientEventEnded(TWSocketClient* client);
    void FreeIdle();
    void PostFree();

    ui::TUtilWindow window_;
    TSocket listener_;
    String port_ = "0";
    String addr_ = "0.0.0.0";
    String banner_ = "WELCOME";
    std::vector<std::unique_ptr<TWSocketClient>> clients_;
    std::vector<std::unique_ptr<TWSocketClient>> removed_;  // closed, freed when idle
};

}  // namespace net
