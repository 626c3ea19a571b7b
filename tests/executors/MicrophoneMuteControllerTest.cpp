/*
 * Tests the microphone mute controller against simulated audio devices, a manual scheduler and
 * simulated user defaults. toggle silences the default input by its mute switch, or by its volume
 * when the switch cannot be taken over, and a second toggle or restore gives it back. While it
 * holds the microphone, a check on the scheduler follows the device without writing to it. When
 * ControlSettings are passed, the hold is recorded there. A later controller built on the same
 * settings gives back what a killed run left muted, and asks again while the device cannot be
 * read, up to kEarlierHoldWait.
 */
#include "executors/MicrophoneMuteController.h"
#include "platform/sim/SimAudioDevices.h"
#include "platform/sim/SimUserDefaults.h"
#include "settings/ControlSettings.h"
#include "support/NoticePrinter.h"
#include "support/SimTime.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

using Kind = HUDNotice::Kind;
using sim::SimAudioDevices;

// The simulator's name for this id is what the settings record when no name is set, as the
// "sim-source-3" expected in AMuteMadeWhileAnEarlierHoldIsOwedStays shows.
constexpr AudioDeviceId kMicrophone = 3;
constexpr auto kSource = AudioDeviceKind::source;
constexpr auto kMute = AudioControl::mute;
constexpr auto kVolume = AudioControl::volume;

// Notices are compared by value with what toggle and restore return; kFailed comes from either
// call whenever nothing could be changed or given back.
const HUDNotice kMuted = test::notice("麦克风已静音", "mic.slash.fill", Kind::success);
const HUDNotice kRestored = test::notice("已恢复麦克风", "mic", Kind::success);
const HUDNotice kFailed = test::notice("无法切换麦克风静音", "mic.slash", Kind::error);

// The default input: a microphone with a mute switch and a volume of 0.75.
void addMicrophone(SimAudioDevices& devices) {
    // Every case that later changes the default input (to 0, to unreadable or to device 9) starts
    // from this state.
    devices.setDefaultDevice(kSource, kMicrophone);
    devices.addDevice(kMicrophone, kSource, 0.75f, false);
}

// A run that mutes the microphone and is killed: nothing of it runs any
// more, and nothing restores.
void killedRunMutes(SimAudioDevices& devices, Scheduler& scheduler, ControlSettings& settings) {
    // Passing the settings is what records the hold. The controller then goes out of scope still
    // holding, and the start tests still find the mute at 1 afterwards, so only the settings carry
    // the hold to the next construction.
    MicrophoneMuteController killed(devices, scheduler, &settings);
    ASSERT_EQ(killed.toggle(), kMuted);
}

// Dereferences the optional, so it is only called while the control is readable.
float value(SimAudioDevices& devices, AudioControl control) {
    return *devices.control(kMicrophone, kSource, control).value;
}

// Members are initialised in declaration order, so time and devices exist before the controller
// that is given them. This controller has no settings, so nothing it does is durable.
struct MicrophoneMuteControllerTest : ::testing::Test {
    test::SimTime time;
    SimAudioDevices devices;
    MicrophoneMuteController microphone{devices, time.scheduler};

    // SetUp runs after the members are built, so the controller exists before the microphone is
    // added; it finds the device only when a test acts.
    void SetUp() override { addMicrophone(devices); }
    // Qualified because the member named value hides the free function inside the class, and an
    // unqualified call would not compile.
    float value(AudioControl control) { return glidra::value(devices, control); }
};

// The switch goes to 1.0 and the volume keeps 0.75; the second toggle gives it back and cancels
// the pending check.
TEST_F(MicrophoneMuteControllerTest, TheMuteSwitchSilencesAndRestoreUnmutes) {
    EXPECT_EQ(microphone.toggle(), kMuted);
    EXPECT_TRUE(microphone.isActive());
    EXPECT_TRUE(microphone.isMuted());
    EXPECT_EQ(value(kMute), 1.0f);
    EXPECT_EQ(value(kVolume), 0.75f) << "the volume is not touched";

    EXPECT_EQ(microphone.toggle(), kRestored);
    EXPECT_FALSE(microphone.isActive());
    EXPECT_FALSE(microphone.isMuted());
    EXPECT_EQ(value(kMute), 0.0f);
    // While the hold lasts, exactly one check is pending (AFailedRestoreKeepsTheHoldAndTheChecks
    // expects 1).
    EXPECT_EQ(time.scheduler.pendingCount(), 0u) << "the checks stop";
}

