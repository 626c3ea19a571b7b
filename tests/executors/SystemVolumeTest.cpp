/*
 * Checks SystemVolume against simulated audio devices. Each adjustOutput reads the default sink's
 * volume, clamps the sum into 0 to 1, writes it once and returns the new level, or returns nothing
 * when any link in that chain is missing. Raising from zero also clears the mute, while lowering
 * leaves it set. toggleOutputMute reads and flips the mute with one write, and muteNotice maps
 * each of its three outcomes to a HUD notice. The simulator records every write, so the tests can
 * count exactly what reached the device.
 */
#include "executors/SystemVolume.h"
#include "platform/sim/SimAudioDevices.h"
#include "support/NoticePrinter.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

using sim::SimAudioDevices;
using Write = SimAudioDevices::Write;

// Any id works here as long as it differs from 0, which the cases use for no sink, and 99, which
// they use for an unlisted one.
constexpr AudioDeviceId kSpeaker = 7;
constexpr auto kSink = AudioDeviceKind::sink;
constexpr auto kVolume = AudioControl::volume;
constexpr auto kMute = AudioControl::mute;

struct SystemVolumeTest : ::testing::Test {
    SimAudioDevices devices;
    SystemVolume volume{devices};

    // Only the default is set here; each test adds the device itself with its own starting volume
    // and mute.
    void SetUp() override { devices.setDefaultDevice(kSink, kSpeaker); }
    SimAudioDevices::Control& control(AudioControl which) { return devices.control(kSpeaker, kSink, which); }
    // Dereferences the optional unchecked, so call it only while the control's value is set.
    float level(AudioControl which) { return *control(which).value; }
};

// A slide sends a step per frame: a sink that plays already gets its
// volume and nothing else.
TEST_F(SystemVolumeTest, EachStepIsOneVolumeWriteClampedToTheRange) {
    devices.addDevice(kSpeaker, kSink, 0.5f, false);
    EXPECT_EQ(volume.adjustOutput(0.25f), 0.75f);
    EXPECT_EQ(volume.adjustOutput(0.5f), 1.0f);
    // The level is 1.0 after the step before, so 1.0 - 3.0 = -2.0 clamps to 0.0.
    EXPECT_EQ(volume.adjustOutput(-3.0f), 0.0f);
    EXPECT_EQ(devices.writes(), (std::vector<Write>{{kSpeaker, kSink, kVolume, 0.75f},
                                                    {kSpeaker, kSink, kVolume, 1.0f},
                                                    {kSpeaker, kSink, kVolume, 0.0f}}));
}

TEST_F(SystemVolumeTest, RaisingAboveZeroUnmutesAndLoweringToZeroLeavesTheMuteAlone) {
    devices.addDevice(kSpeaker, kSink, 0.0f, true);
    EXPECT_EQ(volume.adjustOutput(-0.1f), 0.0f);
    EXPECT_EQ(level(kMute), 1.0f);
    // 0.0625 is a binary fraction, so 0 + 0.0625 compares exactly; crossing above zero also clears
    // the mute.
    EXPECT_EQ(volume.adjustOutput(0.0625f), 0.0625f);
    EXPECT_EQ(level(kMute), 0.0f);

    control(kMute).value = 1.0f;
    control(kMute).writeFails = true;
    // The mute write fails but the volume write still lands: 0.0625 + 0.0625 = 0.125.
    EXPECT_EQ(volume.adjustOutput(0.0625f), 0.125f) << "a mute that cannot be cleared does not fail the step";
    control(kMute).value = std::nullopt;
    EXPECT_EQ(volume.adjustOutput(0.0625f), 0.1875f) << "nor one that cannot be read";
}

TEST_F(SystemVolumeTest, NoAdjustableSinkGivesNothingAndWritesNothing) {
    // Each case breaks one link of the read-clamp-write chain.
    struct Case {
        const char* name;
        void (*arrange)(SimAudioDevices&);
    };
    const Case cases[] = {
        {"no sink", [](SimAudioDevices& d) { d.setDefaultDevice(kSink, 0); }},
        {"the default sink cannot be read", [](SimAudioDevices& d) { d.setDefaultDevice(kSink, std::nullopt); }},
        {"a default sink the server does not list", [](SimAudioDevices& d) { d.setDefaultDevice(kSink, 99); }},
        {"its volume cannot be read", [](SimAudioDevices& d) { d.control(kSpeaker, kSink, kVolume).value.reset(); }},
        {"its volume cannot be written",
         [](SimAudioDevices& d) { d.control(kSpeaker, kSink, kVolume).writeFails = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device set per case, so writes from an earlier case cannot show up in writes().
        SimAudioDevices caseDevices;
        caseDevices.setDefaultDevice(kSink, kSpeaker);
        caseDevices.addDevice(kSpeaker, kSink, 0.5f, true);
        c.arrange(caseDevices);
        SystemVolume caseVolume(caseDevices);
        // Every broken link ends in nullopt, and none records a write, not even the failing volume
        // write.
        EXPECT_EQ(caseVolume.adjustOutput(0.1f), std::nullopt);
        EXPECT_TRUE(caseDevices.writes().empty());
    }
}

TEST_F(SystemVolumeTest, TogglingMuteFlipsItWithOneWrite) {
    devices.addDevice(kSpeaker, kSink, 0.5f, false);
    EXPECT_EQ(volume.toggleOutputMute(), SystemVolume::MuteToggle::muted);
    EXPECT_EQ(level(kMute), 1.0f);
    EXPECT_EQ(volume.toggleOutputMute(), SystemVolume::MuteToggle::unmuted);
    EXPECT_EQ(level(kMute), 0.0f);
    EXPECT_EQ(devices.writes(), (std::vector<Write>{{kSpeaker, kSink, kMute, 1.0f}, {kSpeaker, kSink, kMute, 0.0f}}));

    control(kMute).writeFails = true;
    EXPECT_EQ(volume.toggleOutputMute(), SystemVolume::MuteToggle::failed);
    control(kMute).writeFails = false;
    control(kMute).value.reset();
    EXPECT_EQ(volume.toggleOutputMute(), SystemVolume::MuteToggle::failed) << "a mute that cannot be read";
    devices.setDefaultDevice(kSink, std::nullopt);
    EXPECT_EQ(volume.toggleOutputMute(), SystemVolume::MuteToggle::failed);
    devices.setDefaultDevice(kSink, 0);
    EXPECT_EQ(volume.toggleOutputMute(), SystemVolume::MuteToggle::failed) << "no sink";
    // Only the two successful toggles wrote; no failure path, the failed mute write included,
    // added a write.
    EXPECT_EQ(devices.writes().size(), 2u);
}

// A free test with no fixture, since muteNotice is static and needs no device.
TEST(SystemVolumeNoticeTest, EachToggleResultHasItsNotice) {
    using Kind = HUDNotice::Kind;
    EXPECT_EQ(SystemVolume::muteNotice(SystemVolume::MuteToggle::muted),
              test::notice("已静音", "speaker.slash.fill", Kind::success));
    EXPECT_EQ(SystemVolume::muteNotice(SystemVolume::MuteToggle::unmuted),
              test::notice("已恢复声音", "speaker.wave.2.fill", Kind::success));
    EXPECT_EQ(SystemVolume::muteNotice(SystemVolume::MuteToggle::failed),
              test::notice("此输出设备不支持静音", "speaker.slash", Kind::error));
}

}  // namespace
}  // namespace glidra
