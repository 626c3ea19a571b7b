#pragma once

#include "channel/ChannelMessages.h"

#include <QObject>

#include <functional>

namespace glidra::channel {

class ChannelSocket;

// The engine's end: it tells the windows what to show and hears their
// requests, each refused unless it is exactly one message of the set.
// Whatever arrives, a handler is called with a checked value or not at all;
// a refused message is logged (the first of a run in full, the rest
// counted). Main thread only.
class EngineChannel final : public QObject {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void()> reloadSettings;
        std::function<void()> pause;
        std::function<void()> resume;
        std::function<void()> reconnect;
        std::function<void(asked::Undo)> undoEffect;
        std::function<void(const asked::DismissIssue&)> dismissIssue;
        std::function<void(const asked::SettingsActivity&)> settingsActivity;
        std::function<void()> recheckInputAccess;
        std::function<void(bool on)> watchPressure;
        std::function<void(bool on)> practiceMode;
        std::function<void(const asked::LearnGesture&)> learnGesture;
        std::function<void(bool focused)> windowFocus;
        std::function<void(double seconds)> doubleClickInterval;
        std::function<void(const asked::CoverState&)> coverState;
        std::function<void(const asked::Screens&)> screens;
        std::function<void(const asked::TryAction&)> tryAction;
        std::function<void(const asked::ClipboardState&)> clipboardState;
        std::function<void(const asked::ClipboardWritten&)> clipboardWritten;
        std::function<void(bool off)> systemSwipesOff;
        std::function<void(const asked::Opened&)> opened;
        std::function<void(const asked::DesktopSettings&)> desktopSettings;
        // The windows closed their end (or quit): the engine's cue to end.
        std::function<void()> hungUp;
    };

    // Takes the descriptor of the engine's end.
    EngineChannel(int descriptor, Handlers handlers, QObject* parent = nullptr);
    ~EngineChannel() override;

    bool isOpen() const;
    // False when the windows are gone or take nothing more.
    bool show(const EngineMessage& message);

    // How many messages were refused so far.
    int refusedCount() const { return refused_; }

private:
    void receive(const QByteArray& datagram);
    void refuse(const QString& why);

    ChannelSocket* socket_;
    Handlers handlers_;
    int refused_ = 0;
};

}  // namespace glidra::channel
