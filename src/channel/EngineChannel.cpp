/*
 * Joins a ChannelSocket to a table of handlers on the engine's side. show() encodes an
 * EngineMessage and queues it on the socket. Each incoming datagram is decoded into one of the
 * windows' requests and dispatched by its type to the matching handler; an unset handler is
 * skipped. Datagrams that fail to decode and those the socket refuses both go through refuse(),
 * which counts them and limits the logging.
 */
#include "channel/EngineChannel.h"

#include "channel/ChannelSocket.h"
#include "platform/LogCategories.h"

namespace glidra::channel {

namespace {

// Arguments is deduced from both the function and the values; where a handler takes a const
// reference the deductions differ, so those callers name the type explicitly.
template <typename... Arguments>
void call(const std::function<void(Arguments...)>& handler, Arguments... arguments) {
    if (handler) handler(arguments...);
}

}  // namespace

EngineChannel::EngineChannel(int descriptor, Handlers handlers, QObject* parent)
    : QObject(parent), socket_(new ChannelSocket(descriptor, this)), handlers_(std::move(handlers)) {
    // The socket is a child of this object, so these connections end when it is destroyed.
    connect(socket_, &ChannelSocket::received, this, &EngineChannel::receive);
    // Refusals by the socket share the counter with decoding failures.
    connect(socket_, &ChannelSocket::refused, this, [this] { refuse(QStringLiteral("too large, or descriptors")); });
    connect(socket_, &ChannelSocket::hungUp, this, [this] { call(handlers_.hungUp); });
}

EngineChannel::~EngineChannel() = default;

bool EngineChannel::isOpen() const { return socket_->isOpen(); }

// False when the message is too large, the queue is full or the socket is closed.
bool EngineChannel::show(const EngineMessage& message) { return socket_->send(encode(message)); }

void EngineChannel::refuse(const QString& why) {
    // The first refusals in full; after that a flood is only counted.
    constexpr int kRefusalsSaid = 8;
    // Example: refusals 1 to 8 are logged with their reason, 9 to 999 are only counted, and the
    // 1000th, 2000th and so on log the total.
    if (++refused_ <= kRefusalsSaid) {
        qCWarning(lcServices).noquote() << "a message from the windows was refused:" << why;
    } else if (refused_ % 1000 == 0) {
        qCWarning(lcServices) << refused_ << "messages from the windows were refused so far";
    }
}

void EngineChannel::receive(const QByteArray& datagram) {
    QString why;
    // The decoder fills why only when it returns no message.
    const auto message = decodeWindowsMessage(datagram, &why);
    if (!message) {
        refuse(why);
        return;
    }
    // One operator per kind of request; std::visit does not compile unless every alternative of
    // the variant has a matching operator.
    struct Dispatch {
        Handlers& h;
        void operator()(const asked::ReloadSettings&) const { call(h.reloadSettings); }
        void operator()(const asked::Pause&) const { call(h.pause); }
        void operator()(const asked::Resume&) const { call(h.resume); }
        void operator()(const asked::Reconnect&) const { call(h.reconnect); }
        // Handlers with plain parameters get only the relevant field; the others get the whole
        // message.
        void operator()(const asked::UndoEffect& m) const { call(h.undoEffect, m.effect); }
        void operator()(const asked::DismissIssue& m) const { call<const asked::DismissIssue&>(h.dismissIssue, m); }
        void operator()(const asked::SettingsActivity& m) const {
            call<const asked::SettingsActivity&>(h.settingsActivity, m);
        }
        void operator()(const asked::RecheckInputAccess&) const { call(h.recheckInputAccess); }
        void operator()(const asked::WatchPressure& m) const { call(h.watchPressure, m.on); }
        void operator()(const asked::PracticeMode& m) const { call(h.practiceMode, m.on); }
        void operator()(const asked::LearnGesture& m) const { call<const asked::LearnGesture&>(h.learnGesture, m); }
        void operator()(const asked::WindowFocus& m) const { call(h.windowFocus, m.focused); }
        void operator()(const asked::DoubleClickInterval& m) const { call(h.doubleClickInterval, m.seconds); }
        void operator()(const asked::CoverState& m) const { call<const asked::CoverState&>(h.coverState, m); }
        void operator()(const asked::Screens& m) const { call<const asked::Screens&>(h.screens, m); }
        void operator()(const asked::TryAction& m) const { call<const asked::TryAction&>(h.tryAction, m); }
        void operator()(const asked::SystemSwipesOff& m) const { call(h.systemSwipesOff, m.off); }
        void operator()(const asked::ClipboardState& m) const {
            call<const asked::ClipboardState&>(h.clipboardState, m);
        }
        void operator()(const asked::ClipboardWritten& m) const {
            call<const asked::ClipboardWritten&>(h.clipboardWritten, m);
        }
        void operator()(const asked::Opened& m) const { call<const asked::Opened&>(h.opened, m); }
        void operator()(const asked::DesktopSettings& m) const {
            call<const asked::DesktopSettings&>(h.desktopSettings, m);
        }
    };
    std::visit(Dispatch{handlers_}, *message);
}

}  // namespace glidra::channel
