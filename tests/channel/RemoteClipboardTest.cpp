// The clipboard is the windows' process's: the engine's writes go over a
// real channel to the windows, which carry them out and tell the engine the
// clipboard's state; a write nobody answers fails instead of waiting on.

#include "channel/ChannelSocket.h"
#include "channel/EngineChannel.h"
#include "channel/RemoteClipboard.h"
#include "channel/WindowsChannel.h"
#include "platform/sim/SimClipboard.h"
#include "support/SimTime.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <QTest>

#include <memory>

namespace glidra::channel {
namespace {

using test::resultOf;
using test::waitFor;

// Builds both ends of one socket pair in-process: the engine end's EngineChannel feeds
// ClipboardState and ClipboardWritten into a RemoteClipboard, and the windows end's WindowsChannel
// hands each engine message to a ClipboardPresenter working on a SimClipboard. Members are held by
// unique_ptr so the handlers can capture this before the objects they call exist.
struct ClipboardOverChannel : ::testing::Test {
    test::SimTime time;
    sim::SimClipboard desktop;
    std::unique_ptr<EngineChannel> engine;
    std::unique_ptr<RemoteClipboard> clipboard;
    std::unique_ptr<WindowsChannel> windows;
    std::unique_ptr<ClipboardPresenter> presenter;
    // Counts ClipboardState messages that reached the engine end; tests wait on it to know a told
    // state has arrived.
    int states = 0;

