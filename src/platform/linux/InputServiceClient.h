#pragma once

#include "inputd/PostedEvents.h"
#include "platform/linux/InputServiceAdmission.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace glidra::inputd {
class MessageReader;
}

namespace glidra::linux_platform {

class InputServiceFeed;

// The connection to glidra-inputd, the system's input service: it opens the
// touchpads and writes the synthesised input on a virtual device of its own
// for this program alone, so that no input node needs to be open to the
// user's other programs. Requests are answered in turn; each waits a bounded
// time, and a service that stops answering is given up, the program then
// opening the nodes itself. The service admits a process for the
// connections it made while it was started set-group-ID (see
// InputServiceAdmission): a lost service cannot be reached again by this
// process, which says so through the lost handler.
class InputServiceClient {
public:
    // Where the installed service listens.
    static const char* defaultSocketPath();

    // A client admitted by the service on the connections made at start, or
    // none when there is no service, it refuses this program, or it does not
    // answer. Takes the connections either way.
    static std::unique_ptr<InputServiceClient> adopt(InputServiceAdmission::Connections connections);
    // Connects now (a program of the tests' own, a start without the group).
    static std::unique_ptr<InputServiceClient> connect(const std::string& socketPath);

    ~InputServiceClient();
    InputServiceClient(const InputServiceClient&) = delete;
    InputServiceClient& operator=(const InputServiceClient&) = delete;

    // A read-only descriptor of the touchpad node, or a negative errno
    // (EACCES when the service refuses it, EPIPE when the service is gone).
    int openTouchpad(const QByteArray& devnode);
    // The node's descriptor will not be used again: the service lets go of
    // its own copy.
    void closed(const QByteArray& devnode);
    // Has the service make our virtual device; false when it cannot (it
    // refused, it is gone, it has no /dev/uinput).
    bool makeVirtualDevice();
    // Hands the service a packet of events to write on that device; nothing
    // waits for an answer. False once the service is gone.
    bool post(const std::vector<inputd::PostedEvent>& events);

    bool connected() const;
    // The connections came from a set-group-ID start: losing them means
    // starting again to be admitted again.
    bool admittedAsInstalled() const { return setGroupIdStart_; }
    const InputServiceAdmission::Connections& connections() const { return connections_; }
    // How long the service has served us.
    std::chrono::steady_clock::duration servedFor() const { return std::chrono::steady_clock::now() - admittedAt_; }

    // Called once, on the main thread, when the service went (either
    // connection); at once (queued) when it went before the handler was set,
    // which a service stopped while the program starts does.
    void setLostHandler(std::function<void()> handler);
    // The feed's reader found the service gone; any thread.
    void feedLost();

    // The second connection, for the keyboards' and pointers' summaries,
    // which come when they come and are read on the input reader's thread;
    // none when the service does not take it.
    std::unique_ptr<InputServiceFeed> openFeed();

private:
    InputServiceClient(InputServiceAdmission::Connections connections);
    // Sends a request and returns the answer's text ("ok", "ok <value>",
    // "error ...") with the descriptor it carried (-1 for none); empty text
    // when the service is gone or silent.
    std::string request(const std::string& line, int* fd = nullptr);
    int descriptorFor(const std::string& line, const char* what);
    void lost(const char* why);
    void tellLost();

    InputServiceAdmission::Connections connections_;
    const bool setGroupIdStart_;
    std::chrono::steady_clock::time_point admittedAt_ = std::chrono::steady_clock::now();
    mutable std::mutex mutex_;
    int socket_ = -1;      // guarded
    int feedSocket_ = -1;  // until the feed takes it
    std::unique_ptr<inputd::MessageReader> reader_;
    // The loss is found on the reader's thread or the main thread; the
    // handler is set on the main thread.
    std::mutex lostMutex_;
    std::function<void()> lostHandler_;  // guarded by lostMutex_
    bool lostSeen_ = false;              // guarded by lostMutex_
    bool lostTold_ = false;              // guarded by lostMutex_
};

// What the service tells of the keyboards and pointers it reads for us
// ("modifiers 2", "press tab", "button 272 1", ...), and the requests that
// steer it ("keyboards grab", ...), whose answers come in the same stream.
class InputServiceFeed {
public:
    ~InputServiceFeed();
    InputServiceFeed(const InputServiceFeed&) = delete;
    InputServiceFeed& operator=(const InputServiceFeed&) = delete;

    // For the reader's poll.
    int fd() const { return socket_; }
    // Any thread; does not wait for the answer. False once the service is gone.
    bool send(const std::string& line);
    // Appends the whole lines that have come; false once the service hung up.
    // The reader thread's alone.
    bool read(std::vector<std::string>& lines);

private:
    friend class InputServiceClient;
    explicit InputServiceFeed(int socket);

    int socket_ = -1;
    std::mutex sendMutex_;
    std::unique_ptr<inputd::MessageReader> reader_;
};

}  // namespace glidra::linux_platform
