/*
 * Works on the default sink through AudioDevices: each public method finds the sink with
 * defaultSink, then reads and writes its volume or mute state. A failed lookup, read or write
 * becomes nothing or MuteToggle::failed, and muteNotice turns a toggle result into the text shown
 * to the user.
 */
#include "executors/SystemVolume.h"

#include "common/Localized.h"

#include <algorithm>

namespace glidra {

std::optional<AudioDeviceId> SystemVolume::defaultSink() {
    const auto sink = devices_.defaultDevice(AudioDeviceKind::sink);
    // A device id of 0 counts the same as no default sink.
    if (!sink || *sink == 0) return std::nullopt;
    return sink;
}

std::optional<float> SystemVolume::adjustOutput(float step) {
    const auto sink = defaultSink();
    if (!sink) return std::nullopt;
    const auto volume = devices_.volume(*sink, AudioDeviceKind::sink);
    if (!volume) return std::nullopt;
    // For example, 0.95 with a step of 0.1 becomes 1.0, and 0.03 with a step of -0.05 becomes 0.
    const float next = std::clamp(*volume + step, 0.0f, 1.0f);
    if (!devices_.setVolume(*sink, AudioDeviceKind::sink, next)) return std::nullopt;
    // Turning the volume up brings the sound back; a sink that plays already
    // is not written to twice for one step.
    if (next > 0 && devices_.isMuted(*sink, AudioDeviceKind::sink) == true) {
        devices_.setMuted(*sink, AudioDeviceKind::sink, false);
    }
    return next;
}

SystemVolume::MuteToggle SystemVolume::toggleOutputMute() {
    const auto sink = defaultSink();
    if (!sink) return MuteToggle::failed;
    const auto muted = devices_.isMuted(*sink, AudioDeviceKind::sink);
    // An unreadable mute state or a failed write gives failed; otherwise the result names the new
    // state, so a sink that was muted reports unmuted.
    if (!muted || !devices_.setMuted(*sink, AudioDeviceKind::sink, !*muted)) return MuteToggle::failed;
    return *muted ? MuteToggle::unmuted : MuteToggle::muted;
}

HUDNotice SystemVolume::muteNotice(MuteToggle result) {
    switch (result) {
        case MuteToggle::muted:
            return {localized(GLIDRA_TEXT("已静音")), QStringLiteral("speaker.slash.fill"), HUDNotice::Kind::success};
        case MuteToggle::unmuted:
            return {localized(GLIDRA_TEXT("已恢复声音")), QStringLiteral("speaker.wave.2.fill"),
                    HUDNotice::Kind::success};
        case MuteToggle::failed:
            break;
    }
    // failed, and any value outside the enum, fall through to the error notice.
    return {localized(GLIDRA_TEXT("此输出设备不支持静音")), QStringLiteral("speaker.slash"), HUDNotice::Kind::error};
}

}  // namespace glidra
