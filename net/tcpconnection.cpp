/*
 * Implements the shared connection: reads fill an input buffer from the socket and cut lines or
 * counted bytes from it, writes go to the socket at once or gather in an optional buffer. Every
 * wait, for connect, read or write, runs through WaitFor or the blocking receive slices of Fill,
 * and checks between slices for an abort, a replaced connection (generation_) and the time-out.
 * Attach and Disconnect bump generation_ and reset the buffers, and ChooseWaiting, called once the
 * connection is up, switches the socket to blocking when no messages are to be handled.
 */
#include "tcpconnection.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "antifreeze.h"
#include "ui/forms.h"
#include "ui/sysutils.h"

namespace net {

namespace {

// With messages to handle, a wait looks at them this often; otherwise it only looks for an
// abort this often.
constexpr int kMessageSliceMs = 10;
constexpr int kQuietSliceMs = 50;

// Milliseconds left of a wait of timeoutMs that began at the tick count start; the tick count
// wraps, its differences do not.
int MsLeft(DWORD start, int timeoutMs) {
    // Unsigned subtraction survives the wrap: start 4294967290 and now 10 give spent 16; with a
    // time-out of 50 that leaves 34.
    const DWORD spent = GetTickCount() - start;
    return spent >= DWORD(timeoutMs) ? 0 : timeoutMs - int(spent);
}

}  // namespace

void TIdTCPConnection::Attach(TSocket socket, const String& peerIP) {
    // Dropping any previous socket first also bumps the generation once for it.
    Disconnect();
    SetReceiveBufferSize(socket.Get(), kSocketBufferSize);
    SetSendBufferSize(socket.Get(), kSocketBufferSize);
    // The buffer sizes are set first; from here every wait runs on select until ChooseWaiting.
    SetNonBlocking(socket.Get());
    peerIP_ = peerIP;
    socket_ = std::move(socket);
    // Waits that began on an earlier socket see a different generation and give up.
    ++generation_;
    aborted_ = false;
}

void TIdTCPConnection::ChooseWaiting() {
    if (TIdAntiFreeze::ShouldProcess()) return;
    // A blocking receive then returns WSAETIMEDOUT every 50 ms, so Fill can look for aborts
    // between slices; a send gets the whole time-out, being unsliced.
    SetReceiveTimeout(socket_.Get(), kQuietSliceMs);
    SetSendTimeout(socket_.Get(), EffectiveTimeout());
    SetBlocking(socket_.Get());
    blocking_ = true;
}

void TIdTCPConnection::SetReadTimeout(int ms) {
    readTimeout_ = ms;
    // Only the send time-out carries ReadTimeout; the receive slice stays fixed.
    if (blocking_ && socket_) SetSendTimeout(socket_.Get(), EffectiveTimeout());
}

void TIdTCPConnection::Disconnect() noexcept {
    // Bumped only when a socket was open, so repeated calls leave waits of a later connection
    // alone.
    if (socket_) ++generation_;
    socket_.Close();
    blocking_ = false;
    input_.clear();
    // Writes still gathered are dropped with the connection.
    writeBuffer_.reset();
}

void TIdTCPConnection::Fail(const String& what, int code) {
    Disconnect();
    // A code of 0 means the library's own failure, thrown without a system message.
    if (code) ThrowSocketError(what, code);
    throw ESocketError(what);
}

bool TIdTCPConnection::Ready(TWaitFor what, int sliceMs) const {
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    // Read watches readability, Write and Connect writability; Winsock reports a failed
    // non-blocking connect in the failed set, so Connect watches that too, and a ready failed set
    // also counts as ready.
    FD_SET(socket_.Get(), what == TWaitFor::Read ? &readable : &writable);
    if (what == TWaitFor::Connect) FD_SET(socket_.Get(), &failed);
    // A slice of 10 ms gives {0, 10000}; a slice of 0 makes select only poll.
    timeval tv{sliceMs / 1000, (sliceMs % 1000) * 1000};
    const int n = select(0, &readable, &writable, &failed, &tv);
    if (n == SOCKET_ERROR) ThrowLastSocketError("Waiting for the connection failed");
    return n > 0;
}

void TIdTCPConnection::CheckStillWaiting(unsigned generation) const {
    // An abort is reported before a disconnect, so an aborted wait always says so.
    if (aborted_) throw ESocketError("The connection was aborted", WSAECONNABORTED);
    if (!socket_ || generation != generation_) throw ESocketError("Disconnected", WSAENOTCONN);
}

void TIdTCPConnection::HandleMessages() {
    // Any message handled here may disconnect, reconnect or abort this connection; the next
    // CheckStillWaiting sees it.
    TIdAntiFreeze::Process();
    // The program's message loop cannot end while this wait sits inside it.
    if (ui::Application->Terminated()) throw ESocketError("The program is ending", WSAEINTR);
}

void TIdTCPConnection::WaitFor(TWaitFor what, int timeoutMs) {
    const unsigned generation = generation_;
    const DWORD start = GetTickCount();
    for (;;) {
        CheckStillWaiting(generation);
        const bool handleMessages = TIdAntiFreeze::ShouldProcess();
        // The last slice is cut to what is left of the time-out, so with 3 ms left the select
        // waits 3 ms, not 10 or 50.
        const int slice = std::min(MsLeft(start, timeoutMs), handleMessages ? kMessageSliceMs : kQuietSliceMs);
        if (Ready(what, slice)) return;
        if (handleMessages) HandleMessages();
        if (MsLeft(start, timeoutMs) == 0) {
            // A disconnect or abort in the last handled messages is reported instead of the
            // time-out.
            CheckStillWaiting(generation);
            throw ESocketError(SocketErrorMessage("The peer did not answer in time", WSAETIMEDOUT), WSAETIMEDOUT);
        }
    }
}

// Whatever was gathered leaves first. A non-blocking socket that has just sent cannot have its
// answer yet: it waits before it receives rather than after a receive that fails.
void TIdTCPConnection::Fill() {
    const bool sent = FlushGathered();
    // Flushing may have failed and disconnected, and reading needs a socket.
    if (!socket_) throw ESocketError("Not connected", WSAENOTCONN);
    if (sent && !blocking_) WaitFor(TWaitFor::Read, EffectiveTimeout());
    const unsigned generation = generation_;
    const DWORD start = GetTickCount();
    for (;;) {
        // Each pass takes whatever has come, up to the receive buffer, and returns after the first
        // bytes.
        const int n = Receive();
        if (n > 0) {
            input_.append(received_.data(), n);
            return;
        }
        if (!blocking_) {
            // Each non-blocking retry waits with the full time-out again.
            WaitFor(TWaitFor::Read, EffectiveTimeout());
            continue;
        }
        CheckStillWaiting(generation);
        // The blocking receive ends every slice; the time-out counts from the start of this Fill.
        if (MsLeft(start, EffectiveTimeout()) == 0)
            throw ESocketError(SocketErrorMessage("The peer did not answer in time", WSAETIMEDOUT), WSAETIMEDOUT);
    }
}

int TIdTCPConnection::Receive() {
    const int n = recv(socket_.Get(), received_.data(), static_cast<int>(received_.size()), 0);
    if (n > 0) return n;
    // A receive of 0 bytes is the peer's orderly close, reported with code 0.
    if (n == 0) Fail("The connection was closed by the peer", 0);
    const int code = WSAGetLastError();
    // The sign that a slice ended empty differs by mode: WSAETIMEDOUT after a blocking receive's
    // slice, WSAEWOULDBLOCK from a non-blocking one.
    const int nothingYet = blocking_ ? WSAETIMEDOUT : WSAEWOULDBLOCK;
    if (code != nothingYet) Fail("Receiving failed", code);
    return 0;
}

bool TIdTCPConnection::FlushGathered() {
    if (!writeBuffer_ || writeBuffer_->empty()) return false;
    // The buffer stays open but empty, so later writes go on gathering.
    const String gathered = std::move(*writeBuffer_);
    writeBuffer_->clear();
    SendAll(gathered.data(), gathered.size());
    return true;
}

String TIdTCPConnection::ReadLn() {
    // Only the bytes added since the last search are searched again.
    size_t searched = 0;
    for (;;) {
        const size_t lf = input_.find('\n', searched);
        // Only a CR directly before the LF is cut: "OK\r\nX" gives "OK" and leaves "X" for the
        // next read.
        if (lf != String::npos && lf <= kMaxLineLength) {
            String line = input_.substr(0, lf > 0 && input_[lf - 1] == '\r' ? lf - 1 : lf);
            input_.erase(0, lf + 1);
            return line;
        }
        // The unread bytes stay in the input buffer after this throw.
        if (input_.size() > kMaxLineLength) throw ESocketError("The line is longer than the limit of " +
                                                               ui::IntToStr(kMaxLineLength) + " bytes");
        searched = input_.size();
        Fill();
    }
}

void TIdTCPConnection::ReadStream(ui::TStream& stream, int64_t count) {
    while (count > 0) {
        // Bytes left over from earlier line reads are used before the socket is asked again; a
        // count of 0 or below reads nothing.
        if (input_.empty()) Fill();
        const size_t n = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(input_.size())));
        stream.WriteBuffer(input_.data(), static_cast<int>(n));
        input_.erase(0, n);
        count -= static_cast<int64_t>(n);
    }
}

