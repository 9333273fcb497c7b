// One TCP connection with blocking line and counted-stream transfers, shared by the blocking
// client and by the connections of the thread-per-connection server.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "socket.h"

namespace net {

// The connection is used by one thread at a time; only Abort may be called from any thread.
//
// Every call that waits for the peer waits in short slices. Between slices it gives up when
// the connection was aborted or disconnected meanwhile, and, on the GUI thread with an active
// TIdAntiFreeze, handles the program's messages (and gives up when they end the program).
// A wait that outlasts ReadTimeout throws.
//
// Where no messages are to be handled, the socket blocks, and a receive slice is a receive
// that gives up after the slice: under Wine one blocking call costs a fraction of a call that
// fails, a wait and the call again, and a transfer makes thousands of them. A blocking send
// is not sliced: one that fails midway leaves no telling how much went, and a send waits only
// while the peer holds a whole buffer of the system's unread.
class TIdTCPConnection {
public:
    // Both ends of a file transfer take their chunk size from this: it must be the same on
    // both, and it is the receive buffer size of every socket made here.
    static constexpr int kRecvBufferSize = 32768;
    // A line longer than this is no line of any protocol spoken here.
    static constexpr size_t kMaxLineLength = 65536;
    // What a ReadTimeout of 0 stands for: there is no wait without end.
    static constexpr int kDefaultReadTimeout = 60000;
    // The system's buffers of every socket made here: a whole chunk with the lines around it
    // fits in them, so that it leaves in one send and arrives for one receive.
    static constexpr int kSocketBufferSize = 1 << 18;

    TIdTCPConnection() = default;
    virtual ~TIdTCPConnection() = default;
    TIdTCPConnection(const TIdTCPConnection&) = delete;
    TIdTCPConnection& operator=(const TIdTCPConnection&) = delete;

    bool Connected() const { return static_cast<bool>(socket_); }
    // Closes the connection; bytes received and not yet read are dropped. Safe to call when
    // not connected, and from a message handler while a call of this connection waits (that
    // call then throws).
    void Disconnect() noexcept;
    // Makes any wait of this connection throw at its next slice; callable from any thread.
    void Abort() noexcept { aborted_ = true; }
    bool Aborted() const { return aborted_; }

    // The peer's address, dotted; it stays readable after the connection closed.
    String PeerIP() const { return peerIP_; }
    int RecvBufferSize() const { return kRecvBufferSize; }
    // Milliseconds each wait for the peer may last, for reading and for writing alike;
    // 0 means kDefaultReadTimeout.
    int ReadTimeout() const { return readTimeout_; }
    void SetReadTimeout(int ms);

    // One line up to LF, without the LF and a CR before it. Throws ESocketError on a time-out,
    // a line longer than kMaxLineLength, and a connection that closed or failed (which then
    // counts as disconnected).
    String ReadLn();
    // Appends exactly count bytes at the stream's position as they arrive: when the
    // connection fails midway, the stream holds the bytes that came.
    void ReadStream(ui::TStream& stream, int64_t count);

    void WriteLn(const String& line);  // the line and CR LF
    void Write(const String& data);
    void Write(const void* data, size_t size);
    // Sends count bytes from the stream's position; throws ui::EReadError when it has fewer.
    void WriteStream(ui::TStream& stream, int64_t count);
    // Writes between these are gathered and leave together, in one send, when it is closed,
    // or before a read that has to wait for the peer: the peer cannot answer what it was not
    // sent.
    void OpenWriteBuffer();
    void CloseWriteBuffer();

protected:
    // Takes over a socket connected, or connecting, to the peer; it becomes non-blocking.
    void Attach(TSocket socket, const String& peerIP);
    // The connection is up: unless the calling thread's waits handle messages, from here on
    // the socket blocks.
    void ChooseWaiting();
    enum class TWaitFor { Read, Write, Connect };
    // Waits until the socket is ready for the operation; throws ESocketError on a time-out,
    // an abort or a disconnect meanwhile.
    void WaitFor(TWaitFor what, int timeoutMs);
    SOCKET Handle() const { return socket_.Get(); }

private:
    int EffectiveTimeout() const { return readTimeout_ > 0 ? readTimeout_ : kDefaultReadTimeout; }
    bool Ready(TWaitFor what, int sliceMs) const;
    // Receives into the buffer: at least one byte, or nothing when a slice of a blocking
    // socket ends first.
    int Receive();
    void CheckStillWaiting(unsigned generation) const;
    void HandleMessages();
    // Receives what has come, at least one byte, into the input buffer.
    void Fill();
    bool FlushGathered();
    void SendAll(const char* data, size_t size);
    [[noreturn]] void Fail(const String& what, int code);

    TSocket socket_;
    bool blocking_ = false;
    std::vector<char> received_ = std::vector<char>(kSocketBufferSize);
    String input_;  // received, not yet read
    std::optional<String> writeBuffer_;
    String peerIP_;
    int readTimeout_ = 0;
    // Counts connects and disconnects, so that a wait can tell that its connection was
    // replaced by a message handler while it handled messages.
    unsigned generation_ = 0;
    std::atomic<bool> aborted_ = false;
};

}  // namespace net
