/*
 * Keeps the request connection to the input service and hands the second connection to an
 * InputServiceFeed. adopt proves admission by asking for "touchpads" and wanting a plain "ok".
 * After that, request runs one request at a time under mutex_, reading messages until an answer
 * line or a two-second deadline. A failed send, a hang-up or a timeout closes the request socket
 * and reports the loss through lost and tellLost, which queue the handler once on the Qt main
 * loop, whether it is set before or after the loss. The feed's hang-up comes back through
 * feedLost.
 */
#include "platform/linux/InputServiceClient.h"

#include "inputd/InputdProtocol.h"
#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace glidra::linux_platform {

namespace {

// The service answers from memory or one open(2); more than this and it is
// stuck, and the program must not wait on it at start or in a grab.
constexpr int kAnswerTimeoutMs = 2000;

// rfind(x, 0) == 0 is a prefix test, so "ok", "ok 3" and "error denied" end a request, while
// "okay" or a listing line does not.
bool isAnswer(const std::string& text) {
    return text == "ok" || text.rfind("ok ", 0) == 0 || text.rfind("error", 0) == 0;
}

}  // namespace

const char* InputServiceClient::defaultSocketPath() { return inputd::kDefaultSocketPath; }

std::unique_ptr<InputServiceClient> InputServiceClient::connect(const std::string& socketPath) {
    InputServiceAdmission::Connections connections;
    connections.socketPath = socketPath;
    connections.requests = InputServiceAdmission::connectTo(socketPath);
    // errno is taken before the second connect can overwrite it; adopt needs it to stay quiet on
    // ENOENT.
    connections.connectError = connections.requests < 0 ? errno : 0;
    // The feed is tried only after the request connection worked; if it fails it stays -1, and
    // openFeed connects again later because connect leaves setGroupIdStart false.
    if (connections.requests >= 0) connections.feed = InputServiceAdmission::connectTo(socketPath);
    return adopt(std::move(connections));
}

std::unique_ptr<InputServiceClient> InputServiceClient::adopt(InputServiceAdmission::Connections connections) {
    const std::string path = connections.socketPath;
    if (connections.requests < 0) {
        // Closing a feed that lacks its request connection keeps the promise that adopt takes the
        // connections either way.
        if (connections.feed >= 0) ::close(connections.feed);
        // No socket there: the service is not installed; nothing to say.
        if (connections.connectError != ENOENT) {
            qCInfo(lcInput).nospace() << "the input service at " << path.c_str()
                                      << " does not answer: " << std::strerror(connections.connectError);
        }
        return nullptr;
    }
    std::unique_ptr<InputServiceClient> client(new InputServiceClient(std::move(connections)));
    // The listing proves the service took us: one it refuses says why and
    // hangs up.
    const std::string answer = client->request("touchpads");
    // Only a bare "ok" counts. "ok <value>", an "error" line or an empty answer (gone or silent)
    // all mean refusal, and the client's destructor then closes both sockets.
    if (answer != "ok") {
        qCWarning(lcInput).nospace() << "the input service at " << path.c_str()
                                     << " did not take us: " << (answer.empty() ? "no answer" : answer.c_str())
                                     << "; the input devices are opened directly";
        return nullptr;
    }
    // Restarted here so that servedFor counts from admission, not from construction before the
    // listing round trip.
    client->admittedAt_ = std::chrono::steady_clock::now();
    qCInfo(lcInput).nospace() << "the input devices come through the input service at " << path.c_str();
    return client;
}

// connections_ is declared first, so the members after it read the moved-into copy and not the
// moved-from parameter; after a loss, connections_ still holds the old descriptor numbers, and
// only socket_ and feedSocket_ are closed.
InputServiceClient::InputServiceClient(InputServiceAdmission::Connections connections)
    : connections_(std::move(connections)),
      setGroupIdStart_(connections_.setGroupIdStart),
      socket_(connections_.requests),
      feedSocket_(connections_.feed),
      reader_(std::make_unique<inputd::MessageReader>(connections_.requests)) {}

InputServiceClient::~InputServiceClient() {
    // The reader goes before the descriptor it reads is closed.
    reader_.reset();
    if (socket_ >= 0) ::close(socket_);
    if (feedSocket_ >= 0) ::close(feedSocket_);
}

bool InputServiceClient::connected() const {
    std::lock_guard lock(mutex_);
    // request and post can set socket_ to -1 on another thread.
    return socket_ >= 0;
}

void InputServiceClient::lost(const char* why) {
    qCWarning(lcInput) << "lost the input service:" << why;
    std::lock_guard lock(lostMutex_);
    lostSeen_ = true;
    tellLost();
}

void InputServiceClient::setLostHandler(std::function<void()> handler) {
    std::lock_guard lock(lostMutex_);
    lostHandler_ = std::move(handler);
    // A loss found before any handler existed is told now.
    if (lostSeen_) tellLost();
}

// With lostMutex_ held.
void InputServiceClient::tellLost() {
    // lostTold_ makes the handler run at most once, even when both connections report a loss.
    if (lostTold_ || !lostHandler_) return;
    lostTold_ = true;
    // Not from inside the request that found it: the handler may end the
    // program.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // Queued, so the handler runs from the event loop after the finder has returned and
        // released its locks.
        QMetaObject::invokeMethod(application, lostHandler_, Qt::QueuedConnection);
    }
}

void InputServiceClient::feedLost() { lost("it hung up on the keyboards and pointers"); }

