#pragma once

#include "channel/ChannelMessages.h"
#include "platform/DesktopPreferences.h"
#include "platform/ScreenKeyboardSetting.h"

#include <QObject>

#include <functional>

namespace glidra::channel {

// The engine's view of the desktop's own switches that actions turn (the
// screen keyboard, the desktop icons). The desktop's settings store is read
// and written by the windows, which tell these switches at their start and
// at every change, and carry out the engine's writes. Until they have told
// them, the desktop has neither switch. A write shows here at once, before
// the windows tell it back. Main thread only.
class RemoteDesktopSettings final : public QObject, public ScreenKeyboardSetting, public DesktopPreferences {
    Q_OBJECT

public:
    using Send = std::function<bool(const EngineMessage&)>;

    explicit RemoteDesktopSettings(Send send, QObject* parent = nullptr);

    void apply(const asked::DesktopSettings& settings);

    bool exists() const override { return told_.screenKeyboard.exists; }
    bool isOn() const override { return exists() && told_.screenKeyboard.on; }
    bool switchOn() override;

    bool hasDesktopIconsSwitch() const override { return told_.desktopIcons.exists; }
    std::optional<DefaultsValue> showDesktopIcons() const override;
    void setShowDesktopIcons(const std::optional<DefaultsValue>& value) override { staged_ = value; }
    bool synchronize() override;
    bool reloadDesktop() override { return hasDesktopIconsSwitch(); }

Q_SIGNALS:
    // The windows told switches other than those known.
    void changed();

private:
    bool write(shown::DesktopSetting setting, std::optional<bool> value);

    Send send_;
    asked::DesktopSettings told_;
    std::optional<DefaultsValue> staged_;
};

// The windows' side: tells the engine the desktop's switches and carries out
// its writes on them.
class DesktopSettingsPresenter final : public QObject {
    Q_OBJECT

public:
    using Ask = std::function<bool(const WindowsMessage&)>;
    struct Switches {
        std::function<asked::DesktopSettings()> read;
        // False when the desktop's store did not take it.
        std::function<bool(const shown::WriteDesktopSetting&)> write;
    };

    // The switches are told at once.
    DesktopSettingsPresenter(Switches switches, Ask ask, QObject* parent = nullptr);

    // The switches' messages of the engine; others are not theirs.
    void present(const EngineMessage& message);
    // Whenever a switch changed.
    void tellState();

private:
    Switches switches_;
    Ask ask_;
};

}  // namespace glidra::channel