void TIdTCPConnection::WriteLn(const String& line) { Write(line + "\r\n"); }

void TIdTCPConnection::Write(const String& data) { Write(data.data(), data.size()); }

void TIdTCPConnection::Write(const void* data, size_t size) {
    if (writeBuffer_) {
        // While gathering nothing is sent; the bytes leave on CloseWriteBuffer or before a read
        // waits.
        writeBuffer_->append(static_cast<const char*>(data), size);
        return;
    }
    SendAll(static_cast<const char*>(data), size);
}

void TIdTCPConnection::WriteStream(ui::TStream& stream, int64_t count) {
    std::vector<char> chunk(kRecvBufferSize);
    while (count > 0) {
        // A count of 70000 goes out as 32768, 32768 and 4464; when the stream runs short, the
        // earlier chunks have already been written.
        const int n = static_cast<int>(std::min<int64_t>(count, kRecvBufferSize));
        stream.ReadBuffer(chunk.data(), n);
        Write(chunk.data(), static_cast<size_t>(n));
        count -= n;
    }
}

void TIdTCPConnection::OpenWriteBuffer() {
    // Opening again keeps what was gathered; one close ends it.
    if (!writeBuffer_) writeBuffer_.emplace();
}

void TIdTCPConnection::CloseWriteBuffer() {
    if (!writeBuffer_) return;
    const String gathered = std::move(*writeBuffer_);
    // The buffer is closed before sending, so writes after a failed send go straight out.
    writeBuffer_.reset();
    SendAll(gathered.data(), gathered.size());
}

void TIdTCPConnection::SendAll(const char* data, size_t size) {
    while (size > 0) {
        if (!socket_) throw ESocketError("Not connected", WSAENOTCONN);
        // Each send is capped at INT_MAX, and a partial send moves the start on and sends the
        // rest.
        const int n = send(socket_.Get(), data, static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        const int code = WSAGetLastError();
        // A blocking send that fails, also by its send time-out, drops the connection; a
        // non-blocking one waits for room and tries again.
        if (blocking_ || code != WSAEWOULDBLOCK) Fail("Sending failed", code);
        WaitFor(TWaitFor::Write, EffectiveTimeout());
    }
}

}  // namespace net