// A switch that is unreadable, cannot be written, or is already at 1.0 is not taken. The volume
// goes to 0 instead, and restore puts back the exact earlier value.
TEST_F(MicrophoneMuteControllerTest, TheVolumeStandsInWhenTheMuteSwitchCannotBeTakenOver) {
    struct Case {
        const char* name;
        SimAudioDevices::Control mute;
    };
    for (const Case& c : {Case{"unreadable", {std::nullopt, false}}, Case{"write fails", {0.0f, true}},
                          Case{"muted already", {1.0f, false}}}) {
        SCOPED_TRACE(c.name);
        // setControl replaces the whole mute control, its writeFails included, so each case starts
        // from its own switch.
        devices.setControl(kMicrophone, kSource, kMute, c.mute);
        // Sets the volume again on each pass so that no case depends on the one before it.
        devices.control(kMicrophone, kSource, kVolume).value = 0.75f;
        EXPECT_EQ(microphone.toggle(), kMuted);
        EXPECT_EQ(value(kVolume), 0.0f);
        EXPECT_EQ(microphone.restore(), kRestored);
        EXPECT_EQ(value(kVolume), 0.75f) << "the previous volume comes back exactly";
        // The mute switch is never written in any of these cases.
        EXPECT_EQ(devices.control(kMicrophone, kSource, kMute).value, c.mute.value);
    }
}

