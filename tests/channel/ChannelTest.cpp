// The channel between the engine and its windows, over a real socket pair:
// every message survives the trip, anything else is refused whole, a stranger
// on the windows' end can neither pass descriptors nor stall the engine, and
// a try runs only on the user's own press.

#include "channel/ChannelMessages.h"
#include "channel/ChannelSocket.h"
#include "channel/EngineChannel.h"
#include "channel/TryGate.h"
#include "channel/WindowsChannel.h"
#include "platform/sim/ManualClock.h"
#include "support/PassDescriptors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace glidra::channel {
namespace {

// A status while practising, with a gesture learned.
shown::Status practising() {
    shown::Status status;
    status.controlEnabled = true;
    status.listening = true;
    status.connection = TrackpadConnectionState::active;
    status.practiceMode = true;
    status.learningGesture = true;
    GestureDescriptor swipe;
    swipe.kind = GestureDescriptor::Kind::swipe;
    swipe.fingers = 3;
    swipe.direction = GestureDescriptor::Direction::left;
    status.learnedGesture = swipe;
    // Text outside ASCII, so the trip has to carry more than single bytes.
    status.lastRecognizedGesture = QStringLiteral("三指向左滑动");
    status.pressureProgress = 0.5;
    status.forcePressSignal = true;
    status.desktopIconsSwitchable = true;
    // The mutated cases further down replace the encoded "answering" of this state and the
    // "gnomeShellExtension" of the companion below.
    status.inputAccess = shown::InputAccessState{true, true, false, true, InputService::answering};
    status.companion = shown::CompanionState{SystemGestureDesktop::gnome,
                                             DesktopIntegration::Companion::gnomeShellExtension,
                                             false,
                                             QStringLiteral("51"),
                                             QStringLiteral("/usr/share/glidra/gnome-shell/49"),
                                             true,
                                             true,
                                             false};
    return status;
}

// Messages for the trip from the engine to the windows, chosen for their edges: empty and absent
// optional values, default statuses, texts outside ASCII, quotes, a newline and percent escapes.
// 4294967295u is the largest unsigned 32-bit value, and 9007199254740991 is 2^53 - 1, the largest
// integer a double counts to in unit steps.
const std::vector<EngineMessage> kEngineMessages{
    shown::HudNotice{7, HUDNotice{QStringLiteral("已复制"), QStringLiteral("doc.on.doc"), HUDNotice::Kind::error},
                     HUDPosition::topRight},
    shown::HudAdjustment{1, EdgeGesture::Side::brightness, 0.25f, HUDPosition::bottom},
    shown::HudVideoProgress{2, BrowserVideoState{61.5, 3600}, HUDPosition::menuBarIcon},
    shown::HudHidden{4294967295u},
    shown::CoverOpened{9007199254740991ull, 3, QStringLiteral("清洁模式")},
    shown::CoverOpened{1, 0, std::nullopt},
    shown::CoverHintRemoved{5},
    shown::CoverClosed{5},
    shown::PointerHidden{true, true},
    shown::Activation{std::nullopt},
    shown::Activation{QStringLiteral("org.gnome.Terminal")},
    shown::Status{true, false, TrackpadConnectionState::reconnecting, QStringLiteral("触控板无响应，正在重新连接"),
                  QStringLiteral("等待触控板连接"), false, true, true, false, true, std::nullopt, std::nullopt},
    shown::Status{},
    shown::Status{false, false, TrackpadConnectionState::paused, QString(), QStringLiteral("已暂停"), false, false,
                  false, false, false, QStringLiteral("找不到要打开的应用"),
                  QStringLiteral("浏览器没有正在播放的视频")},
    practising(),
    shown::Touches{{PracticeContactPoint{QStringLiteral("3:1"), 0.25f, 0.75f, 42},
                    PracticeContactPoint{QStringLiteral("3:2"), 0, 1, 0}},
                   TouchPoint{1, 0.25f, 0.75f, 42}},
    shown::Touches{},
    shown::LearningAnswered{7, false, QStringLiteral("未检测到触控板")},
    shown::LearningAnswered{8, true, QString()},
    shown::TryAnswered{12, HUDNotice{QStringLiteral("只有亲手点按“试一下”才能试用此操作"), {}, HUDNotice::Kind::error}},
    shown::TryAnswered{13, HUDNotice{}},
    shown::ClipboardWrite{1, shown::ClipboardWriting::text, QStringLiteral("标题\nhttps://example.com/\"q\"")},
    shown::ClipboardWrite{2, shown::ClipboardWriting::plainText, QString()},
    shown::ClipboardWrite{3, shown::ClipboardWriting::imageFile, QStringLiteral("/home/u/图片/截图.png")},
    shown::Open{4, shown::Opening::application, QStringLiteral("/usr/share/applications/org.gnome.Settings.desktop")},
    shown::Open{5, shown::Opening::url, QStringLiteral("https://例子.example/?q=a&b=%E4%BD%A0")},
    shown::WriteDesktopSetting{shown::DesktopSetting::screenKeyboard, true},
    shown::WriteDesktopSetting{shown::DesktopSetting::desktopIcons, std::nullopt},
};

// Messages for the trip from the windows to the engine. The test of order relies on the index of
// each entry, so adding or moving one changes the expected list there. 9007199254740992 is 2^53,
// which the clipboard count takes.
const std::vector<WindowsMessage> kWindowsMessages{
    asked::ReloadSettings{},
    asked::Pause{},
    asked::Resume{},
    asked::Reconnect{},
    asked::UndoEffect{asked::Undo::keyboardLock},
    asked::UndoEffect{asked::Undo::desktopIcons},
    asked::DismissIssue{asked::Issue::videoControl, QStringLiteral("浏览器没有正在播放的视频")},
    asked::WindowFocus{true},
    asked::DoubleClickInterval{0.25},
    asked::CoverState{2, true, QStringLiteral("firefox-esr")},
    asked::CoverState{0, false, std::nullopt},
    asked::Screens{{{QStringLiteral("eDP-1"), QRectF(0, 0, 2880, 1800), QRectF(0, 64, 2880, 1736)},
                    {QStringLiteral("HDMI-1"), QRectF(-1920, 0, 1920, 1080), QRectF(-1920, 0, 1920, 1080)}}},
    asked::Screens{},
    asked::TryAction{3, QJsonObject{{"action", "copy"}, {"shortcut", QJsonObject{{"keyCode", 8}}}}},
    asked::SettingsActivity{asked::Activity::recordingShortcut, true},
    asked::RecheckInputAccess{},
    asked::WatchPressure{true},
    asked::PracticeMode{true},
    asked::LearnGesture{4294967295u, true},
    asked::LearnGesture{2, false},
    asked::ClipboardState{9007199254740992, true},
    asked::ClipboardState{0, false},
    asked::ClipboardWritten{1, asked::ClipboardResult::noText},
    asked::SystemSwipesOff{true},
    asked::Opened{4294967295u, true},
    asked::DesktopSettings{{true, false, true}, {false, false, false}},
};

// Each message is encoded, decoded and compared with ==. On failure the encoded text and the
// decoder's reason are printed.
TEST(ChannelMessagesTest, EveryMessageSurvivesTheTrip) {
    for (const EngineMessage& message : kEngineMessages) {
        QString why;
        const auto back = decodeEngineMessage(encode(message), &why);
        ASSERT_TRUE(back) << encode(message).toStdString() << ": " << why.toStdString();
        EXPECT_TRUE(*back == message) << encode(message).toStdString();
    }
    for (const WindowsMessage& message : kWindowsMessages) {
        QString why;
        const auto back = decodeWindowsMessage(encode(message), &why);
        ASSERT_TRUE(back) << encode(message).toStdString() << ": " << why.toStdString();
        EXPECT_TRUE(*back == message) << encode(message).toStdString();
    }
    // Texts beyond their bounds are cut, never sent too long to be read.
    const shown::HudNotice longNotice{1, HUDNotice{QString(5000, QLatin1Char('x')), {}, HUDNotice::Kind::success}};
    const auto cut = decodeEngineMessage(encode(EngineMessage(longNotice)));
    ASSERT_TRUE(cut);
    EXPECT_EQ(std::get<shown::HudNotice>(*cut).notice.text.size(), kMaximumTextLength);
}

TEST(ChannelMessagesTest, AnythingButExactlyOneMessageOfTheSetIsRefused) {
    // The action's name alone holds kMaximumTriedActionBytes bytes, so with its wrapping JSON the
    // action exceeds that bound.
    const QByteArray bigAction = "{\"type\":\"tryAction\",\"request\":1,\"action\":{\"name\":\"" +
                                 QByteArray(kMaximumTriedActionBytes, 'a') + "\"}}";
    // The pad is kMaximumMessageBytes long, so the whole datagram exceeds the message limit by the
    // bytes of its wrapping.
    const QByteArray tooLarge = "{\"type\":\"pause\",\"pad\":\"" + QByteArray(kMaximumMessageBytes, 'a') + "\"}";
    // Every datagram differs from a valid one in one way; each must be refused and must give a
    // non-empty reason.
    const std::vector<std::pair<QByteArray, const char*>> windowsCases{
        {"", "empty"},
        {"not json", "not JSON"},
        {"[\"pause\"]", "an array"},
        {"{}", "no type"},
        {"{\"type\":7}", "a type that is no string"},
        {"{\"type\":\"postKey\",\"key\":28}", "an unknown type"},
        {"{\"type\":\"pause\",\"also\":true}", "an unknown field"},
        {"{\"type\":\"windowFocus\"}", "a missing field"},
        {"{\"type\":\"undoEffect\",\"effect\":\"sleep\"}", "an effect no action leaves"},
        {"{\"type\":\"undoEffect\"}", "no effect to undo"},
        {"{\"type\":\"settingsActivity\",\"activity\":\"grabbingKeyboard\",\"on\":true}",
         "an activity the window has not"},
        {"{\"type\":\"settingsActivity\",\"activity\":\"recordingShortcut\"}", "an activity neither on nor off"},
        {"{\"type\":\"dismissIssue\",\"issue\":\"action\"}", "an issue dismissed without its text"},
        {"{\"type\":\"dismissIssue\",\"issue\":\"settings\",\"text\":\"\"}", "an issue the engine has not"},
        {"{\"type\":\"reconnect\",\"device\":\"/dev/input/event3\"}", "a device to reconnect"},
        {"{\"type\":\"windowFocus\",\"focused\":1}", "a number for a Boolean"},
        {"{\"type\":\"doubleClickInterval\",\"seconds\":0}", "no interval"},
        {"{\"type\":\"doubleClickInterval\",\"seconds\":6}", "an interval no desktop has"},
        {"{\"type\":\"doubleClickInterval\",\"seconds\":\"0.4\"}", "a string for a number"},
        {"{\"type\":\"coverState\",\"screens\":65,\"active\":true}", "too many screens"},
        {"{\"type\":\"coverState\",\"screens\":1.5,\"active\":true}", "a fraction of a screen"},
        {"{\"type\":\"coverState\",\"screens\":1,\"active\":true,\"frontmost\":null}", "null for a name"},
        {"{\"type\":\"tryAction\",\"request\":-1,\"action\":{}}", "a negative request"},
        {"{\"type\":\"screens\",\"screens\":[{\"identifier\":\"a\",\"frame\":[0,0,-5,10],\"visibleFrame\":[0,0,1,1]}]}",
         "a screen of negative size"},
        {"{\"type\":\"screens\",\"screens\":[{\"identifier\":\"a\",\"frame\":[0,0,5],\"visibleFrame\":[0,0,1,1]}]}",
         "a rectangle of three numbers"},
        {"{\"type\":\"screens\",\"screens\":[7]}", "a screen that is no object"},
        {"{\"type\":\"tryAction\",\"request\":4294967296,\"action\":{}}", "a request beyond 32 bits"},
        {"{\"type\":\"tryAction\",\"request\":1,\"action\":\"copy\"}", "an action that is no object"},
        {bigAction, "an action beyond its bound"},
        {tooLarge, "a datagram beyond the limit"},
        {"{\"type\":\"pause\"} {\"type\":\"resume\"}", "two messages in one"},
        {"{\"type\":\"practiceMode\"}", "practice neither on nor off"},
        {"{\"type\":\"learnGesture\",\"on\":true}", "learning without a request"},
        {"{\"type\":\"learnGesture\",\"request\":1,\"on\":true,\"gesture\":{}}", "a gesture to learn"},
        {"{\"type\":\"clipboardState\",\"changeCount\":-1,\"hasImage\":false}", "a negative count"},
        {"{\"type\":\"clipboardState\",\"changeCount\":1}", "a state without its picture"},
        {"{\"type\":\"clipboardWritten\",\"request\":1,\"result\":\"maybe\"}", "a result no write has"},
        {"{\"type\":\"clipboardWritten\",\"request\":1,\"result\":\"done\",\"text\":\"x\"}", "the clipboard's text"},
        {"{\"type\":\"opened\",\"request\":1}", "an answer neither opened nor not"},
        {"{\"type\":\"desktopSettings\",\"screenKeyboard\":{\"exists\":true,\"writable\":true,\"on\":false}}",
         "settings without the desktop icons' switch"},
        {"{\"type\":\"desktopSettings\",\"screenKeyboard\":{\"exists\":true,\"writable\":true},"
         "\"desktopIcons\":{\"exists\":false,\"writable\":false,\"on\":false}}",
         "a switch neither on nor off"},
        {"{\"type\":\"desktopSettings\",\"screenKeyboard\":{\"exists\":true,\"writable\":true,\"on\":true,"
         "\"key\":\"x\"},\"desktopIcons\":{\"exists\":false,\"writable\":false,\"on\":false}}",
         "a switch that names a key"},
        {encode(EngineMessage(shown::Status{})), "a message of the other direction"},
    };
    // The reason's text is not checked, only that one is given.
    for (const auto& [datagram, what] : windowsCases) {
        QString why;
        EXPECT_FALSE(decodeWindowsMessage(datagram, &why)) << what;
        EXPECT_FALSE(why.isEmpty()) << what;
    }
    // Several cases are built by editing the text of an encoded valid message. If the encoder's
    // spelling changes, replace finds nothing, the message stays valid and decodes, and the
    // expectation fails instead of silently testing nothing.
    const std::vector<std::pair<QByteArray, const char*>> engineCases{
        {"{\"type\":\"hudAdjustment\",\"hud\":1,\"side\":\"keyboard\",\"value\":0.5,\"position\":\"top\"}",
         "an unknown side"},
        {"{\"type\":\"hudAdjustment\",\"hud\":1,\"side\":\"volume\",\"value\":1.5,\"position\":\"top\"}",
         "a level above full"},
        {"{\"type\":\"hudNotice\",\"hud\":1,\"text\":\"\",\"symbol\":\"\",\"kind\":\"fatal\",\"position\":\"top\"}",
         "an unknown kind"},
        {"{\"type\":\"coverOpened\",\"cover\":1,\"screen\":64}", "a screen beyond the bound"},
        {encode(EngineMessage(shown::Status{})).replace("\"paused\"", "\"asleep\""), "an unknown connection state"},
        {encode(EngineMessage(shown::Status{})).replace("\"listening\":false,", ""), "a status missing a field"},
        {encode(EngineMessage(practising())).replace("\"kind\":\"swipe\"", "\"kind\":\"wave\""),
         "a learned gesture of no kind"},
        {encode(EngineMessage(practising())).replace("\"pressureProgress\":0.5", "\"pressureProgress\":1.5"),
         "a pressure past full"},
        {encode(EngineMessage(practising())).replace("\"answering\"", "\"root\""), "an input service of no state"},
        {encode(EngineMessage(practising())).replace("\"gnomeShellExtension\"", "\"plugin\""),
         "an add-on the desktop has not"},
        {"{\"type\":\"touches\",\"points\":[{\"id\":\"1\",\"x\":0.5,\"y\":0.5}]}", "a contact without pressure"},
        {"{\"type\":\"touches\",\"points\":[" +
             QByteArray("{\"id\":\"1\",\"x\":0,\"y\":0,\"pressure\":0},").repeated(40) +
             "{\"id\":\"1\",\"x\":0,\"y\":0,\"pressure\":0}]}",
         "more contacts than hands have"},
        {"{\"type\":\"learningAnswered\",\"request\":1,\"started\":false}", "a refusal without its reason"},
        {"{\"type\":\"clipboardWrite\",\"request\":1,\"writing\":\"text\",\"text\":\"" +
             QByteArray(kMaximumClipboardTextLength + 1, 'a') + "\"}",
         "a text beyond its bound"},
        {"{\"type\":\"clipboardWrite\",\"request\":1,\"writing\":\"html\",\"text\":\"\"}",
         "a writing the clipboard has not"},
        {"{\"type\":\"open\",\"request\":1,\"opening\":\"application\",\"target\":\"" +
             QByteArray(kMaximumPathLength + 1, 'a') + "\"}",
         "a path beyond its bound"},
        {"{\"type\":\"open\",\"request\":1,\"opening\":\"command\",\"target\":\"sh\"}", "an opening of no kind"},
        {"{\"type\":\"writeDesktopSetting\",\"setting\":\"power-button-action\",\"value\":true}",
         "a setting no action turns"},
        {"{\"type\":\"writeDesktopSetting\",\"setting\":\"desktopIcons\",\"value\":\"true\"}", "a string for a switch"},
        {encode(WindowsMessage(asked::Pause{})), "a message of the other direction"},
    };
    // The engine-side decoder is called without a reason, so only the refusal is checked.
    for (const auto& [datagram, what] : engineCases) {
        EXPECT_FALSE(decodeEngineMessage(datagram)) << what;
    }
}

// The number of descriptors this process holds, read from /proc/self/fd; compared before and after
// to show that a passed descriptor was closed.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

class ChannelSocketTest : public ::testing::Test {
protected:
    // Two connected ends, one for each side; a failed pair stops the test before any channel is
    // built.
    void SetUp() override {
        std::tie(engineEnd, windowsEnd) = ChannelSocket::pair();
        ASSERT_GE(engineEnd, 0);
    }
    int engineEnd = -1;
    int windowsEnd = -1;
};

// A stranger holding the windows' end writes what it likes: oversized
// datagrams and descriptors are refused unread (and the descriptors closed),
// junk is refused whole, and a good message after all of it still arrives.
TEST_F(ChannelSocketTest, WhatAStrangerWritesReachesNoHandler) {
    // Only the handlers set here can reach reached; a refused message reaches none of them.
    std::vector<QString> reached;
    int hungUp = 0;
    EngineChannel::Handlers handlers;
    handlers.pause = [&] { reached.push_back(QStringLiteral("pause")); };
    handlers.resume = [&] { reached.push_back(QStringLiteral("resume")); };
    handlers.windowFocus = [&](bool focused) {
        reached.push_back(focused ? QStringLiteral("focus") : QStringLiteral("blur"));
    };
    handlers.tryAction = [&](const asked::TryAction&) { reached.push_back(QStringLiteral("try")); };
    handlers.hungUp = [&] { ++hungUp; };
    EngineChannel engine(engineEnd, handlers);

    const int descriptorsBefore = openDescriptors();
    // MSG_NOSIGNAL makes a send on a closed peer fail with an error instead of raising SIGPIPE;
    // the assert requires each datagram to go out whole.
    const auto write = [this](const QByteArray& bytes) {
        ASSERT_EQ(::send(windowsEnd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    };
    // A datagram 100 bytes past the limit.
    write(QByteArray(kMaximumMessageBytes + 100, '{'));
    write("{\"type\":\"postKey\",\"key\":28}");
    write("{\"type\":\"pause\",\"grab\":true}");
    // A descriptor of ours, passed along with a good message.
    const int passed = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        const QByteArray bytes = encode(WindowsMessage(asked::Resume{}));
        // A good Resume message, but it carries a descriptor, so it counts as the fourth refusal
        // and the resume handler never runs.
        ASSERT_EQ(test::sendWithDescriptors(windowsEnd, {bytes.constData(), std::size_t(bytes.size())}, {&passed, 1}),
                  bytes.size());
    }
    ::close(passed);
    write(encode(WindowsMessage(asked::WindowFocus{true})));

    // Datagrams arrive in order, so once focus reaches its handler every earlier datagram has been
    // handled too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reached.empty(); }, 10'000));
    EXPECT_EQ(reached, std::vector<QString>{QStringLiteral("focus")});
    // The oversized datagram, the unknown type, the unknown field and the message with a
    // descriptor.
    EXPECT_EQ(engine.refusedCount(), 4);
    EXPECT_EQ(openDescriptors(), descriptorsBefore) << "the passed descriptor was kept";

    ::close(windowsEnd);
    // Closing the windows' end is seen as a hang-up on the engine's side.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hungUp > 0; }, 10'000));
    EXPECT_FALSE(engine.isOpen());
    // One more pass of the event loop, to show the hang-up is reported only once.
    QCoreApplication::processEvents();
    EXPECT_EQ(hungUp, 1);
    EXPECT_FALSE(engine.show(shown::Status{})) << "nobody to show it to";
}

// Windows that take nothing cannot stall the engine: sends return at once,
// wait in a bounded queue, and go out in order once the windows read.
TEST_F(ChannelSocketTest, ASilentPeerNeverStallsTheSender) {
    // Each end wrapped in a socket; only the windows' side records what arrives.
    ChannelSocket engine(engineEnd);
    std::vector<QByteArray> heard;
    ChannelSocket windows(windowsEnd);
    QObject::connect(&windows, &ChannelSocket::received,
                     [&](const QByteArray& datagram) { heard.push_back(datagram); });
    // While its signals are blocked, nothing the windows side receives reaches heard.
    windows.blockSignals(true);

    // Each 32 KiB datagram ends with its index, so the order on arrival can be checked. Sends go
    // on until one is refused; the count of 10000 stops a queue with no bound from running
    // forever.
    const QByteArray big(32 * 1024, 'x');
    std::size_t accepted = 0;
    while (engine.send(big + QByteArray::number(qulonglong(accepted)))) {
        ++accepted;
        ASSERT_LT(accepted, 10'000u) << "the queue has no bound";
    }
    // At least kMaximumQueued sends are taken, as the socket's own buffer can hold some before the
    // queue fills.
    EXPECT_GE(accepted, ChannelSocket::kMaximumQueued);
    // Once the queue is full, even a two-byte message is refused at once.
    EXPECT_FALSE(engine.send("{}")) << "a full queue takes no more";

    windows.blockSignals(false);
    // Unblocked, the windows side must hear every accepted datagram within 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == accepted; }, 30'000))
        << heard.size() << " of " << accepted;
    for (std::size_t i = 0; i < accepted; ++i) {
        ASSERT_EQ(heard[i], big + QByteArray::number(qulonglong(i)));
    }
    // A datagram over kMaximumMessageBytes is refused by send itself.
    EXPECT_FALSE(engine.send(QByteArray(kMaximumMessageBytes + 1, 'x')));
}

// Handlers are set for some kinds only; the rest have none.
TEST_F(ChannelSocketTest, EachSideHearsTheOtherInOrder) {
    std::vector<WindowsMessage> heardAsks;
    EngineChannel::Handlers handlers;
    handlers.reloadSettings = [&] { heardAsks.push_back(asked::ReloadSettings{}); };
    handlers.reconnect = [&] { heardAsks.push_back(asked::Reconnect{}); };
    handlers.undoEffect = [&](asked::Undo effect) { heardAsks.push_back(asked::UndoEffect{effect}); };
    handlers.dismissIssue = [&](const asked::DismissIssue& dismissed) { heardAsks.push_back(dismissed); };
    handlers.settingsActivity = [&](const asked::SettingsActivity& activity) { heardAsks.push_back(activity); };
    handlers.doubleClickInterval = [&](double seconds) { heardAsks.push_back(asked::DoubleClickInterval{seconds}); };
    handlers.coverState = [&](const asked::CoverState& state) { heardAsks.push_back(state); };
    handlers.tryAction = [&](const asked::TryAction& tried) { heardAsks.push_back(tried); };
    EngineChannel engine(engineEnd, handlers);
    std::vector<EngineMessage> shownMessages;
    int engineGone = 0;
    WindowsChannel windows(
        windowsEnd, [&](const EngineMessage& message) { shownMessages.push_back(message); }, [&] { ++engineGone; });

    // Every message is sent both ways at once, and then the test waits for both sides.
    for (const WindowsMessage& message : kWindowsMessages) ASSERT_TRUE(windows.ask(message));
    for (const EngineMessage& message : kEngineMessages) ASSERT_TRUE(engine.show(message));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownMessages.size() == kEngineMessages.size() && heardAsks.size() == 10; }, 10'000));
    EXPECT_TRUE(shownMessages == kEngineMessages);
    const std::vector<WindowsMessage> expected{
        kWindowsMessages[0], kWindowsMessages[3], kWindowsMessages[4],  kWindowsMessages[5],  kWindowsMessages[6],
        kWindowsMessages[8], kWindowsMessages[9], kWindowsMessages[10], kWindowsMessages[13], kWindowsMessages[14]};
    EXPECT_TRUE(heardAsks == expected);
    EXPECT_EQ(engine.refusedCount(), 0) << "handlers left unset ignore their messages";
}

// A request to try with no press comes first, at 100. Presses at 101 and 104.9 still get no try,
// but one at 105.1 does, 1.4 seconds later. A press 1.6 seconds old is too old, yet a fresh press
// at 127 gets its try.
TEST(TryGateTest, ATryRunsOnlyOnTheUsersOwnRecentPress) {
    sim::ManualClock clock;
    clock.set(100);
    TryGate gate(clock);
    EXPECT_FALSE(gate.admit()) << "no press at all";

    // The stray request shut the gate for a while: a press does not open it.
    clock.set(101);
    gate.notePress();
    EXPECT_FALSE(gate.admit());
    clock.set(104.9);
    gate.notePress();
    EXPECT_FALSE(gate.admit());

    clock.set(105.1);
    gate.notePress();
    clock.set(106.5);
    EXPECT_TRUE(gate.admit()) << "within the moment after a press, once the gate is open again";
    // Right after an admitted try, a second one is refused with no new press.
    EXPECT_FALSE(gate.admit()) << "one try a press";

    clock.set(120);
    gate.notePress();
    clock.set(121.6);
    EXPECT_FALSE(gate.admit()) << "the press is too long ago";
    clock.set(127);
    gate.notePress();
    EXPECT_TRUE(gate.admit());
}

}  // namespace
}  // namespace glidra::channel
