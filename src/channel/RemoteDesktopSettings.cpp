/*
 * Mirrors the desktop's screen-keyboard and desktop-icons switches for the engine, and applies the
 * engine's writes on the windows' side. RemoteDesktopSettings keeps the settings last told,
 * changes them at once on a sent write, and holds a desktop-icons value staged until synchronize
 * sends it. DesktopSettingsPresenter reads and writes the store through its Switches and tells the
 * state back after each write.
 */
#include "channel/RemoteDesktopSettings.h"

#include "platform/LogCategories.h"

namespace glidra::channel {

RemoteDesktopSettings::RemoteDesktopSettings(Send send, QObject* parent) : QObject(parent), send_(std::move(send)) {}

void RemoteDesktopSettings::apply(const asked::DesktopSettings& settings) {
    // An identical report emits nothing, so changed() fires only for a real difference.
    if (settings == told_) return;
    told_ = settings;
    Q_EMIT changed();
}

bool RemoteDesktopSettings::write(shown::DesktopSetting setting, std::optional<bool> value) {
    asked::DesktopSwitch& known =
        setting == shown::DesktopSetting::screenKeyboard ? told_.screenKeyboard : told_.desktopIcons;
    // A switch the administrator locked is not written.
    if (!known.exists || !known.writable) return false;
    if (!send_(shown::WriteDesktopSetting{setting, value})) return false;
    // An empty value is still sent but leaves the known state as told until the windows report
    // again.
    if (value) known.on = *value;
    return true;
}

bool RemoteDesktopSettings::switchOn() { return write(shown::DesktopSetting::screenKeyboard, true); }

std::optional<DefaultsValue> RemoteDesktopSettings::showDesktopIcons() const {
    if (!hasDesktopIconsSwitch()) return std::nullopt;
    return DefaultsValue(told_.desktopIcons.on);
}

bool RemoteDesktopSettings::synchronize() {
    // A staged value that is not a bool fails without sending; with nothing staged, an empty value
    // is sent.
    if (staged_ && !std::holds_alternative<bool>(*staged_)) return false;
    return write(shown::DesktopSetting::desktopIcons,
                 staged_ ? std::optional<bool>(std::get<bool>(*staged_)) : std::nullopt);
}

DesktopSettingsPresenter::DesktopSettingsPresenter(Switches switches, Ask ask, QObject* parent)
    : QObject(parent), switches_(std::move(switches)), ask_(std::move(ask)) {
    tellState();
}

void DesktopSettingsPresenter::tellState() { ask_(switches_.read()); }

void DesktopSettingsPresenter::present(const EngineMessage& message) {
    const auto* write = std::get_if<shown::WriteDesktopSetting>(&message);
    if (!write) return;
    if (!switches_.write(*write)) qCWarning(lcActions) << "the desktop's settings did not take the engine's write";
    // The engine showed its write at once: what the store holds now is told
    // whether or not it took it.
    tellState();
}

}  // namespace glidra::channel
