#include "filetransfer.h"

#include <algorithm>
#include <cwchar>

#include "ui/forms.h"
#include "ui/sysutils.h"

namespace console {

using ui::String;

namespace FileSendProtocol {

String FormatHeader(int64_t size, const String& name) { return ui::IntToStr(size) + "|" + name; }

std::optional<THeader> ParseHeader(const String& line) {
    const size_t bar = line.find('|');
    if (bar == String::npos) return std::nullopt;
    const std::optional<int> size = ui::TryStrToInt(line.substr(0, bar));
    if (!size || *size < 0) return std::nullopt;
    return THeader{*size, line.substr(bar + 1)};
}

int64_t ChunkLength(int chunkSize, int64_t size, int64_t held) {
    return std::clamp<int64_t>(size - held, 0, chunkSize);
}

void SendHeader(net::TIdTCPConnection& c, int64_t size, const String& name) { c.WriteLn(FormatHeader(size, name)); }

// A receiver that keeps the exchange going without end would hold the sender for good: it may
// ask for each chunk once, and echo each verdict once, with a little room for a restart.
// What the sender writes is gathered until it must wait for the receiver: an echo and the
// chunk that follows it leave in one send when the receiver has asked for it already.
void SendCycles(net::TIdTCPConnection& c, ui::TStream& file, const std::function<void(int)>& onChunk) {
    const int64_t size = file.Size();
    const int chunk = c.RecvBufferSize();
    const int64_t chunks = std::max<int64_t>(1, (size + chunk - 1) / chunk);
    const int64_t maxReplies = 2 * (chunks + 1) + 1;
    c.OpenWriteBuffer();
    for (int64_t replies = 1;; ++replies) {
        if (replies > maxReplies) throw ui::Exception("The receiver does not finish the exchange");
        const String reply = ui::UpperCase(c.ReadLn());
        if (reply == kEnd) break;
        if (reply == kContinue) {
            c.WriteLn(kContinue);
            continue;
        }
        const int offset = ui::StrToInt(reply);
        if (offset < 0 || offset > size) throw ui::EConvertError("The receiver asks for offset " + reply);
        file.SetPosition(offset);
        const int n = static_cast<int>(ChunkLength(chunk, size, offset));
        c.WriteStream(file, n);
        onChunk(n);
    }
    c.CloseWriteBuffer();
}

}  // namespace FileSendProtocol

// ---------------------------------------------------------------- TSendThread

TSendThread::TSendThread(net::TIdTCPClient& client, const String& path, const String& name)
    : client_(client), path_(path), name_(name), changed_(CreateEventA(nullptr, FALSE, FALSE, nullptr), &CloseHandle),
      thread_([this] { Run(); }) {}

// An abort that comes before the connection is made does not outlast the connect: the exchange
// looks for the stop itself once connected.
TSendThread::~TSendThread() {
    stopped_ = true;
    client_.Abort();
    thread_.join();
}

void TSendThread::Run() noexcept {
    try {
        Exchange();
        outcome_ = TOutcome::Sent;
    } catch (...) {
        client_.Disconnect();
        outcome_ = TOutcome::Failed;
    }
    SetEvent(changed_.get());
}

// The file is closed whenever the exchange ends, so that the next receiver's can open it.
void TSendThread::Exchange() {
    client_.Connect();
    if (stopped_) throw ui::Exception("The exchange was stopped");
    Changed(TStep::Connected);
    {
        ui::TFileStream file(path_, ui::fmOpenRead);
        size_ = file.Size();
        FileSendProtocol::SendHeader(client_, size_, name_);
        Changed(TStep::HeaderSent);
        FileSendProtocol::SendCycles(client_, file, [this](int n) { sent_ += n; });
    }
    client_.Disconnect();
}

void TSendThread::Changed(TStep step) {
    step_ = step;
    SetEvent(changed_.get());
}

void TSendThread::WaitForChange(DWORD ms) {
    HANDLE event = changed_.get();
    MsgWaitForMultipleObjects(1, &event, FALSE, ms, QS_ALLINPUT);
    ui::Application->ProcessMessages();
}

namespace {

// Characters that no file name of the platform may hold, besides the control characters.
constexpr wchar_t kForbidden[] = L"<>:\"/\\|?*";

bool Forbidden(wchar_t ch) { return ch < 32 || std::wcschr(kForbidden, ch) || ch == 0xFFFD; }

// The platform opens a device for these names, whatever extension follows them.
bool IsDeviceName(const std::wstring& name) {
    static const wchar_t* const kDevices[] = {
        L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$",
        L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9",
        L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
    };
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& ch : stem) ch = static_cast<wchar_t>(towupper(ch));
    return std::any_of(std::begin(kDevices), std::end(kDevices), [&](const wchar_t* d) { return stem == d; });
}

constexpr UINT kReceivedMessage = WM_APP + 1;
// How long a sender that comes back waits for its broken connection to let go of the upload.
constexpr DWORD kTakeOverMs = 3000;

}  // namespace

