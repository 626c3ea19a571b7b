#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

namespace glidra {

// Identifies one device among the sinks or among the sources; 0 stands for
// no device.
using AudioDeviceId = std::uint32_t;

// A sink plays sound (speakers, headphones), a source takes it in
// (microphones), as the sound server names them.
enum class AudioDeviceKind { sink, source };
// The two things the program sets on a device.
enum class AudioControl { volume, mute };

// The sound server's sinks and sources, as far as the volume, mute and
// microphone controls reach them. A device has one volume, 0...1 (its
// loudest channel; setting it keeps the balance between the channels, and
// more than full counts as full), and one mute. Every call answers at once;
// a failed query, read or write is reported, never waited out. A write may
// take effect later: what must be in force before the program goes on (its
// end) awaits writesSettled().
class AudioDevices {
public:
    virtual ~AudioDevices() = default;

    // The device the server uses by default: 0 when there is none, nothing
    // when the server cannot be asked.
    virtual std::optional<AudioDeviceId> defaultDevice(AudioDeviceKind kind) = 0;
    // The name the server keeps for the device across restarts of the
    // program and of the server, to know it again at a later start; nothing
    // when it has none or cannot be asked.
    virtual std::optional<QString> deviceName(AudioDeviceId device, AudioDeviceKind kind) = 0;
    // Nothing when the device is unknown or cannot be read.
    virtual std::optional<float> volume(AudioDeviceId device, AudioDeviceKind kind) = 0;
    virtual std::optional<bool> isMuted(AudioDeviceId device, AudioDeviceKind kind) = 0;
    // False when the write cannot be sent; the device is then as it was.
    virtual bool setVolume(AudioDeviceId device, AudioDeviceKind kind, float volume) = 0;
    virtual bool setMuted(AudioDeviceId device, AudioDeviceKind kind, bool muted) = 0;
    // Resumes once the server has answered every write sent before the
    // call: true when all of them took, false when one was refused or the
    // server went away first. With nothing outstanding it answers at once.
    virtual QCoro::Task<bool> writesSettled() = 0;
};

}  // namespace glidra