    void SetUp() override {
        const auto [engineEnd, windowsEnd] = ChannelSocket::pair();
        ASSERT_GE(engineEnd, 0);
        EngineChannel::Handlers handlers;
        // Counting before forwarding lets a test wait for a state and then read it from the
        // clipboard.
        handlers.clipboardState = [this](const asked::ClipboardState& state) {
            ++states;
            clipboard->apply(state);
        };
        handlers.clipboardWritten = [this](const asked::ClipboardWritten& answer) { clipboard->answered(answer); };
        handlers.hungUp = [this] { clipboard->windowsGone(); };
        engine = std::make_unique<EngineChannel>(engineEnd, handlers);
        // The null check on engine makes a send after the engine end is gone return false instead
        // of dereferencing.
        clipboard = std::make_unique<RemoteClipboard>(
            [this](const EngineMessage& m) { return engine && engine->show(m); }, time.scheduler);
        // The windows end's hang-up handler does nothing here; only the engine end reacts to a
        // hang-up.
        windows = std::make_unique<WindowsChannel>(
            windowsEnd, [this](const EngineMessage& message) { presenter->present(message); }, [] {});
        // The windows handler dereferences presenter unchecked, so presenter must exist before any
        // engine message is delivered.
        presenter =
            std::make_unique<ClipboardPresenter>(desktop, [this](const WindowsMessage& m) { return windows->ask(m); });
        // The first state arrives with no call from the test, so every test starts with states at
        // 1.
        ASSERT_TRUE(QTest::qWaitFor([this] { return states == 1; }, 10'000));
    }

    // Runs a task to its end within 10 seconds; on a timeout it records a failure and returns T{},
    // so the test goes on with a default answer.
    template <typename T>
    T answerOf(QCoro::Task<T> task) {
        auto result = resultOf(std::move(task));
        EXPECT_TRUE(waitFor(result, 10'000)) << "no answer";
        return result->value_or(T{});
    }
};

TEST_F(ClipboardOverChannel, TheWindowsCarryOutTheEnginesWritesAndTellEveryChange) {
    desktop.copyText(QStringLiteral("formatted"));
    // Copying on the SimClipboard alone tells the engine nothing; tellState sends the new state,
    // taking states from 1 to 2.
    presenter->tellState();
    ASSERT_TRUE(QTest::qWaitFor([this] { return states == 2; }, 10'000));
    EXPECT_FALSE(clipboard->hasImage());

    auto before = clipboard->changeCount();
    // With plain text already on the clipboard the answer is kept and the text is left as it was.
    EXPECT_EQ(answerOf(clipboard->keepPlainText()), Clipboard::PlainText::kept);
    EXPECT_EQ(desktop.text(), QStringLiteral("formatted"));

    // The engine's own write counts at once, before the windows tell it.
    before = clipboard->changeCount();
    // Non-ASCII text, a newline and quotes check that the text crosses the channel unchanged.
    const QString page = QStringLiteral("标题\nhttps://example.com/\"q\"");
    auto written = resultOf(clipboard->writeText(page));
    // The count is read before waiting, so it grew from the write itself, not from an answer.
    EXPECT_GT(clipboard->changeCount(), before);
    ASSERT_TRUE(waitFor(written, 10'000));
    EXPECT_TRUE(written->value());
    EXPECT_EQ(desktop.text(), page);

    QTemporaryFile picture;
    ASSERT_TRUE(picture.open());
    // An empty temporary file is enough for the SimClipboard to take as an image.
    EXPECT_TRUE(answerOf(clipboard->writeImageFile(picture.fileName())));
    EXPECT_TRUE(desktop.hasImage());
    EXPECT_EQ(answerOf(clipboard->keepPlainText()), Clipboard::PlainText::noText) << "a picture is no text";
    EXPECT_FALSE(answerOf(clipboard->writeImageFile(QStringLiteral("/nonexistent/shot.png"))));

    desktop.copyText(QStringLiteral("x"));
    // Once the SimClipboard refuses writes, a text write answers false and keepPlainText answers
    // failed, and the earlier "x" stays.
    desktop.setRefusesWrites(true);
    EXPECT_FALSE(answerOf(clipboard->writeText(QStringLiteral("y"))));
    EXPECT_EQ(answerOf(clipboard->keepPlainText()), Clipboard::PlainText::failed);
    EXPECT_EQ(desktop.text(), QStringLiteral("x"));

    // What the windows tell is what the engine sees.
    desktop.copyImage();
    before = clipboard->changeCount();
    // Only the told state shows the image to the engine; the wait ends when hasImage turns true.
    presenter->tellState();
    ASSERT_TRUE(QTest::qWaitFor([this] { return clipboard->hasImage(); }, 10'000));
    EXPECT_GT(clipboard->changeCount(), before);
}

TEST_F(ClipboardOverChannel, TooLongATextIsRefusedUnsent) {
    // One character over the limit fails without reaching the desktop, as the empty writtenTexts
    // shows.
    const QString address(kMaximumClipboardTextLength + 1, QLatin1Char('a'));
    EXPECT_FALSE(answerOf(clipboard->writeText(address)));
    EXPECT_TRUE(desktop.writtenTexts().isEmpty());
    // A text of exactly the limit is written whole, so the limit is inclusive.
    const QString longest(kMaximumClipboardTextLength, QChar(0x4E2D));
    EXPECT_TRUE(answerOf(clipboard->writeText(longest)));
    EXPECT_EQ(desktop.text(), longest);
}

// The windows' end may be any program of the user's, or a hung one: the
// engine's action ends either way.
TEST(RemoteClipboardTest, AWriteNobodyAnswersFailsAndALateAnswerIsIgnored) {
    test::SimTime time;
    std::vector<EngineMessage> sent;
    // No channel here: sends are recorded and always reported as sent, and time moves only through
    // the SimTime.
    RemoteClipboard clipboard([&sent](const EngineMessage& m) { return sent.push_back(m), true; }, time.scheduler);

    auto unanswered = resultOf(clipboard.writeText(QStringLiteral("a")));
    // Just short of kAnswerSeconds there is no result yet; 0.2 seconds later the deadline has
    // passed and the write ends false.
    time.advanceBy(kAnswerSeconds - 0.1);
    EXPECT_FALSE(unanswered->has_value());
    time.advanceBy(0.2);
    ASSERT_TRUE(unanswered->has_value());
    EXPECT_FALSE(unanswered->value());
    ASSERT_EQ(sent.size(), 1u);
    // The request number is taken from the message that was sent, so the late answer matches that
    // write exactly; it must leave the finished result alone.
    const auto request = std::get<shown::ClipboardWrite>(sent[0]).request;
    clipboard.answered(asked::ClipboardWritten{request, asked::ClipboardResult::done});
    time.drain();

    auto cut = resultOf(clipboard.keepPlainText());
    // windowsGone ends a pending keepPlainText as failed at once rather than at its deadline.
    clipboard.windowsGone();
    time.drain();
    ASSERT_TRUE(cut->has_value());
    EXPECT_EQ(cut->value(), Clipboard::PlainText::failed);

    // A count told anew by restarted windows starts low: the engine's still
    // grows.
    clipboard.apply(asked::ClipboardState{40, false});
    const auto before = clipboard.changeCount();
    clipboard.apply(asked::ClipboardState{0, true});
    EXPECT_GT(clipboard.changeCount(), before);

    // A send that reports failure makes the image write end false.
    RemoteClipboard unsent([](const EngineMessage&) { return false; }, time.scheduler);
    auto refused = resultOf(unsent.writeImageFile(QStringLiteral("/tmp/a.png")));
    time.drain();
    ASSERT_TRUE(refused->has_value());
    EXPECT_FALSE(refused->value());
}

}  // namespace
}  // namespace glidra::channel
