#pragma once

#include "platform/AudioDevices.h"
#include "platform/sim/SimAnswers.h"

#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace glidra::sim {

// Sinks and sources in memory. Each control of each device can refuse the
// read or the write, as a server does for a device that is going or one it
// will not change; tests change values and default devices behind the
// program's back as the user would. Writes take at once; the answer that
// they did can be held, as a busy sound server keeps it, or be a refusal.
class SimAudioDevices final : public AudioDevices {
public:
    struct Control {
        std::optional<float> value = 0.0f;  // nothing: the read fails; a mute is 1 or 0
        bool writeFails = false;
    };

    struct Write {
        AudioDeviceId device = 0;
        AudioDeviceKind kind = AudioDeviceKind::sink;
        AudioControl control = AudioControl::volume;
        float value = 0;  // a mute written as 1 or 0
        friend bool operator==(const Write&, const Write&) = default;
    };

    // Adds or replaces one control of a device.
    void setControl(AudioDeviceId device, AudioDeviceKind kind, AudioControl control, Control value);
    // A device's control as it stands; it must exist.
    Control& control(AudioDeviceId device, AudioDeviceKind kind, AudioControl control);
    // Nothing makes the default-device read fail.
    void setDefaultDevice(AudioDeviceKind kind, std::optional<AudioDeviceId> device);
    // A device with controls is named "sim-source-3" (its kind and id)
    // unless given a name here; nothing: it has none.
    void setName(AudioDeviceId device, AudioDeviceKind kind, std::optional<QString> name);

    // A device with a volume and a mute, as every sink and source has.
    void addDevice(AudioDeviceId device, AudioDeviceKind kind, float volume, bool muted);

    const std::vector<Write>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }

    std::optional<AudioDeviceId> defaultDevice(AudioDeviceKind kind) override;
    std::optional<QString> deviceName(AudioDeviceId device, AudioDeviceKind kind) override;
    std::optional<float> volume(AudioDeviceId device, AudioDeviceKind kind) override;
    std::optional<bool> isMuted(AudioDeviceId device, AudioDeviceKind kind) override;
    bool setVolume(AudioDeviceId device, AudioDeviceKind kind, float volume) override;
    bool setMuted(AudioDeviceId device, AudioDeviceKind kind, bool muted) override;
    QCoro::Task<bool> writesSettled() override;

    // The server says a write did not take.
    void setSettleFails(bool fails) { settleFails_ = fails; }
    int settleCalls() const { return settleCalls_; }
    SimAnswers settling;

private:
    using Key = std::tuple<AudioDeviceId, AudioDeviceKind, AudioControl>;
    std::optional<float> read(AudioDeviceId device, AudioDeviceKind kind, AudioControl control) const;
    bool write(AudioDeviceId device, AudioDeviceKind kind, AudioControl control, float value);

    std::map<Key, Control> controls_;
    std::map<AudioDeviceKind, std::optional<AudioDeviceId>> defaults_;
    std::map<std::pair<AudioDeviceId, AudioDeviceKind>, std::optional<QString>> names_;
    std::vector<Write> writes_;
    bool settleFails_ = false;
    int settleCalls_ = 0;
};

}  // namespace glidra::sim
