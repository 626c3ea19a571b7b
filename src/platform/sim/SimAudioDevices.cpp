/*
 * Simulates audio devices with three maps: controls keyed by device, kind and control; default
 * devices keyed by kind; and names keyed by device and kind. The public reads and writes go
 * through read() and write(). Those fail when a control is absent, and write() also fails when the
 * control is marked writeFails. Each write that succeeds is logged in order. writesSettled()
 * counts its calls and waits on the settling answers before it reports success or a refusal.
 */
#include "platform/sim/SimAudioDevices.h"

#include <algorithm>

namespace glidra::sim {

void SimAudioDevices::setControl(AudioDeviceId device, AudioDeviceKind kind, AudioControl control, Control value) {
    // Overwrites the whole control, its writeFails flag included.
    controls_[{device, kind, control}] = value;
}

SimAudioDevices::Control& SimAudioDevices::control(AudioDeviceId device, AudioDeviceKind kind, AudioControl control) {
    // map::at throws std::out_of_range when the control was never added.
    return controls_.at({device, kind, control});
}

void SimAudioDevices::setDefaultDevice(AudioDeviceKind kind, std::optional<AudioDeviceId> device) {
    defaults_[kind] = device;
}

void SimAudioDevices::addDevice(AudioDeviceId device, AudioDeviceKind kind, float volume, bool muted) {
    // Both controls start writable; the mute is stored as 1 or 0.
    setControl(device, kind, AudioControl::volume, Control{volume, false});
    setControl(device, kind, AudioControl::mute, Control{muted ? 1.0f : 0.0f, false});
}

std::optional<AudioDeviceId> SimAudioDevices::defaultDevice(AudioDeviceKind kind) {
    const auto it = defaults_.find(kind);
    // A kind never set reports device 0, not nothing; only an explicit setDefaultDevice(kind,
    // nothing) yields nothing.
    return it == defaults_.end() ? std::optional<AudioDeviceId>(0) : it->second;
}

void SimAudioDevices::setName(AudioDeviceId device, AudioDeviceKind kind, std::optional<QString> name) {
    names_[{device, kind}] = std::move(name);
}

std::optional<QString> SimAudioDevices::deviceName(AudioDeviceId device, AudioDeviceKind kind) {
    // A name set here wins even when it is nothing, so setName(d, k, nothing) hides the generated
    // name.
    if (const auto it = names_.find({device, kind}); it != names_.end()) return it->second;
    // A device counts as known when it has any control of that kind, found by a linear scan of all
    // controls.
    const bool known = std::any_of(controls_.begin(), controls_.end(), [&](const auto& entry) {
        return std::get<0>(entry.first) == device && std::get<1>(entry.first) == kind;
    });
    if (!known) return std::nullopt;
    // For example, source 3 with no set name gives "sim-source-3".
    return QStringLiteral("sim-%1-%2")
        .arg(kind == AudioDeviceKind::source ? QLatin1StringView("source") : QLatin1StringView("sink"))
        .arg(device);
}

std::optional<float> SimAudioDevices::read(AudioDeviceId device, AudioDeviceKind kind, AudioControl control) const {
    const auto it = controls_.find({device, kind, control});
    // A control whose value is nothing also reads as nothing, through the optional returned on the
    // next line.
    if (it == controls_.end()) return std::nullopt;
    return it->second.value;
}

bool SimAudioDevices::write(AudioDeviceId device, AudioDeviceKind kind, AudioControl control, float value) {
    const auto it = controls_.find({device, kind, control});
    // A control whose read fails can still be written, and the write gives it a value again.
    if (it == controls_.end() || it->second.writeFails) return false;
    it->second.value = value;
    // Only successful writes are logged.
    writes_.push_back(Write{device, kind, control, value});
    return true;
}

std::optional<float> SimAudioDevices::volume(AudioDeviceId device, AudioDeviceKind kind) {
    return read(device, kind, AudioControl::volume);
}

std::optional<bool> SimAudioDevices::isMuted(AudioDeviceId device, AudioDeviceKind kind) {
    const auto value = read(device, kind, AudioControl::mute);
    if (!value) return std::nullopt;
    // Any nonzero value reads as muted.
    return *value != 0;
}

bool SimAudioDevices::setVolume(AudioDeviceId device, AudioDeviceKind kind, float volume) {
    return write(device, kind, AudioControl::volume, volume);
}

bool SimAudioDevices::setMuted(AudioDeviceId device, AudioDeviceKind kind, bool muted) {
    return write(device, kind, AudioControl::mute, muted ? 1.0f : 0.0f);
}

QCoro::Task<bool> SimAudioDevices::writesSettled() {
    // Counted before the wait, so a call still held by settling is already counted.
    ++settleCalls_;
    co_await settling.turn();
    // The flag is read after the turn, so a test can change it while the call is held.
    co_return !settleFails_;
}

}  // namespace glidra::sim
