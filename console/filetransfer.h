// FileSendProtocol, the one exchange by which a whole file travels from a sender to a
// receiver, and the console's receiver of the students' uploads.
//
// The sender writes a header "<size>|<name>"; then, once per cycle, the receiver writes the
// length it holds, the sender writes the next chunk from there, and the receiver answers
// "CONTINUE" (the sender echoes it to open the next cycle) or, with the whole file, "END".
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "net/tcpclient.h"
#include "net/tcpserver.h"
#include "ui/classes.h"
#include "ui/controls.h"

namespace console {

namespace FileSendProtocol {

constexpr int kUploadPort = 9925;   // students to the console
constexpr int kStudentPort = 9926;  // the console to each student
constexpr char kContinue[] = "CONTINUE";
constexpr char kEnd[] = "END";
// The receiver reads the size as a signed 32-bit number.
constexpr int64_t kMaxFileSize = 2147483647;

struct THeader {
    int64_t Size;
    ui::String Name;  // as it came: everything after the first "|"
};

ui::String FormatHeader(int64_t size, const ui::String& name);
// The header of the line, or nothing when it has no "|" or its size is no whole number within
// 0..kMaxFileSize.
std::optional<THeader> ParseHeader(const ui::String& line);
// Bytes of the next chunk when the receiver holds `held` bytes of `size`.
int64_t ChunkLength(int chunkSize, int64_t size, int64_t held);

// The sender's half, over a connection that is up: the header, then the cycles until "END".
// onChunk(n) follows every chunk of n bytes that left. Throws when the receiver answers
// something that is no step of the exchange, asks for more cycles than the file has chunks,
// or the connection fails.
void SendHeader(net::TIdTCPConnection& c, int64_t size, const ui::String& name);
void SendCycles(net::TIdTCPConnection& c, ui::TStream& file, const std::function<void(int)>& onChunk);

}  // namespace FileSendProtocol

// The sender's exchange with one receiver, on a thread of its own: there the client's calls
// block in the socket, which moves a file several times faster under Wine than waits that
// handle messages between slices. The GUI thread only waits for it, handling its messages,
// and shows how far it got. The client is the thread's alone until it ends, but for Abort.
class TSendThread {
public:
    enum class TStep { Connecting, Connected, HeaderSent };
    enum class TOutcome { Running, Sent, Failed };

    // Connects the client to its host and port and sends the file under the name.
    TSendThread(net::TIdTCPClient& client, const ui::String& path, const ui::String& name);
    // Aborts an exchange that still runs, and waits for its thread.
    ~TSendThread();
    TSendThread(const TSendThread&) = delete;
    TSendThread& operator=(const TSendThread&) = delete;

    // Handles the calling thread's messages until the exchange moves to another step or ends,
    // or at most ms milliseconds.
    void WaitForChange(DWORD ms);
    TStep Step() const { return step_; }
    TOutcome Outcome() const { return outcome_; }
    int64_t Size() const { return size_; }
    int64_t SentBytes() const { return sent_; }

private:
    void Run() noexcept;
    void Exchange();
    void Changed(TStep step);

    net::TIdTCPClient& client_;
    const ui::String path_, name_;
    std::atomic<TStep> step_ = TStep::Connecting;
    std::atomic<TOutcome> outcome_ = TOutcome::Running;
    std::atomic<int64_t> size_ = 0, sent_ = 0;
    std::atomic<bool> stopped_ = false;
    std::unique_ptr<void, decltype(&CloseHandle)> changed_;  // an event set at every change
    std::thread thread_;  // last: it starts once everything above exists
};

// The name as a bare file name that stays inside the folder it is put in: folder parts, a
// drive, "." and "..", characters no file name may hold and the trailing dots and blanks that
// the platform drops all go; a reserved device name (CON, NUL, COM1 ...) gets a leading "_".
// Empty when nothing usable is left.
ui::String SafeFileName(const ui::String& name);
// Any text as part of a file name: characters no file name may hold become "_".
ui::String SafeNamePart(const ui::String& text);
// The name told apart as the n-th of its kind: "name(n).ext".
ui::String NumberedName(const ui::String& name, int n);

// An upload that has all its bytes, handed to the GUI thread.
struct TReceivedFile {
    ui::String SenderIP;
    ui::String FileName;    // the bare name the sender gave, made safe
    ui::String StoredPath;  // where its bytes are: the folder and FileName, or a variant of it
    ui::String Time;        // local time of completion, "hh:nn:ss"
    ui::String SenderName;  // filled in on the GUI thread, from the seat tables
    DWORD RenameDue = 0;    // tick count at which it takes its final name
};

// Receives uploads into one folder. Every upload has its own state and file, keyed by the
// sender's address and header, so that students uploading at the same time never share a file
// and a sender that reconnects with the same header resumes where its upload broke off.
// Execute and Disconnected run on the connections' threads; everything else, and OnReceived,
// on the GUI thread that made the receiver.
class TUploadReceiver : public ui::TComponent {
    UI_CLASS()
public:
    using TReceivedEvent = std::function<void(const TReceivedFile&)>;

    TUploadReceiver(ui::TComponent* owner, net::TIdTCPServer* server);
    // Switches the server off first, so that no connection thread outlives the receiver: made
    // after the server by the same owner, the receiver goes before it.
    ~TUploadReceiver() override;

    // Where uploads go, ending in "\"; set before the server is switched on.
    ui::String Folder() const { return folder_; }
    void SetFolder(const ui::String& folder) { folder_ = folder; }

    // One cycle of the connection. A header that is refused, or whose file cannot be made,
    // throws, which ends the connection and leaves nothing behind.
    void Execute(net::TIdTCPConnection& c);
    // The connection ended; an unfinished upload waits for its sender to come back.
    void Disconnected(net::TIdTCPConnection& c);
    // The received file has its final name: its stored name may be taken again.
    void Released(const ui::String& storedPath);
    int UnfinishedCount() const;

    TReceivedEvent OnReceived;
    // Received files waiting for their final names; the GUI thread's alone.
    std::deque<TReceivedFile> AwaitingRename;

protected:
    void Notification(ui::TComponent* component, bool removing) override;

private:
    struct TUpload;
    using TUploadPtr = std::shared_ptr<TUpload>;

    TUploadPtr Begin(net::TIdTCPConnection& c, const ui::String& header);
    TUploadPtr Create(net::TIdTCPConnection& c, const ui::String& key, const FileSendProtocol::THeader& h,
                      const ui::String& name);
    ui::String ReserveStoredPath(const ui::String& name);
    void ReceiveChunk(net::TIdTCPConnection& c, TUpload& upload);
    void WriteVerdictAndOffset(net::TIdTCPConnection& c, TUpload& upload);
    void Finish(net::TIdTCPConnection& c, const TUploadPtr& upload);
    void HandOver(TReceivedFile file);
    void DeliverReceived(ui::TMessage& m);

    net::TIdTCPServer* server_;
    ui::String folder_;
    mutable std::mutex lock_;
    std::map<ui::String, TUploadPtr> unfinished_;           // by sender address and header
    std::map<net::TIdTCPConnection*, TUploadPtr> serving_;  // the upload each connection feeds
    std::set<ui::String> reserved_;  // stored paths in use, upper case: unfinished or not yet renamed
    std::deque<TReceivedFile> received_;  // on their way to the GUI thread
    ui::TUtilWindow window_;
};

}  // namespace console
