// The windows' hold on the engine, with a stand-in engine that echoes its
// channel (descriptor 3) and ends when the channel hangs up, as the engine
// does.

#include "channel/ChannelSocket.h"
#include "channel/EngineProcess.h"
#include "support/SimTime.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>

namespace glidra::channel {
namespace {

class EngineProcessTest : public ::testing::Test {
protected:
    test::SimTime time;
    std::vector<std::unique_ptr<ChannelSocket>> channels;
    std::vector<QByteArray> heard;

    EngineProcess::Options echo(int startsPerMinute = 5) {
        return {QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec cat <&3 >&3")},
                1.0,
                startsPerMinute};
    }
    void connected(int descriptor) {
        channels.push_back(std::make_unique<ChannelSocket>(descriptor));
        QObject::connect(channels.back().get(), &ChannelSocket::received,
                         [this](const QByteArray& datagram) { heard.push_back(datagram); });
    }
    bool echoes(const QByteArray& word) {
        heard.clear();
        return channels.back()->send(word) && QTest::qWaitFor([&] { return heard == std::vector{word}; }, 10'000);
    }
};

TEST_F(EngineProcessTest, TheEngineGetsItsChannelAndIsStartedAgainWhenItDies) {
    // A start after the first says so (the engine then waits for the input
    // service, which may be restarting).
    EngineProcess::Options options = echo();
    options.restartArguments = QStringList{QStringLiteral("-c"), QStringLiteral("printf again >&3; exec cat <&3 >&3")};
    EngineProcess engine(options, time.clock, time.scheduler, [this](int descriptor) { connected(descriptor); });
    QSignalSpy exited(&engine, &EngineProcess::exited);
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_TRUE(echoes("one datagram"));

    heard.clear();
    ::kill(pid_t(engine.processId()), SIGKILL);
    ASSERT_TRUE(exited.wait(10'000));
    EXPECT_FALSE(engine.isRunning());
    time.advanceBy(0.9);
    EXPECT_EQ(channels.size(), 1u) << "a moment's wait before the next start";
    time.advanceBy(0.2);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard == std::vector<QByteArray>{"again"}; }, 10'000))
        << "the second start was not told it is one";
    EXPECT_TRUE(echoes("echoed"));

    // Closing the channel ends the engine by itself.
    channels.back()->close();
    EXPECT_EQ(engine.stop(30), 0);
    EXPECT_FALSE(engine.isRunning());
    ASSERT_EQ(exited.size(), 2);
    EXPECT_EQ(exited.at(1).at(0).toInt(), 0) << "it ended on the hang-up, not by a kill";
    time.advanceBy(5);
    EXPECT_EQ(channels.size(), 2u) << "a stopped engine is not started again";
}

TEST_F(EngineProcessTest, AnEngineThatKeepsDyingIsGivenUp) {
    EngineProcess engine(echo(2), time.clock, time.scheduler, [this](int descriptor) { connected(descriptor); });
    QSignalSpy exited(&engine, &EngineProcess::exited);
    QSignalSpy gaveUp(&engine, &EngineProcess::gaveUp);
    ASSERT_TRUE(engine.start());
    for (int death = 1; death <= 2; ++death) {
        ::kill(pid_t(engine.processId()), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return exited.size() == death; }, 10'000));
        time.advanceBy(1.5);
    }
    EXPECT_EQ(channels.size(), 2u);
    EXPECT_EQ(gaveUp.size(), 1);
    EXPECT_FALSE(engine.isRunning());

    // A minute on, the user may start it again.
    time.advanceBy(60);
    EXPECT_TRUE(engine.start());
    EXPECT_TRUE(echoes("back"));
}

TEST_F(EngineProcessTest, AMissingEngineIsNoStart) {
    EngineProcess engine({QStringLiteral("/nonexistent/glidra-engine"), {}, 1.0, 5}, time.clock, time.scheduler,
                         [this](int descriptor) { connected(descriptor); });
    QSignalSpy failed(&engine, &EngineProcess::startFailed);
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(channels.empty());
    time.advanceBy(5);
    EXPECT_TRUE(channels.empty());
}

// The input service went for good (the package is being removed): the
// engine says so by its status, and is not started again.
TEST_F(EngineProcessTest, AnEngineThatEndedWithTheServiceIsNotStartedAgain) {
    EngineProcess engine({QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("exit %1").arg(EngineProcess::kServiceGoneStatus)},
                          1.0,
                          5},
                         time.clock, time.scheduler, [this](int descriptor) { connected(descriptor); });
    QSignalSpy exited(&engine, &EngineProcess::exited);
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(exited.wait(10'000));
    EXPECT_EQ(exited.at(0).at(0).toInt(), EngineProcess::kServiceGoneStatus);
    time.advanceBy(5);
    EXPECT_EQ(channels.size(), 1u);
    EXPECT_FALSE(engine.isRunning());
}

}  // namespace
}  // namespace glidra::channel
