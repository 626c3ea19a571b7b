/*
 * Wraps the channel socket on the given descriptor for the windows' side. Each datagram is decoded
 * into an engine message and handed to `shown`, and a hang-up reaches `hungUp`. ask() encodes a
 * message and sends it.
 */
#include "channel/WindowsChannel.h"

#include "channel/ChannelSocket.h"
#include "platform/LogCategories.h"

namespace glidra::channel {

WindowsChannel::WindowsChannel(int descriptor, std::function<void(const EngineMessage&)> shown,
                               std::function<void()> hungUp, QObject* parent)
    : QObject(parent),
      socket_(new ChannelSocket(descriptor, this)),
      shown_(std::move(shown)),
      hungUp_(std::move(hungUp)) {
    connect(socket_, &ChannelSocket::received, this, [this](const QByteArray& datagram) {
        QString why;
        const auto message = decodeEngineMessage(datagram, &why);
        // A datagram that fails to decode is logged with the reason and skipped; the next one is
        // still read.
        if (!message) {
            qCWarning(lcServices).noquote() << "a message from the engine was dropped:" << why;
            return;
        }
        if (shown_) shown_(*message);
    });
    connect(socket_, &ChannelSocket::hungUp, this, [this] {
        if (hungUp_) hungUp_();
    });
}

WindowsChannel::~WindowsChannel() = default;

bool WindowsChannel::isOpen() const { return socket_->isOpen(); }

bool WindowsChannel::ask(const WindowsMessage& message) { return socket_->send(encode(message)); }

}  // namespace glidra::channel
