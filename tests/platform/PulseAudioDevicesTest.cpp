#include "SoundWriteShim.h"
#include "executors/MicrophoneMuteController.h"
#include "executors/SystemVolume.h"
#include "platform/linux/PulseAudioDevices.h"
#include "support/NoticePrinter.h"
#include "support/PrivatePulseAudio.h"
#include "support/SimTime.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace glidra {
namespace {

using linux_platform::PulseAudioDevices;
using test::PrivatePulseAudio;
using test::SoundServer;
using test::SoundWriteShim;

constexpr auto kSink = AudioDeviceKind::sink;
constexpr auto kSource = AudioDeviceKind::source;

constexpr int kWaitMs = 10000;

// Each test against both servers a Debian desktop runs: GNOME's PipeWire,
// which scripts/test installs, and Plasma's PulseAudio where the machine has
// it (it conflicts with GNOME's PipeWire packages, so it is never installed
// for the tests).
class PulseAudioDevicesTest : public ::testing::TestWithParam<SoundServer> {
protected:
    static void TearDownTestSuite() { servers().clear(); }

    void SetUp() override {
        const SoundServer kind = GetParam();
        if (const QString missing = PrivatePulseAudio::missing(kind); !missing.isEmpty()) {
            GTEST_SKIP() << PrivatePulseAudio::nameOf(kind) << " skipped: " << missing.toStdString();
        }
        auto& server = servers()[kind];
        if (!server) server = std::make_unique<PrivatePulseAudio>(test::ServiceAccess::ownUser, QString(), kind);
        pulse = server.get();
        ASSERT_TRUE(pulse->isRunning()) << pulse->error().toStdString();
        devices = std::make_unique<PulseAudioDevices>(pulse->server());
        ASSERT_TRUE(QTest::qWaitFor([this] { return devices->isReady(); }, kWaitMs));
    }

    // One server of each kind for the suite.
    static std::map<SoundServer, std::unique_ptr<PrivatePulseAudio>>& servers() {
        static std::map<SoundServer, std::unique_ptr<PrivatePulseAudio>> started;
        return started;
    }

    // The default source, unmuted, once the adapter's copy says so; 0 when
    // it did not come to that.
    AudioDeviceId unmutedSource() {
        if (!pulse->pactl({QStringLiteral("set-source-mute"), QStringLiteral("glidra_in"), QStringLiteral("0")}) ||
            !waitForMute(kSource, false)) {
            return 0;
        }
        return devices->defaultDevice(kSource).value_or(0);
    }

    // Waits for the adapter's copy to catch up with a change made outside.
    bool waitForMute(AudioDeviceKind kind, bool expected) {
        return QTest::qWaitFor(
            [&] {
                const auto device = devices->defaultDevice(kind);
                return device && devices->isMuted(*device, kind) == expected;
            },
            kWaitMs);
    }
    bool waitForVolume(AudioDeviceKind kind, float expected) {
        return QTest::qWaitFor(
            [&] {
                const auto device = devices->defaultDevice(kind);
                return device && devices->volume(*device, kind) == expected;
            },
            kWaitMs);
    }

    PrivatePulseAudio* pulse = nullptr;
    std::unique_ptr<PulseAudioDevices> devices;
};

// The sink's volume is its loudest channel's, and a step keeps the balance.
TEST_P(PulseAudioDevicesTest, VolumeStepsAndMuteReachTheDefaultSink) {
    ASSERT_TRUE(pulse->pactl({QStringLiteral("set-sink-volume"), QStringLiteral("glidra_out"), QStringLiteral("16384"),
                              QStringLiteral("32768")}));
    ASSERT_TRUE(pulse->pactl({QStringLiteral("set-sink-mute"), QStringLiteral("glidra_out"), QStringLiteral("0")}));
    ASSERT_TRUE(waitForVolume(kSink, 0.5f));
    const AudioDeviceId sink = *devices->defaultDevice(kSink);
    EXPECT_NE(sink, 0u);
    EXPECT_EQ(devices->isMuted(sink, kSink), false);

    SystemVolume volume(*devices);
    EXPECT_EQ(volume.adjustOutput(0.125f), 0.625f);
    EXPECT_EQ(volume.adjustOutput(0.125f), 0.75f) << "a quick second step builds on the first";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return pulse->volumes("sink", "glidra_out") == std::vector<int>{24576, 49152};
        },
        kWaitMs));

    EXPECT_EQ(volume.toggleOutputMute(), SystemVolume::MuteToggle::muted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->muted("sink", "glidra_out") == true; }, kWaitMs));
    EXPECT_EQ(volume.adjustOutput(-0.0625f), 0.6875f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->muted("sink", "glidra_out") == false; }, kWaitMs))
        << "a level above zero unmutes";
}

