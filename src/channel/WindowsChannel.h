#pragma once

#include "channel/ChannelMessages.h"

#include <QObject>

#include <functional>

namespace glidra::channel {

class ChannelSocket;

// The windows' end: it asks the engine and hears what to show. The engine
// is trusted no more than it must be: a malformed message is dropped with a
// warning. Main thread only.
class WindowsChannel final : public QObject {
    Q_OBJECT

public:
    // Each shown message reaches `shown`; `hungUp` once the engine is gone.
    WindowsChannel(int descriptor, std::function<void(const EngineMessage&)> shown, std::function<void()> hungUp,
                   QObject* parent = nullptr);
    ~WindowsChannel() override;

    bool isOpen() const;
    // False when the engine is gone or takes nothing more.
    bool ask(const WindowsMessage& message);

private:
    ChannelSocket* socket_;
    std::function<void(const EngineMessage&)> shown_;
    std::function<void()> hungUp_;
};

}  // namespace glidra::channel
