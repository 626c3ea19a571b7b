#pragma once

#include <QByteArray>
#include <QObject>

#include <deque>
#include <utility>

class QSocketNotifier;

namespace glidra::channel {

// One end of the engine's channel to its windows: a SOCK_SEQPACKET socket, so
// a message is one datagram that arrives whole or not at all, in order. It
// never blocks: what the peer has not yet taken waits in a bounded queue, and
// beyond that is dropped with a warning (the engine must not stall on its
// windows). A datagram larger than the limit, or one that carries
// descriptors, is refused unread; descriptors never pass either way. Main
// thread only.
class ChannelSocket final : public QObject {
    Q_OBJECT

public:
    // Takes the descriptor; it is made non-blocking and close-on-exec.
    explicit ChannelSocket(int descriptor, QObject* parent = nullptr);
    ~ChannelSocket() override;
    ChannelSocket(const ChannelSocket&) = delete;
    ChannelSocket& operator=(const ChannelSocket&) = delete;

    // A connected pair (close-on-exec both); {-1, -1} when the system refuses.
    static std::pair<int, int> pair();

    bool isOpen() const { return descriptor_ >= 0; }
    // Queues the datagram; false when it is too large, the queue is full or
    // the channel is closed.
    bool send(const QByteArray& datagram);
    // Closes at once; hungUp() is not said for a close of our own.
    void close();

    // Messages waiting to be sent, at most this many.
    static constexpr std::size_t kMaximumQueued = 512;
    // Datagrams read in one turn of the event loop, so a flood cannot starve
    // the rest of the program.
    static constexpr int kMaximumReadsPerTurn = 64;

Q_SIGNALS:
    void received(const QByteArray& datagram);
    // A datagram was refused unread (too large, or carrying descriptors).
    void refused();
    // The other end closed: said once.
    void hungUp();

private:
    void readable();
    void writable();
    void flush();
    void hangUp();

    int descriptor_ = -1;
    QSocketNotifier* reader_ = nullptr;
    QSocketNotifier* writer_ = nullptr;
    std::deque<QByteArray> queue_;
    QByteArray buffer_;
};

}  // namespace glidra::channel