// A slide sends a step per frame; each step, once the one before is
// answered, is one write of the sink's volume and none of its mute.
TEST_P(PulseAudioDevicesTest, EachVolumeStepOnAPlayingSinkIsOneWrite) {
    ASSERT_TRUE(
        pulse->pactl({QStringLiteral("set-sink-volume"), QStringLiteral("glidra_out"), QStringLiteral("16384")}));
    ASSERT_TRUE(pulse->pactl({QStringLiteral("set-sink-mute"), QStringLiteral("glidra_out"), QStringLiteral("0")}));
    ASSERT_TRUE(waitForVolume(kSink, 0.25f));
    ASSERT_TRUE(waitForMute(kSink, false));

    SystemVolume volume(*devices);
    const SoundWriteShim writes;
    for (int step = 1; step <= 10; ++step) {
        EXPECT_EQ(volume.adjustOutput(0.0625f), 0.25f + 0.0625f * float(step));
        ASSERT_EQ(test::waitForResult(devices->writesSettled(), kWaitMs), true);
    }
    EXPECT_EQ(writes.sentVolumes(), 10);
    EXPECT_EQ(writes.sentMutes(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return pulse->volumes("sink", "glidra_out") == std::vector<int>{57344, 57344};
        },
        kWaitMs));
}

TEST_P(PulseAudioDevicesTest, TheMicrophoneIsMutedWatchedAndRestored) {
    ASSERT_TRUE(pulse->pactl({QStringLiteral("set-source-mute"), QStringLiteral("glidra_in"), QStringLiteral("0")}));
    ASSERT_TRUE(waitForMute(kSource, false));

    test::SimTime time;
    MicrophoneMuteController microphone(*devices, time.scheduler);
    EXPECT_EQ(microphone.toggle().kind, HUDNotice::Kind::success);
    EXPECT_TRUE(microphone.isMuted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->muted("source", "glidra_in") == true; }, kWaitMs));

    // The user unmutes it with another program.
    ASSERT_TRUE(pulse->pactl({QStringLiteral("set-source-mute"), QStringLiteral("glidra_in"), QStringLiteral("0")}));
    ASSERT_TRUE(waitForMute(kSource, false));
    time.advanceBy(MicrophoneMuteController::kMonitorInterval);
    EXPECT_FALSE(microphone.isMuted());
    EXPECT_TRUE(microphone.isActive());

    ASSERT_TRUE(pulse->pactl({QStringLiteral("set-source-mute"), QStringLiteral("glidra_in"), QStringLiteral("1")}));
    ASSERT_TRUE(waitForMute(kSource, true));
    EXPECT_EQ(microphone.restore().kind, HUDNotice::Kind::success);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->muted("source", "glidra_in") == false; }, kWaitMs));
}

// A program that ends right after a restore must know when the server has
// it: the settled answer comes once the server does, and not before.
TEST_P(PulseAudioDevicesTest, AWriteIsSettledOnlyOnceTheServerHasIt) {
    ASSERT_TRUE(pulse->pactl({QStringLiteral("set-source-mute"), QStringLiteral("glidra_in"), QStringLiteral("0")}));
    ASSERT_TRUE(waitForMute(kSource, false));
    const AudioDeviceId source = *devices->defaultDevice(kSource);

    EXPECT_EQ(test::waitForResult(devices->writesSettled(), kWaitMs), true) << "nothing outstanding";
    for (const bool muted : {true, false, true}) {
        ASSERT_TRUE(devices->setMuted(source, kSource, muted));
    }
    auto settled = test::resultOf(devices->writesSettled());
    EXPECT_FALSE(settled->has_value()) << "the server has not answered yet";
    ASSERT_TRUE(test::waitFor(settled, kWaitMs));
    EXPECT_EQ(*settled, true);
    // Read at once: no waiting for the server to catch up.
    EXPECT_EQ(pulse->muted("source", "glidra_in"), true);
}

