/*
 * Wraps one end of a SOCK_SEQPACKET Unix socket so datagrams move without blocking, driven by two
 * Qt socket notifiers. send() queues a datagram and flush() writes as many as the socket takes,
 * with the write notifier on only while some wait; writable() resumes flushing. readable() drains
 * up to kMaximumReadsPerTurn datagrams per event-loop turn, closes any descriptors that came
 * along, refuses oversized ones and emits received() for the rest. A failed send or read, or an
 * end-of-stream read, goes through hangUp(), which closes and emits hungUp() once; close() alone
 * emits nothing.
 */
#include "channel/ChannelSocket.h"

#include "channel/ChannelMessages.h"
#include "platform/LogCategories.h"

#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace glidra::channel {

ChannelSocket::ChannelSocket(int descriptor, QObject* parent) : QObject(parent), descriptor_(descriptor) {
    // A negative descriptor leaves the object closed with no notifiers, so isOpen() and send()
    // both return false.
    if (descriptor_ < 0) return;
    ::fcntl(descriptor_, F_SETFD, ::fcntl(descriptor_, F_GETFD) | FD_CLOEXEC);
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    // One byte more than the limit shows a datagram that was too large.
    buffer_.resize(kMaximumMessageBytes + 1);
    reader_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(reader_, &QSocketNotifier::activated, this, &ChannelSocket::readable);
    writer_ = new QSocketNotifier(descriptor_, QSocketNotifier::Write, this);
    // An open socket is nearly always writable, so this notifier stays off unless the queue holds
    // data; left on, it would fire on every turn.
    writer_->setEnabled(false);
    connect(writer_, &QSocketNotifier::activated, this, &ChannelSocket::writable);
}

ChannelSocket::~ChannelSocket() { close(); }

std::pair<int, int> ChannelSocket::pair() {
    int ends[2] = {-1, -1};
    // SEQPACKET keeps message boundaries and order, so each send() on one end arrives as one
    // recvmsg() on the other.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return {-1, -1};
    return {ends[0], ends[1]};
}

bool ChannelSocket::send(const QByteArray& datagram) {
    if (descriptor_ < 0 || datagram.isEmpty() || datagram.size() > kMaximumMessageBytes) return false;
    // With kMaximumQueued at 512, the 513th message still waiting is dropped rather than letting
    // the queue grow.
    if (queue_.size() >= kMaximumQueued) {
        qCWarning(lcServices) << "the other process takes no messages: one is dropped";
        return false;
    }
    queue_.push_back(datagram);
    // Sends at once when the socket has room, so the queue only holds what the peer has not yet
    // taken.
    flush();
    return true;
}

void ChannelSocket::flush() {
    while (!queue_.empty() && descriptor_ >= 0) {
        const QByteArray& next = queue_.front();
        // MSG_NOSIGNAL makes a closed peer show up as EPIPE rather than SIGPIPE.
        const ssize_t sent =
            ::send(descriptor_, next.constData(), std::size_t(next.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        // A seqpacket send takes the whole datagram or fails, so any non-negative result means the
        // front went out complete.
        if (sent >= 0) {
            queue_.pop_front();
            continue;
        }
        if (errno == EINTR) continue;
        // The socket buffer is full: stop here and let the write notifier call flush() again.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) break;
        // EPIPE, ECONNRESET: the other end is gone.
        hangUp();
        // hangUp() has cleared the queue and deleted the notifiers.
        return;
    }
    // Example: three queued, two sent, then EAGAIN: one stays queued and the writer is enabled
    // until a later flush empties the queue.
    if (writer_) writer_->setEnabled(!queue_.empty());
}

void ChannelSocket::writable() { flush(); }

void ChannelSocket::readable() {
    // A receiver may close or delete this end.
    const QPointer<ChannelSocket> alive(this);
    // The descriptor check also ends the loop when a receiver called close().
    for (int read = 0; read < kMaximumReadsPerTurn && descriptor_ >= 0; ++read) {
        iovec part{buffer_.data(), std::size_t(buffer_.size())};
        // A small control buffer, so that descriptors someone sent are seen
        // (and closed, not kept) rather than silently cut.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // MSG_CMSG_CLOEXEC keeps received descriptors from being inherited by a child started
        // before they are closed below.
        const ssize_t length = ::recvmsg(descriptor_, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (length < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            hangUp();
            return;
        }
        // A SEQPACKET read of nothing is the end of the stream.
        if (length == 0 && !(message.msg_flags & MSG_TRUNC)) {
            hangUp();
            return;
        }
        bool carriedDescriptors = (message.msg_flags & MSG_CTRUNC) != 0;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
            carriedDescriptors = true;
            // Example: a header carrying two ints gives count 2, and both are closed.
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const auto* descriptors = reinterpret_cast<const int*>(CMSG_DATA(header));
            for (std::size_t i = 0; i < count; ++i) ::close(descriptors[i]);
        }
        // The buffer is one byte larger than the limit, so a datagram of limit+1 bytes reads as
        // length > limit, and a larger one sets MSG_TRUNC.
        if (carriedDescriptors || (message.msg_flags & MSG_TRUNC) || length > kMaximumMessageBytes) {
            qCWarning(lcServices) << "a message on the channel was refused unread: too large, or carrying descriptors";
            Q_EMIT refused();
            if (!alive) return;
            continue;
        }
        // Only the first length bytes are copied, because the buffer is reused by the next read.
        Q_EMIT received(QByteArray(buffer_.constData(), int(length)));
        if (!alive) return;
    }
}

void ChannelSocket::hangUp() {
    // Later failures find the descriptor already closed, so hungUp() is emitted once.
    if (descriptor_ < 0) return;
    close();
    Q_EMIT hungUp();
}

void ChannelSocket::close() {
    // The notifiers go before the descriptor is closed, so none is left watching a closed or
    // reused number.
    delete reader_;
    reader_ = nullptr;
    delete writer_;
    writer_ = nullptr;
    queue_.clear();
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

}  // namespace glidra::channel