String SafeFileName(const String& name) {
    std::wstring w = ui::ToWide(name);
    const size_t lastSeparator = w.find_last_of(L"\\/:");
    if (lastSeparator != std::wstring::npos) w.erase(0, lastSeparator + 1);
    std::erase_if(w, Forbidden);
    while (!w.empty() && (w.back() == L'.' || w.back() == L' ')) w.pop_back();
    if (w.empty()) return "";
    if (IsDeviceName(w)) w.insert(0, L"_");
    return ui::FromWide(w);
}

// Received files of the same name at the same time are told apart as "name(2).ext" ...
String NumberedName(const String& name, int n) {
    const String ext = ui::ExtractFileExt(name);
    return name.substr(0, name.size() - ext.size()) + "(" + ui::IntToStr(n) + ")" + ext;
}

String SafeNamePart(const String& text) {
    std::wstring w = ui::ToWide(text);
    std::replace_if(w.begin(), w.end(), Forbidden, L'_');
    return ui::FromWide(w);
}

// ---------------------------------------------------------------- TUploadReceiver

struct TUploadReceiver::TUpload {
    String Key;
    String SenderIP;
    String FileName;
    String StoredPath;
    int64_t ExpectedSize = 0;
    // Bytes in the file, which ends there: kept here rather than asked of the file system
    // several times a chunk.
    int64_t Held = 0;
    bool OffsetSent = false;  // the next cycle's offset left with the verdict
    std::unique_ptr<ui::TFileStream> Stream;
    net::TIdTCPConnection* Owner = nullptr;  // the connection feeding it, while there is one
};

UI_DEFINE_CLASS(TUploadReceiver, TComponent::StaticClass())

TUploadReceiver::TUploadReceiver(ui::TComponent* owner, net::TIdTCPServer* server)
    : TComponent(owner), server_(server), window_([this](ui::TMessage& m) { DeliverReceived(m); }) {
    FreeNotification(server);
}

TUploadReceiver::~TUploadReceiver() {
    if (server_) server_->SetActive(false);
}

void TUploadReceiver::Notification(ui::TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
    if (removing && component == server_) server_ = nullptr;
}

int TUploadReceiver::UnfinishedCount() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(unfinished_.size());
}

void TUploadReceiver::Execute(net::TIdTCPConnection& c) {
    const String line = c.ReadLn();
    TUploadPtr upload;
    {
        std::lock_guard guard(lock_);
        const auto it = serving_.find(&c);
        if (it != serving_.end()) upload = it->second;
    }
    // A connection without an upload has just sent a header; one with an upload, an echo.
    if (!upload) upload = Begin(c, line);
    ReceiveChunk(c, *upload);
    if (upload->Held != upload->ExpectedSize) {
        WriteVerdictAndOffset(c, *upload);
        return;
    }
    Finish(c, upload);
}

// The offset of the next cycle is known with the verdict: both leave together, with the read
// of the echo, rather than a send apart.
void TUploadReceiver::WriteVerdictAndOffset(net::TIdTCPConnection& c, TUpload& upload) {
    c.OpenWriteBuffer();
    c.WriteLn(FileSendProtocol::kContinue);
    c.WriteLn(ui::IntToStr(upload.Held));
    upload.OffsetSent = true;
}