// While one write of a control is on its way, later values wait in one
// place, each replacing the one before: however many steps come meanwhile,
// the server gets the first and the last.
TEST_P(PulseAudioDevicesTest, StepsWhileAWriteIsOnItsWayReachTheServerAsOneMoreWrite) {
    const AudioDeviceId source = unmutedSource();
    ASSERT_NE(source, 0u);
    const SoundWriteShim writes;
    // No answer can come between them: the event loop does not run.
    for (const bool muted : {true, false, true, false, true, false}) {
        ASSERT_TRUE(devices->setMuted(source, kSource, muted));
    }
    EXPECT_EQ(test::waitForResult(devices->writesSettled(), kWaitMs), true);
    EXPECT_EQ(writes.sent(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->muted("source", "glidra_in") == false; }, kWaitMs));
}

// Two writes of one control on their way at once may be taken in either
// order (PipeWire answers a write before its device has taken it): the shim
// sends what it holds newest first, and the last value must still stand.
// And a program that ends once its writes are settled must not end while
// the last of them is still on its way.
TEST_P(PulseAudioDevicesTest, OneWriteOfAControlIsOnItsWayAtATimeAndTheWaitCoversTheLast) {
    const AudioDeviceId source = unmutedSource();
    ASSERT_NE(source, 0u);
    SoundWriteShim writes(SoundWriteShim::Mode::hold);
    ASSERT_TRUE(devices->setMuted(source, kSource, true));
    ASSERT_TRUE(devices->setMuted(source, kSource, false));
    EXPECT_EQ(writes.held(), 1u) << "the second waits for the first's answer";
    auto settled = test::resultOf(devices->writesSettled());
    writes.sendNewestFirst();
    // The first is answered, and the second on its way; a waiter the answer
    // settled would resume from the events it posted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes.held() == 1; }, kWaitMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(settled->has_value()) << "settled with the last write still on its way";
    writes.sendNewestFirst();
    ASSERT_TRUE(test::waitFor(settled, kWaitMs));
    EXPECT_EQ(*settled, true);
    EXPECT_EQ(writes.sent(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->muted("source", "glidra_in") == false; }, kWaitMs));
    // The server's own report, once every write is answered, is the copy.
    EXPECT_TRUE(waitForMute(kSource, false));
}

// A write the server refuses (its device went the moment before) settles as
// refused, also when it is the last one the wait covers.
TEST_P(PulseAudioDevicesTest, AWriteTheServerRefusesSettlesAsRefused) {
    const auto module = pulse->pactl(
        {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=glidra_gone")});
    ASSERT_TRUE(module) << "the server made no further sink";
    const auto indexOf = [&]() -> std::optional<AudioDeviceId> {
        for (const QString& line :
             pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                 .value_or(QString())
                 .split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() > 1 && fields[1] == QLatin1String("glidra_gone")) return fields[0].toUInt();
        }
        return std::nullopt;
    };
    const auto index = indexOf();
    ASSERT_TRUE(index);
    // The adapter's ids are the server's indexes plus one.
    const AudioDeviceId gone = *index + 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices->isMuted(gone, kSink).has_value(); }, kWaitMs));

    // Gone before the adapter's event loop runs again: it still has the sink.
    ASSERT_TRUE(pulse->pactl({QStringLiteral("unload-module"), module->trimmed()}));
    QElapsedTimer waited;
    waited.start();
    while (indexOf() && waited.elapsed() < kWaitMs) {
    }
    ASSERT_FALSE(indexOf()) << "the sink stayed";
    ASSERT_TRUE(devices->setMuted(gone, kSink, true));
    EXPECT_EQ(test::waitForResult(devices->writesSettled(), kWaitMs), false);
}

