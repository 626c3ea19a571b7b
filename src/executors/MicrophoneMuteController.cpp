#include "executors/MicrophoneMuteController.h"

#include "common/Localized.h"
#include "platform/LogCategories.h"
#include "settings/ControlSettings.h"

namespace glidra {

namespace {
HUDNotice failure() {
    return {localized(GLIDRA_TEXT("无法切换麦克风静音")), QStringLiteral("mic.slash"), HUDNotice::Kind::error};
}

// What the program sets a control to, to silence the device.
float silentValue(AudioControl control) { return control == AudioControl::mute ? 1.0f : 0.0f; }

// A source's mute (1 or 0) or volume, as one value the hold can keep.
std::optional<float> controlValue(AudioDevices& devices, AudioDeviceId source, AudioControl control) {
    if (control == AudioControl::volume) return devices.volume(source, AudioDeviceKind::source);
    const auto muted = devices.isMuted(source, AudioDeviceKind::source);
    if (!muted) return std::nullopt;
    return *muted ? 1.0f : 0.0f;
}

bool setControlValue(AudioDevices& devices, AudioDeviceId source, AudioControl control, float value) {
    if (control == AudioControl::volume) return devices.setVolume(source, AudioDeviceKind::source, value);
    return devices.setMuted(source, AudioDeviceKind::source, value != 0);
}
}  // namespace

MicrophoneMuteController::MicrophoneMuteController(AudioDevices& devices, Scheduler& scheduler, ControlSettings* memory,
                                                   QObject* parent)
    : QObject(parent), devices_(devices), scheduler_(scheduler), memory_(memory) {
    // At start the sound system has seldom answered yet: asked again until
    // it does.
    if (memory_ && memory_->heldMicrophone() && !giveBackEarlierHold()) scheduleEarlierHold(0);
}

MicrophoneMuteController::~MicrophoneMuteController() {
    monitor_.cancel();
    earlierHold_.cancel();
}

void MicrophoneMuteController::scheduleEarlierHold(double waited) {
    if (waited >= kEarlierHoldWait) {
        qCInfo(lcActions) << "the sound system did not answer: the microphone an earlier run muted is given back at "
                             "the next start";
        return;
    }
    earlierHold_ = scheduler_.after(kMonitorInterval, this, [this, waited] {
        if (!giveBackEarlierHold()) scheduleEarlierHold(waited + kMonitorInterval);
    });
}

bool MicrophoneMuteController::giveBackEarlierHold() {
    const auto held = memory_ ? memory_->heldMicrophone() : std::nullopt;
    if (!held) return true;
    const auto device = devices_.defaultDevice(AudioDeviceKind::source);
    if (!device) return false;
    const auto name = *device != 0 ? devices_.deviceName(*device, AudioDeviceKind::source) : std::nullopt;
    const auto current = name == held->device ? controlValue(devices_, *device, held->control) : std::nullopt;
    if (name == held->device && !current) return false;
    // Another input is the default now, or the user unmuted this one: what
    // they chose since stands.
    if (name != held->device || *current != silentValue(held->control)) {
        qCInfo(lcActions).noquote() << "the microphone" << held->device << "that an earlier run muted is"
                                    << (name != held->device ? "no longer the default input" : "no longer muted")
                                    << "- left as it is";
        memory_->setHeldMicrophone(std::nullopt);
        return true;
    }
    if (!setControlValue(devices_, *device, held->control, held->previous)) return false;
    qCInfo(lcActions).noquote() << "gave back the microphone" << held->device
                                << "that an earlier run muted and did not restore";
    memory_->setHeldMicrophone(std::nullopt);
    return true;
}

std::optional<MicrophoneMuteController::InputControl> MicrophoneMuteController::silence(AudioDeviceId device,
                                                                                        AudioControl control,
                                                                                        float target) {
    const auto previous = controlValue(devices_, device, control);
    // A device that is silent already is not taken over: restoring it would
    // undo what the user set.
    if (!previous || *previous == target) return std::nullopt;
    if (!setControlValue(devices_, device, control, target)) return std::nullopt;

    AudioDevices& devices = devices_;
    InputControl silenced;
    silenced.control = control;
    silenced.previous = *previous;
    silenced.restore = [&devices, device, control, target, previous = *previous] {
        const auto current = controlValue(devices, device, control);
        if (!current) return false;
        // Somebody else changed it meanwhile: their setting stands.
        if (*current != target) return true;
        return setControlValue(devices, device, control, previous);
    };
    silenced.isApplied = [&devices, device, control, target] {
        const auto current = controlValue(devices, device, control);
        return current && *current == target;
    };
    return silenced;
}

HUDNotice MicrophoneMuteController::toggle() {
    if (isActive_) return restore();
    // What an earlier run left muted is given back before this one takes
    // the microphone: else it would count as muted by the user.
    const bool earlierSettled = giveBackEarlierHold();
    const auto device = devices_.defaultDevice(AudioDeviceKind::source);
    if (!device || *device == 0) return failure();
    auto control = silence(*device, AudioControl::mute, silentValue(AudioControl::mute));
    if (!control) control = silence(*device, AudioControl::volume, silentValue(AudioControl::volume));
    if (!control) return failure();

    // The kept hold is this run's from here: the earlier run's retry would
    // take it for its own and give back the mute just made.
    earlierHold_.cancel();
    if (!earlierSettled) {
        qCInfo(lcActions) << "the microphone an earlier run muted could not be given back before this run muted it "
                             "again; this run's restore puts back only what this run changed";
    }
    if (memory_) {
        const auto name = devices_.deviceName(*device, AudioDeviceKind::source);
        memory_->setHeldMicrophone(name ? std::optional(HeldMicrophone{*name, control->control, control->previous})
                                        : std::nullopt);
    }
    control_ = std::move(control);
    device_ = *device;
    setActive(true);
    setMuted(control_->isApplied());
    scheduleMonitor();
    return {localized(GLIDRA_TEXT("麦克风已静音")), QStringLiteral("mic.slash.fill"), HUDNotice::Kind::success};
}

HUDNotice MicrophoneMuteController::restore() {
    if (control_ && !control_->restore()) return failure();
    // Only a hold of this run's: an earlier run's waits for the sound system.
    if (control_ && memory_) memory_->setHeldMicrophone(std::nullopt);
    control_.reset();
    device_ = 0;
    monitor_.cancel();
    monitor_ = {};
    setActive(false);
    setMuted(false);
    return {localized(GLIDRA_TEXT("已恢复麦克风")), QStringLiteral("mic"), HUDNotice::Kind::success};
}

QCoro::Task<bool> MicrophoneMuteController::settled() { return devices_.writesSettled(); }

void MicrophoneMuteController::scheduleMonitor() {
    monitor_.cancel();
    monitor_ = scheduler_.after(kMonitorInterval, this, [this] {
        checkDevice();
        scheduleMonitor();
    });
}

// Only watches: a user who unmutes the microphone elsewhere sees it shown as
// live while the restore stays owed.
void MicrophoneMuteController::checkDevice() {
    if (!control_) return;
    const auto device = devices_.defaultDevice(AudioDeviceKind::source);
    setMuted(device && *device != 0 && *device == device_ && control_->isApplied());
}

void MicrophoneMuteController::setActive(bool value) {
    if (value == isActive_) return;
    isActive_ = value;
    Q_EMIT isActiveChanged();
}

void MicrophoneMuteController::setMuted(bool value) {
    if (value == isMuted_) return;
    isMuted_ = value;
    Q_EMIT isMutedChanged();
}

}  // namespace glidra