// Each case gives toggle nothing it can silence: the default id is 0, the default cannot be read,
// both controls are already silent, or neither can be written.
TEST_F(MicrophoneMuteControllerTest, NothingToSilenceGivesTheErrorAndChangesNothing) {
    struct Case {
        const char* name;
        void (*arrange)(SimAudioDevices&);
    };
    const Case cases[] = {
        {"no default input", [](SimAudioDevices& d) { d.setDefaultDevice(kSource, 0); }},
        {"default input unreadable", [](SimAudioDevices& d) { d.setDefaultDevice(kSource, std::nullopt); }},
        {"muted and at zero",
         [](SimAudioDevices& d) {
             d.control(kMicrophone, kSource, kMute).value = 1.0f;
             d.control(kMicrophone, kSource, kVolume).value = 0.0f;
         }},
        {"neither control can be written",
         [](SimAudioDevices& d) {
             d.control(kMicrophone, kSource, kMute).writeFails = true;
             d.control(kMicrophone, kSource, kVolume).writeFails = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh clock, device set and controller per case, because each arrange would otherwise
        // carry over into the next case.
        test::SimTime caseTime;
        SimAudioDevices caseDevices;
        addMicrophone(caseDevices);
        c.arrange(caseDevices);
        MicrophoneMuteController caseMicrophone(caseDevices, caseTime.scheduler);
        EXPECT_EQ(caseMicrophone.toggle(), kFailed);
        EXPECT_FALSE(caseMicrophone.isActive());
        // No write is recorded and no check is scheduled, so a failed toggle leaves no hold
        // behind.
        EXPECT_TRUE(caseDevices.writes().empty());
        EXPECT_EQ(caseTime.scheduler.pendingCount(), 0u);
    }
}

// The checks only read the device. isMuted follows the last check, while isActive stays true as
// long as the hold is not given back, even after the user has unmuted.
TEST_F(MicrophoneMuteControllerTest, TheChecksFollowTheDeviceWithoutWritingToIt) {
    microphone.toggle();
    devices.clearWrites();

    // The user unmutes in the system's sound settings.
    devices.control(kMicrophone, kSource, kMute).value = 0.0f;
    // The check falls half a second after the toggle: 0.4 s does not reach it, and the further 0.1
    // s does.
    time.advanceBy(0.4);
    EXPECT_TRUE(microphone.isMuted()) << "seen at the next check, not before";
    time.advanceBy(0.1);
    EXPECT_FALSE(microphone.isMuted());
    EXPECT_TRUE(microphone.isActive());

    devices.control(kMicrophone, kSource, kMute).value = 1.0f;
    time.advanceBy(0.5);
    EXPECT_TRUE(microphone.isMuted());

    // Another default input: the held device no longer counts as silent.
    devices.addDevice(9, kSource, 0.5f, false);
    // After the default moves to device 9, the next check reports not muted, although device 3 is
    // still at 1.0.
    devices.setDefaultDevice(kSource, 9);
    time.advanceBy(0.5);
    EXPECT_FALSE(microphone.isMuted());
    EXPECT_TRUE(devices.writes().empty());

    // The old device is still the one restored.
    EXPECT_EQ(microphone.restore(), kRestored);
    // restore writes 0 to device 3, the held one, not to the current default.
    EXPECT_EQ(value(kMute), 0.0f);
}

// Restore compares first: the switch is already 0, so nothing is written, yet the result is still
// kRestored.
TEST_F(MicrophoneMuteControllerTest, RestoreLeavesADeviceTheUserChangedAsItIs) {
    microphone.toggle();
    devices.control(kMicrophone, kSource, kMute).value = 0.0f;
    devices.clearWrites();
    EXPECT_EQ(microphone.restore(), kRestored);
    EXPECT_TRUE(devices.writes().empty());
}

// A failed restore keeps the hold. The controller stays active and its check stays scheduled, so
// the user can try again.
TEST_F(MicrophoneMuteControllerTest, AFailedRestoreKeepsTheHoldAndTheChecks) {
    microphone.toggle();
    devices.control(kMicrophone, kSource, kMute).writeFails = true;
    EXPECT_EQ(microphone.restore(), kFailed);
    EXPECT_TRUE(microphone.isActive());
    time.advanceBy(0.5);
    EXPECT_TRUE(microphone.isMuted());
    EXPECT_EQ(time.scheduler.pendingCount(), 1u);

    devices.control(kMicrophone, kSource, kMute).writeFails = false;
    devices.control(kMicrophone, kSource, kMute).value = std::nullopt;
    // A toggle while holding acts as restore, and with the switch unreadable it fails rather than
    // write blindly.
    EXPECT_EQ(microphone.toggle(), kFailed) << "an unreadable device cannot be restored";

    devices.control(kMicrophone, kSource, kMute).value = 1.0f;
    // Once the switch reads 1.0 again, the same toggle gives it back.
    EXPECT_EQ(microphone.toggle(), kRestored);
    EXPECT_EQ(value(kMute), 0.0f);
}

// What the program muted is in the settings the moment it is muted, and
// gone the moment it is given back: a run that is killed in between leaves
// it there for the next start.
TEST_F(MicrophoneMuteControllerTest, WhatItSilencedIsKeptUntilItIsGivenBack) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    // The hold is recorded by device name, so a start can tell a different device that now has the
    // same id (see the start test's last case).
    devices.setName(kMicrophone, kSource, QStringLiteral("alsa_input.usb-mic"));
    MicrophoneMuteController kept(devices, time.scheduler, &settings);
    ASSERT_EQ(kept.toggle(), kMuted);
    // For a mute-switch hold, the recorded value is 0.
    EXPECT_EQ(settings.heldMicrophone(), (HeldMicrophone{QStringLiteral("alsa_input.usb-mic"), AudioControl::mute, 0}));
    // restart drops what is only in memory, and a fresh ControlSettings over the same defaults
    // still finds the hold.
    defaults.restart();
    EXPECT_TRUE(ControlSettings(defaults).heldMicrophone()) << "durable";
    ASSERT_EQ(kept.toggle(), kRestored);
    EXPECT_EQ(settings.heldMicrophone(), std::nullopt);

    // Silenced by its volume: the volume it had is kept.
    devices.control(kMicrophone, kSource, kMute).writeFails = true;
    ASSERT_EQ(kept.toggle(), kMuted);
    // For a volume hold, the recorded value is the volume before silencing (0.75 here), which
    // restore puts back.
    EXPECT_EQ(settings.heldMicrophone(),
              (HeldMicrophone{QStringLiteral("alsa_input.usb-mic"), AudioControl::volume, 0.75f}));
    // A failed restore still owes it.
    devices.control(kMicrophone, kSource, kVolume).writeFails = true;
    // The record stays while the restore fails, so a later start can still give it back.
    EXPECT_EQ(kept.restore(), kFailed);
    EXPECT_TRUE(settings.heldMicrophone());
}

// The run that muted the microphone was killed: the next start gives it
// back, unless the user unmuted it since or another input is the default.
TEST(MicrophoneMuteControllerStartTest, AStartGivesBackWhatAKilledRunMuted) {
    // Each case changes the device between the killed run and the start. Only a device that is
    // still the default, still muted and still carries the same name is given back.
    struct Case {
        const char* name;
        void (*since)(SimAudioDevices&);
        bool givenBack;
        float mute;  // the microphone's mute after the start
    };
    const Case cases[] = {
        {"still muted and the default", [](SimAudioDevices&) {}, true, 0.0f},
        {"unmuted by the user", [](SimAudioDevices& d) { d.control(kMicrophone, kSource, kMute).value = 0.0f; }, false,
         0.0f},
        {"muted, but another input is the default",
         [](SimAudioDevices& d) {
             d.addDevice(9, kSource, 0.5f, false);
             d.setDefaultDevice(kSource, 9);
         },
         false, 1.0f},
        {"muted, no input at all", [](SimAudioDevices& d) { d.setDefaultDevice(kSource, 0); }, false, 1.0f},
        {"the same index, another device",
         [](SimAudioDevices& d) { d.setName(kMicrophone, kSource, QStringLiteral("another")); }, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SimTime time;
        SimAudioDevices devices;
        addMicrophone(devices);
        sim::SimUserDefaults defaults;
        {
            ControlSettings settings(defaults);
            killedRunMutes(devices, time.scheduler, settings);
        }
        c.since(devices);
        // Clears the killed run's writes so that only the start's writes are compared.
        devices.clearWrites();
        defaults.restart();
        ControlSettings settings(defaults);
        const MicrophoneMuteController started(devices, time.scheduler, &settings);
        EXPECT_EQ(*devices.control(kMicrophone, kSource, kMute).value, c.mute);
        EXPECT_EQ(*devices.control(kMicrophone, kSource, kVolume).value, 0.75f);
        std::vector<SimAudioDevices::Write> givenBack;
        // Only the first case expects a write, exactly one: the mute switch to 0.
        if (c.givenBack) givenBack.push_back({kMicrophone, kSource, kMute, 0.0f});
        EXPECT_EQ(devices.writes(), givenBack);
        // The record is cleared whether or not the start gave the microphone back.
        EXPECT_EQ(settings.heldMicrophone(), std::nullopt) << "settled either way";
        EXPECT_FALSE(started.isActive());
        EXPECT_EQ(time.scheduler.pendingCount(), 0u);
    }
}

// At start the sound system has seldom answered yet: the start asks again
// twice a second, for a minute, and leaves the rest to the next start.
TEST(MicrophoneMuteControllerStartTest, AStartWaitsForTheSoundSystemToGiveItBack) {
    test::SimTime time;
    SimAudioDevices devices;
    addMicrophone(devices);
    devices.control(kMicrophone, kSource, kMute).writeFails = true;
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    killedRunMutes(devices, time.scheduler, settings);
    ASSERT_EQ(*devices.control(kMicrophone, kSource, kVolume).value, 0.0f);

    // An unreadable default stands for a sound system that has not answered yet.
    devices.setDefaultDevice(kSource, std::nullopt);
    {
        MicrophoneMuteController late(devices, time.scheduler, &settings);
        // Ten seconds of unanswered retries still leave the start waiting. The next retry, within
        // half a second of the default coming back, restores 0.75, clears the record and stops.
        time.advanceBy(10);
        devices.setDefaultDevice(kSource, kMicrophone);
        time.advanceBy(0.5);
        EXPECT_EQ(*devices.control(kMicrophone, kSource, kVolume).value, 0.75f) << "the volume it had";
        EXPECT_EQ(settings.heldMicrophone(), std::nullopt);
        EXPECT_EQ(time.scheduler.pendingCount(), 0u);
    }

    // Mute writes still fail, so this run again silences by volume.
    killedRunMutes(devices, time.scheduler, settings);
    devices.setDefaultDevice(kSource, std::nullopt);
    MicrophoneMuteController never(devices, time.scheduler, &settings);
    // Past the wait the retries end with the record kept. Nothing pending remains, so only a later
    // start or the user's next toggle settles it.
    time.advanceBy(MicrophoneMuteController::kEarlierHoldWait + 1);
    EXPECT_EQ(time.scheduler.pendingCount(), 0u) << "no asking for ever";
    EXPECT_TRUE(settings.heldMicrophone()) << "for the next start";

    // The user mutes by the gesture before it answered: what the earlier run
    // muted is given back first, and this run holds the microphone now.
    devices.setDefaultDevice(kSource, kMicrophone);
    devices.clearWrites();
    EXPECT_EQ(never.toggle(), kMuted);
    // The earlier run's volume, 0.75, is written back first, then this run sets the volume to 0 by
    // itself, since mute writes still fail.
    EXPECT_EQ((std::vector<SimAudioDevices::Write>{{kMicrophone, kSource, kVolume, 0.75f},
                                                   {kMicrophone, kSource, kVolume, 0.0f}}),
              devices.writes());
    EXPECT_EQ(never.restore(), kRestored);
    EXPECT_EQ(*devices.control(kMicrophone, kSource, kVolume).value, 0.75f);
    EXPECT_EQ(settings.heldMicrophone(), std::nullopt);
}

// The held microphone is there but cannot be read yet (the server is still
// listing it): nothing is decided on a value not read.
TEST(MicrophoneMuteControllerStartTest, AStartWaitsForAHeldMicrophoneItCannotReadYet) {
    test::SimTime time;
    SimAudioDevices devices;
    addMicrophone(devices);
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    killedRunMutes(devices, time.scheduler, settings);
    const auto held = settings.heldMicrophone();
    // The held device is still the default, but its switch cannot be read.
    devices.control(kMicrophone, kSource, kMute).value.reset();
    devices.clearWrites();

    const MicrophoneMuteController started(devices, time.scheduler, &settings);
    // Two seconds pass with no write and the record unchanged, and one retry is still scheduled.
    time.advanceBy(2);
    EXPECT_TRUE(devices.writes().empty());
    EXPECT_EQ(settings.heldMicrophone(), held) << "still owed";
    EXPECT_EQ(time.scheduler.pendingCount(), 1u) << "asked again";

    devices.control(kMicrophone, kSource, kMute).value = 1.0f;
    // The retry after one kMonitorInterval reads 1.0 and writes the switch back to 0.
    time.advanceBy(MicrophoneMuteController::kMonitorInterval);
    EXPECT_EQ(devices.writes(), (std::vector<SimAudioDevices::Write>{{kMicrophone, kSource, kMute, 0.0f}}));
    EXPECT_EQ(settings.heldMicrophone(), std::nullopt);
}

// The earlier run's hold cannot be given back yet and the user mutes the
// microphone by the gesture: the retry that follows must not take this
// run's hold for the earlier one and unmute the microphone.
TEST(MicrophoneMuteControllerStartTest, AMuteMadeWhileAnEarlierHoldIsOwedStays) {
    test::SimTime time;
    SimAudioDevices devices;
    addMicrophone(devices);
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    // Failing mute writes make the killed run silence by volume. After that, mute writes work and
    // volume writes fail, so the start cannot give the volume back and keeps retrying.
    devices.control(kMicrophone, kSource, kMute).writeFails = true;
    killedRunMutes(devices, time.scheduler, settings);  // by its volume
    devices.control(kMicrophone, kSource, kMute).writeFails = false;
    devices.control(kMicrophone, kSource, kVolume).writeFails = true;

    MicrophoneMuteController started(devices, time.scheduler, &settings);
    ASSERT_EQ(time.scheduler.pendingCount(), 1u) << "the volume cannot be given back yet";
    // This run's toggle takes the mute switch, which now works.
    ASSERT_EQ(started.toggle(), kMuted);
    ASSERT_EQ(value(devices, kMute), 1.0f);
    time.advanceBy(5);
    // Five seconds of retries later the switch is still 1.0: the retries did not unmute this run's
    // hold.
    EXPECT_EQ(value(devices, kMute), 1.0f);
    EXPECT_TRUE(started.isMuted());
    // The settings now record only this run's hold, by the mute switch.
    EXPECT_EQ(settings.heldMicrophone(), (HeldMicrophone{QStringLiteral("sim-source-3"), AudioControl::mute, 0}));

    EXPECT_EQ(started.restore(), kRestored);
    EXPECT_EQ(value(devices, kMute), 0.0f);
    EXPECT_EQ(settings.heldMicrophone(), std::nullopt);
}

// With no hold, restore reports success and writes nothing.
TEST_F(MicrophoneMuteControllerTest, RestoringWhenIdleTouchesNothing) {
    EXPECT_EQ(microphone.restore(), kRestored);
    EXPECT_TRUE(devices.writes().empty());
}

}  // namespace
}  // namespace glidra