// A write that cannot even be sent leaves the copy as the server has it, at
// once: nothing will come back to put it right.
TEST_P(PulseAudioDevicesTest, AWriteThatCannotBeSentLeavesTheValueAsItWas) {
    const AudioDeviceId source = unmutedSource();
    ASSERT_NE(source, 0u);
    SoundWriteShim writes;
    writes.failNextCall();
    EXPECT_FALSE(devices->setMuted(source, kSource, true));
    EXPECT_EQ(devices->isMuted(source, kSource), false);
    EXPECT_EQ(test::waitForResult(devices->writesSettled(), kWaitMs), true) << "nothing is on its way";
    // The next one goes.
    ASSERT_TRUE(devices->setMuted(source, kSource, true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->muted("source", "glidra_in") == true; }, kWaitMs));
    EXPECT_EQ(writes.sent(), 1);
}

TEST_P(PulseAudioDevicesTest, AServerThatGoesAwayLeavesTheWaitUnsettled) {
    auto own = std::make_unique<PrivatePulseAudio>(test::ServiceAccess::ownUser, QString(), GetParam());
    ASSERT_TRUE(own->isRunning()) << own->error().toStdString();
    PulseAudioDevices adapter(own->server(), nullptr, 60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return adapter.isReady(); }, kWaitMs));
    const AudioDeviceId sink = *adapter.defaultDevice(kSink);
    ASSERT_TRUE(adapter.setMuted(sink, kSink, true));
    auto settled = test::resultOf(adapter.writesSettled());
    // Stopped before the adapter's event loop has sent the write.
    own.reset();
    ASSERT_TRUE(test::waitFor(settled, kWaitMs));
    EXPECT_EQ(*settled, false);
}

INSTANTIATE_TEST_SUITE_P(OnEachServer, PulseAudioDevicesTest,
                         ::testing::Values(SoundServer::pipewire, SoundServer::pulseaudio),
                         [](const ::testing::TestParamInfo<SoundServer>& info) {
                             return std::string(PrivatePulseAudio::nameOf(info.param));
                         });

TEST(PulseAudioDevicesAbsentTest, AnAbsentServerIsAskedForLessAndLessOften) {
    const struct {
        int failures;
        int delayMs;
    } cases[] = {{1, 2000}, {2, 4000}, {3, 8000}, {4, 16000}, {5, 32000}, {6, 60000}, {7, 60000}, {1000, 60000}};
    for (const auto& c : cases) {
        EXPECT_EQ(PulseAudioDevices::reconnectDelayMs(c.failures), c.delayMs) << c.failures << " failures";
    }
    EXPECT_EQ(PulseAudioDevices::reconnectDelayMs(3, 50000), 60000);
}

TEST(PulseAudioDevicesAbsentTest, AServerThatStartsLaterIsConnectedWhenItsSocketAppears) {
    QTemporaryDir runtime;
    // The socket's folder does not exist yet either, as before a first start.
    const QString folder = runtime.filePath(QStringLiteral("pulse"));
    // A minute before the next attempt: only the socket's appearing can
    // connect within the wait below.
    PulseAudioDevices devices(QStringLiteral("unix:") + folder + QStringLiteral("/native"), nullptr, 60000);
    QCoreApplication::processEvents();
    ASSERT_FALSE(devices.isReady());

    ASSERT_TRUE(QDir().mkpath(folder));
    PrivatePulseAudio pulse(test::ServiceAccess::ownUser, folder);
    if (!pulse.isRunning()) GTEST_SKIP() << "no private PulseAudio daemon: " << pulse.error().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return devices.isReady(); }, kWaitMs));
}

TEST(PulseAudioDevicesAbsentTest, NoServerMeansEveryControlFails) {
    QTemporaryDir nowhere;
    PulseAudioDevices devices(QStringLiteral("unix:") + nowhere.filePath(QStringLiteral("no-such-socket")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(devices.isReady());
    EXPECT_EQ(devices.defaultDevice(kSink), std::nullopt);
    EXPECT_EQ(SystemVolume(devices).adjustOutput(0.1f), std::nullopt);
    EXPECT_EQ(SystemVolume(devices).toggleOutputMute(), SystemVolume::MuteToggle::failed);
    test::SimTime time;
    MicrophoneMuteController microphone(devices, time.scheduler);
    EXPECT_EQ(microphone.toggle().kind, HUDNotice::Kind::error);
}

}  // namespace
}  // namespace glidra