std::string InputServiceClient::request(const std::string& line, int* fd) {
    std::unique_lock lock(mutex_);
    // The caller sees -1 on every path except an answer that carries a descriptor.
    if (fd) *fd = -1;
    if (socket_ < 0) return {};
    // mutex_ is released before lost so that its logging and queuing happen unlocked; afterwards
    // socket_ is -1, so later requests return empty at once.
    const auto giveUp = [this, &lock](const char* why) {
        reader_.reset();
        ::close(socket_);
        socket_ = -1;
        lock.unlock();
        lost(why);
        return std::string();
    };
    if (!inputd::sendMessage(socket_, line)) return giveUp("it hung up");
    // One deadline covers the whole request, so lines that come before the answer do not extend
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    inputd::Message message;
    for (;;) {
        // Buffered messages are drained before polling, since an earlier fill may already hold the
        // answer.
        while (reader_->next(message)) {
            // Lines before the answer list what the request asked for; only
            // the answer's last word and descriptor matter here.
            if (isAnswer(message.text)) {
                // Only the answer's first descriptor goes to a caller that asked for one; every
                // other descriptor is closed so none leaks.
                for (std::size_t i = 0; i < message.fds.size(); ++i) {
                    if (fd && i == 0) {
                        *fd = message.fds[0];
                    } else {
                        ::close(message.fds[i]);
                    }
                }
                return message.text;
            }
            for (int extra : message.fds) ::close(extra);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // duration_cast truncates, so 0.9 ms left counts as 0 and the request gives up.
        if (left.count() <= 0) return giveUp("it did not answer in time");
        pollfd entry{socket_, POLLIN, 0};
        // An EINTR returns -1, and the loop then recomputes the time left.
        const int ready = ::poll(&entry, 1, int(left.count()));
        if (ready < 0 && errno != EINTR) return giveUp(std::strerror(errno));
        // fill returning false means the peer hung up; an error line found in what remains is
        // returned after the teardown, so adopt can log the refusal.
        if (ready > 0 && !reader_->fill()) {
            // The refusal comes before the hang-up: read what is left.
            while (reader_->next(message)) {
                for (int extra : message.fds) ::close(extra);
                if (message.text.rfind("error", 0) == 0) {
                    giveUp("it hung up");
                    return message.text;
                }
            }
            return giveUp("it hung up");
        }
    }
}

// An "ok" without a descriptor falls through: it is logged as "refused ...: ok" and gives -EACCES.
// An empty answer gives -EPIPE.
int InputServiceClient::descriptorFor(const std::string& line, const char* what) {
    int fd = -1;
    const std::string answer = request(line, &fd);
    if (answer == "ok" && fd >= 0) return fd;
    if (fd >= 0) ::close(fd);
    if (answer.empty()) return -EPIPE;
    qCWarning(lcInput).nospace() << "the input service refused " << what << ": " << answer.c_str();
    return -EACCES;
}

int InputServiceClient::openTouchpad(const QByteArray& devnode) {
    return descriptorFor("open " + devnode.toStdString(), devnode.constData());
}

// The answer is not looked at.
void InputServiceClient::closed(const QByteArray& devnode) { request("close " + devnode.toStdString()); }

bool InputServiceClient::makeVirtualDevice() {
    const std::string answer = request("uinput");
    if (answer == "ok") return true;
    // An empty answer was already reported through lost, so it is not warned about twice.
    if (!answer.empty()) qCWarning(lcInput).nospace() << "the input service made no virtual device: " << answer.c_str();
    return false;
}

bool InputServiceClient::post(const std::vector<inputd::PostedEvent>& events) {
    std::unique_lock lock(mutex_);
    if (socket_ < 0) return false;
    if (inputd::sendMessage(socket_, "post " + inputd::formatPostedEvents(events))) return true;
    // Same teardown as giveUp in request: unlock before lost.
    reader_.reset();
    ::close(socket_);
    socket_ = -1;
    lock.unlock();
    lost("it hung up");
    return false;
}

std::unique_ptr<InputServiceFeed> InputServiceClient::openFeed() {
    if (!connected()) return nullptr;
    // The exchange hands the start's feed out only once; a second call by a set-group-ID start
    // finds -1 and returns none.
    int fd = std::exchange(feedSocket_, -1);
    // Made at start where the program came with its group; a program
    // without one connects now, as it did at start.
    if (fd < 0 && !setGroupIdStart_) fd = InputServiceAdmission::connectTo(connections_.socketPath);
    if (fd < 0) {
        qCWarning(lcInput).nospace() << "cannot reach the input service again for the keyboards and pointers: "
                                     << std::strerror(errno);
        return nullptr;
    }
    // A refusal arrives as an error line and a hang-up, which the reader
    // meets like any other loss of the service.
    return std::unique_ptr<InputServiceFeed>(new InputServiceFeed(fd));
}

InputServiceFeed::InputServiceFeed(int socket)
    : socket_(socket), reader_(std::make_unique<inputd::MessageReader>(socket)) {}

InputServiceFeed::~InputServiceFeed() {
    reader_.reset();
    ::close(socket_);
}

bool InputServiceFeed::send(const std::string& line) {
    // sendMutex_ keeps lines from different threads from interleaving on the socket.
    std::lock_guard lock(sendMutex_);
    return inputd::sendMessage(socket_, line);
}

bool InputServiceFeed::read(std::vector<std::string>& lines) {
    // Lines that arrived together with the hang-up are still appended before false is returned.
    const bool open = reader_->fill();
    inputd::Message message;
    while (reader_->next(message)) {
        // The service hands no descriptor on this connection; none is kept.
        for (int fd : message.fds) ::close(fd);
        lines.push_back(std::move(message.text));
    }
    return open;
}

}  // namespace glidra::linux_platform
