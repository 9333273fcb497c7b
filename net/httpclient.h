// An HTTP/1.0 client that fetches one URL into a file on the GUI thread. While it waits for the
// network it handles the program's messages, so windows, timers and a person's clicks go on;
// it reports every packet it receives.
#pragma once

#include "ui/classes.h"

namespace net {

using ui::String;

// A fetch that failed: no connection, a broken or dropped one, a bad URL, an HTTP status other
// than success, a response cut short, or a file that could not be written.
class EHttpError : public ui::Exception {
public:
    explicit EHttpError(const String& message, int statusCode = 0)
        : ui::Exception(message), statusCode_(statusCode) {}
    int StatusCode() const { return statusCode_; }  // the server's status, or 0 when none came

private:
    int statusCode_;
};

// What a request needs of an "http://host[:port]/path" URL.
struct THttpUrl {
    String Host;
    unsigned short Port = 80;
    // The request target: "/" at least, with "\" read as "/" (as URLs take it) and every byte
    // that a request line cannot carry (blanks, controls, 8-bit text) percent-encoded.
    String Target;

    static THttpUrl Parse(const String& url);  // throws EHttpError
    String HostHeader() const;                 // host, and ":port" unless it is 80
};

class THttpClient : public ui::TComponent {
    UI_CLASS()
public:
    explicit THttpClient(ui::TComponent* owner);
    ~THttpClient() override;

    // The file that Get stores the response body in.
    String Body() const { return body_; }
    void SetBody(const String& fileName) { body_ = fileName; }
    // How long Get waits for the network to do anything at all before it gives up.
    unsigned Timeout() const { return timeoutMs_; }
    void SetTimeout(unsigned ms) { timeoutMs_ = ms; }

    // Fetches the URL with an HTTP/1.0 GET and returns once the whole body is stored in Body.
    // The body is written under a temporary name beside Body and takes Body's name only when
    // complete: after a failure Body is as it was before. Throws EHttpError on any failure,
    // also when Disconnect is called or the application ends while it waits.
    void Get(const String& url);
    // True from the moment the server accepts the connection until the response has ended.
    bool Connected() const { return connected_; }
    // Drops the connection of a running Get, which then fails; otherwise does nothing.
    void Disconnect() noexcept;
    // Body bytes received so far by the running or the last Get.
    long long BytesReceived() const { return bytesReceived_; }

    // After every packet that arrives while connected, on the GUI thread.
    ui::TNotifyEvent OnPacketRecvd;

private:
    class Transfer;
    String body_;
    unsigned timeoutMs_ = 30000;
    bool connected_ = false;
    long long bytesReceived_ = 0;
    Transfer* transfer_ = nullptr;  // the running Get's state, owned by Get
};

}  // namespace net