TUploadReceiver::TUploadPtr TUploadReceiver::Begin(net::TIdTCPConnection& c, const String& header) {
    const auto h = FileSendProtocol::ParseHeader(header);
    if (!h) throw ui::Exception("Refused upload header \"" + header + "\"");
    const String name = SafeFileName(h->Name);
    if (name.empty()) throw ui::Exception("Refused upload without a usable file name");
    const String key = c.PeerIP() + "\n" + header;
    std::unique_lock lock(lock_);
    const DWORD start = GetTickCount();
    for (;;) {
        const auto it = unfinished_.find(key);
        if (it == unfinished_.end()) return Create(c, key, *h, name);
        TUpload& upload = *it->second;
        if (!upload.Owner) {
            upload.Owner = &c;
            upload.OffsetSent = false;
            serving_[&c] = it->second;
            return it->second;
        }
        // The sender came back before its broken connection was noticed: the new one takes over.
        upload.Owner->Abort();
        if (c.Aborted() || GetTickCount() - start > kTakeOverMs)
            throw ui::Exception("The upload is still held by another connection");
        lock.unlock();
        Sleep(10);
        lock.lock();
    }
}

// Called with the lock held.
TUploadReceiver::TUploadPtr TUploadReceiver::Create(net::TIdTCPConnection& c, const String& key,
                                                    const FileSendProtocol::THeader& h, const String& name) {
    auto upload = std::make_shared<TUpload>();
    upload->Key = key;
    upload->SenderIP = c.PeerIP();
    upload->FileName = name;
    upload->ExpectedSize = h.Size;
    upload->StoredPath = ReserveStoredPath(name);
    try {
        upload->Stream = std::make_unique<ui::TFileStream>(upload->StoredPath, ui::fmCreate);
    } catch (...) {
        reserved_.erase(ui::UpperCase(upload->StoredPath));
        throw;
    }
    upload->Owner = &c;
    unfinished_[key] = upload;
    serving_[&c] = upload;
    return upload;
}

// Called with the lock held.
String TUploadReceiver::ReserveStoredPath(const String& name) {
    String path = folder_ + name;
    for (int n = 2; reserved_.count(ui::UpperCase(path)); ++n) path = folder_ + NumberedName(name, n);
    reserved_.insert(ui::UpperCase(path));
    return path;
}

void TUploadReceiver::ReceiveChunk(net::TIdTCPConnection& c, TUpload& upload) {
    try {
        if (!upload.OffsetSent) c.WriteLn(ui::IntToStr(upload.Held));
        upload.OffsetSent = false;
        const int64_t n = FileSendProtocol::ChunkLength(c.RecvBufferSize(), upload.ExpectedSize, upload.Held);
        c.ReadStream(*upload.Stream, n);
        upload.Held += n;
    } catch (const std::exception&) {
        // A broken connection shows when the verdict is written; a file that could not grow is
        // short, and the sender is asked for the rest in the next cycle. The file holds what
        // came of the chunk, and goes on at its end.
        upload.Held = upload.Stream->Size();
        upload.Stream->Seek(0, FILE_END);
    }
}

void TUploadReceiver::Finish(net::TIdTCPConnection& c, const TUploadPtr& upload) {
    {
        std::lock_guard guard(lock_);
        unfinished_.erase(upload->Key);
        serving_.erase(&c);
        upload->Owner = nullptr;
    }
    upload->Stream.reset();
    TReceivedFile file;
    file.SenderIP = upload->SenderIP;
    file.FileName = upload->FileName;
    file.StoredPath = upload->StoredPath;
    file.Time = ui::FormatDateTime("hh:nn:ss", ui::Now());
    HandOver(std::move(file));
    c.WriteLn(FileSendProtocol::kEnd);
    c.CloseWriteBuffer();
}

void TUploadReceiver::Disconnected(net::TIdTCPConnection& c) {
    std::lock_guard guard(lock_);
    const auto it = serving_.find(&c);
    if (it == serving_.end()) return;
    it->second->Owner = nullptr;
    serving_.erase(it);
}

void TUploadReceiver::Released(const String& storedPath) {
    std::lock_guard guard(lock_);
    reserved_.erase(ui::UpperCase(storedPath));
}

// Connection threads never touch a window: they queue the file and post a message.
void TUploadReceiver::HandOver(TReceivedFile file) {
    {
        std::lock_guard guard(lock_);
        received_.push_back(std::move(file));
    }
    PostMessageA(window_.Handle(), kReceivedMessage, 0, 0);
}

void TUploadReceiver::DeliverReceived(ui::TMessage& m) {
    if (m.Msg != kReceivedMessage) {
        window_.Default(m);
        return;
    }
    std::deque<TReceivedFile> files;
    {
        std::lock_guard guard(lock_);
        files.swap(received_);
    }
    for (const TReceivedFile& f : files)
        if (OnReceived) OnReceived(f);
}

}  // namespace console
