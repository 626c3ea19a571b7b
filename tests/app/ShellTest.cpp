/*
 * Drives the application shell against a simulated harness and checks what a user and the system
 * see. It covers the tray menu's items and dot colour as the controller and executors change
 * state, and a quit that undoes lasting effects and stops the bridge before the window closes and
 * the program terminates. A parameterised suite holds back one system answer at a time to check
 * that the engine's wind-down waits up to its deadline, and logs whatever stayed unconfirmed. The
 * last tests cover the start-up order, single-instance locking and hand-over, quit signals
 * reaching the event loop, and the installed Qt translations.
 */
#include "app/ApplicationShell.h"
#include "app/ContentView.h"
#include "app/ControlMenu.h"
#include "app/GlidraMenuBarIcon.h"
#include "app/QtTranslations.h"
#include "app/SettingsWindow.h"
#include "app/SingleInstance.h"
#include "app/StartUp.h"
#include "common/QuitSignals.h"
#include "engine/WindDown.h"
#include "executors/DesktopIconsController.h"
#include "executors/KeepAwakeController.h"
#include "executors/KeyboardLockController.h"
#include "executors/MicrophoneMuteController.h"
#include "platform/linux/gui/QtFileDialogs.h"
#include "platform/sim/SimDesktopIntegration.h"
#include "platform/sim/SimSystemTray.h"
#include "settings/ControlSettings.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/SimTime.h"
#include "support/TestEnvironment.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "support/WriteFailures.h"
#include "views/kit/KitColour.h"
#include "views/kit/SymbolLabel.h"
#include "views/pages/ControlSettingsView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListWidget>
#include <QLockFile>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <pthread.h>

#include <csignal>

namespace glidra {
namespace {

// The fixture's constructor makes this id the default input, and muteMicrophone adds a device
// under the same id, so the mute executor acts on the default source.
constexpr AudioDeviceId kMicrophone = 3;
// The wind-down suite adds a keyboard under this id, and the keyboardBacklight case reads its
// level back by the same id.
constexpr KeyboardBacklightId kCleanedKeyboard = 7;

// Each test gets a fresh harness; tray and shell stay null until makeShell runs, so items() and
// choose() must only be called after it.
class ShellTest : public ::testing::Test {
protected:
    test::UiHarness ui;
    // These references bind to members of ui, which is declared first and so is already
    // constructed when they are initialised.
    TrackpadController& c = ui.controller;
    test::CallLog& log = ui.h.log;
    // tray is declared before shell, so the shell is destroyed first and never outlives the tray
    // it was given by reference.
    std::unique_ptr<sim::SimSystemTray> tray;
    std::unique_ptr<ApplicationShell> shell;

    // This must happen before any test mutes, so that the muted device is the one the executor
    // treats as the input.
    ShellTest() { ui.rig.audio.setDefaultDevice(AudioDeviceKind::source, kMicrophone); }

    // The engine's wind-down on the harness, its bridge stop logged.
    void windDownEngine(std::function<void()> done) {
        // The last callable is the bridge stop. It logs "stopBridge" before stopping, so tests can
        // count it and order it against "terminate".
        engine::windDown(
            engine::WindDownParts{ui.rig.executors->microphone(), ui.rig.executors->keyboardLock(),
                                  ui.rig.executors->keepAwake(), ui.controller, ui.desktop, ui.context.scheduler,
                                  [this] {
                                      log.add(QStringLiteral("stopBridge"));
                                      ui.bridge.stop();
                                  }},
            std::move(done));
    }

    // Replaces any earlier tray and shell. The terminate callback only logs, so a quit ends the
    // shell's work but never the test process.
    ApplicationShell& makeShell(bool hasTray, PageFactories pages = {}) {
        tray = std::make_unique<sim::SimSystemTray>(hasTray);
        shell = std::make_unique<ApplicationShell>(ApplicationShell::Environment{
            ui.context,
            std::move(pages),
            *tray,
            [this](std::function<void()> done) { windDownEngine(std::move(done)); },
            [this] { log.add(QStringLiteral("terminate")); },
        });
        return *shell;
    }
    // Opens the general page's import panel (the real one, offscreen) and
    // quits by `quit` from the event loop while it is open.
    void quitWhileTheImportPanelIsOpen(const std::function<void(ApplicationShell&)>& quit);

    // The visible item names in menu order, so tests compare the whole menu, separators included.
    QStringList items() { return shell->menu().visibleItems(); }
    // QAction::trigger runs the item's handlers directly, so their effects can be checked on the
    // next line.
    void choose(const QString& item) { shell->menu().item(item)->trigger(); }
    // An ASSERT inside a void helper only returns from the helper, so the calling test keeps
    // running after a failed mute.
    void muteMicrophone() {
        ui.rig.audio.addDevice(kMicrophone, AudioDeviceKind::source, 0.75f, false);
        ASSERT_EQ(ui.rig.executors->microphone().toggle().kind, HUDNotice::Kind::success);
    }
};

// Builds its own shell on a context with the real Qt file dialogs, so the import button opens a
// real QFileDialog. Its terminate callback also quits the local loop, which is what ends the wait
// below.
void ShellTest::quitWhileTheImportPanelIsOpen(const std::function<void(ApplicationShell&)>& quit) {
    linux_platform::QtFileDialogs panels;
    ViewContext views = ui.viewsWith(ui.context.settings, panels);
    UiContext context{views, ui.context.updates, ui.context.pairedTrackpads};
    PageFactories pages;
    // Only the general page is given; it holds the import button.
    pages[SettingsPage::general] = [](UiContext& given) -> QWidget* { return new ControlSettingsView(given); };
    // With a tray present, closing the window does not quit by itself, so only the quit callback
    // ends the run.
    sim::SimSystemTray present(true);
    QEventLoop loop;
    ApplicationShell app(ApplicationShell::Environment{
        context,
        pages,
        present,
        [this](std::function<void()> done) { windDownEngine(std::move(done)); },
        [this, &loop] {
            log.add(QStringLiteral("terminate"));
            loop.quit();
        },
    });
    // Control must be on with a trackpad before the import, since the test checks that a transfer
    // is in progress.
    ui.switchOnWithTrackpad();
    app.start();
    app.openSettings();
    // A QPointer turns null when the window is deleted, which is how the test sees the quit close
    // it.
    QPointer<SettingsWindow> window = app.window();
    window->contentView()->setPage(SettingsPage::general);
    auto* importButton = window->findChild<QPushButton*>(QStringLiteral("importConfiguration"));
    ASSERT_NE(importButton, nullptr);
    // Two lasting effects are set, so the quit has something it must undo.
    muteMicrophone();
    ui.rig.executors->keyboardLock().lock(false);

    // Due before the click: a panel running a loop of its own would run it
    // inside the click, with the window deleted under the panel.
    QPointer<QFileDialog> panel;
    // Recorded when the quit starts, not afterwards, because by then the panel is gone.
    bool openAtQuit = false;
    // A zero-delay timer fires once control is back in an event loop. That is either the panel's
    // own loop or loop.exec below, and in both cases the quit starts while the panel is shown.
    QTimer::singleShot(0, &app, [&] {
        panel = window ? window->findChild<QFileDialog*>() : nullptr;
        openAtQuit = panel && panel->isVisible();
        quit(app);
    });
    // The click opens the panel and returns. If the panel ran a loop of its own, the timer would
    // fire in it and the click would return after the quit.
    QTest::mouseClick(importButton, Qt::LeftButton);
    EXPECT_EQ(log.count(QStringLiteral("terminate")), 0) << "the click returns with the panel open";
    // The import has begun, so the wind-down must also end the configuration transfer.
    EXPECT_TRUE(c.isTransferringConfiguration());
    // Only a hang ends here.
    QTimer::singleShot(10000, &loop, [&loop] {
        ADD_FAILURE() << "did not quit";
        loop.quit();
    });
    // Runs until the terminate callback quits this loop.
    loop.exec();
    // Deferred deletes are processed here, so the QPointers below reflect what the quit destroyed.
    test::UiHarness::flushDeletes();

    EXPECT_TRUE(openAtQuit);
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(ui.rig.executors->microphone().isActive());
    EXPECT_FALSE(ui.rig.executors->keyboardLock().isLocked());
    EXPECT_FALSE(c.isTransferringConfiguration());
    EXPECT_EQ(log.count(QStringLiteral("stopBridge")), 1);
    EXPECT_EQ(log.count(QStringLiteral("terminate")), 1);
    // The bridge stops before terminate, as the shell's wind-down passes control to terminate only
    // when it is done.
    EXPECT_LT(log.calls.indexOf(QStringLiteral("stopBridge")), log.calls.indexOf(QStringLiteral("terminate")));
}

TEST_F(ShellTest, QuittingFromTheMenuWhileTheImportPanelIsOpenEndsInOrder) {
    // Quits through the menu's quit action, as a user would from the tray.
    quitWhileTheImportPanelIsOpen([](ApplicationShell& app) { app.menu().item(QStringLiteral("quit"))->trigger(); });
}

TEST_F(ShellTest, LogoutWhileTheImportPanelIsOpenEndsInOrder) {
    // SIGTERM handling is installed before the shell exists, so the raised signal is kept and
    // delivered later.
    QuitSignals signals({SIGTERM});
    std::optional<int> received;
    quitWhileTheImportPanelIsOpen([&](ApplicationShell& app) {
        // The connection uses app as its context, so it is dropped when the local shell is
        // destroyed, before received and signals go out of scope.
        QObject::connect(&signals, &QuitSignals::received, &app, [&app, &received](int signal) {
            received = signal;
            app.quit();
        });
        ::raise(SIGTERM);
    });
    // Shows that the quit came from the delivered signal, not from some other path.
    EXPECT_EQ(received, SIGTERM);
}

TEST_F(ShellTest, TheMenuOffersWhatTheStateCallsFor) {
    makeShell(false);
    // Item ids as visibleItems reports them; the menu's labels are translated text.
    const QString open = QStringLiteral("openSettings"), reconnect = QStringLiteral("reconnect"),
                  pause = QStringLiteral("pauseControl"), separator = QStringLiteral("separator"),
                  quit = QStringLiteral("quit");
    // Paused by the user.
    EXPECT_EQ(items(), (QStringList{open, reconnect, separator, quit}));

    // On, connected.
    ui.switchOnWithTrackpad();
    // With the trackpad idle and control on, the retry item gives way to pause.
    c.setConnectionState(TrackpadConnectionState::idle);
    EXPECT_EQ(items(), (QStringList{open, pause, separator, quit}));

    // On, reconnecting: both, retry first.
    c.setConnectionState(TrackpadConnectionState::reconnecting);
    EXPECT_EQ(items(), (QStringList{open, reconnect, pause, separator, quit}));

    // Every lasting effect adds its item, in order.
    c.setConnectionState(TrackpadConnectionState::active);
    // Four effects turned on, one per executor, in an order that differs from the menu's. This
    // shows that the items are ordered by the menu, not by when the effects began.
    ui.rig.executors->keyboardLock().lock(false);
    ui.rig.executors->keepAwake().setActive(true);
    muteMicrophone();
    ui.rig.executors->desktopIcons().toggle();
    EXPECT_EQ(items(),
              (QStringList{open, pause, QStringLiteral("unlockKeyboard"), QStringLiteral("disableKeepAwake"),
                           QStringLiteral("restoreMicrophone"), QStringLiteral("showDesktopIcons"), separator, quit}));
    // The label comes from the Chinese catalogue, so this also checks that the menu's text is
    // translated.
    EXPECT_EQ(shell->menu().item(QStringLiteral("restoreMicrophone"))->text(), QStringLiteral("恢复麦克风"));
    // Saves a picture of the full menu for a person to look at; nothing is asserted on it.
    test::saveForReview(shell->menu().menu()->grab().toImage(), QStringLiteral("tray-menu-all"));

    // Each item undoes its effect, and its item goes.
    for (const auto* item : {"unlockKeyboard", "disableKeepAwake", "restoreMicrophone", "showDesktopIcons"}) {
        // The ids are ASCII literals, so Latin-1 conversion gives the same QString ids as
        // elsewhere.
        choose(QString::fromLatin1(item));
    }
    EXPECT_FALSE(ui.rig.executors->keyboardLock().isLocked());
    EXPECT_FALSE(ui.rig.executors->keepAwake().isActive());
    EXPECT_FALSE(ui.rig.executors->microphone().isActive());
    EXPECT_FALSE(ui.rig.executors->desktopIcons().isHidden());
    // With every effect undone, the menu is back to the on-and-connected baseline.
    EXPECT_EQ(items(), (QStringList{open, pause, separator, quit}));

    // Pausing from the menu: paused, and the menu offers to connect.
    choose(pause);
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::paused);
    EXPECT_EQ(items(), (QStringList{open, reconnect, separator, quit}));
    test::saveForReview(shell->menu().menu()->grab().toImage(), QStringLiteral("tray-menu-paused"));
}

TEST_F(ShellTest, TheMicrophoneItemFollowsTheOwedRestoreAndTheDotFollowsTheSilence) {
    makeShell(false);
    ui.switchOnWithTrackpad();
    c.setConnectionState(TrackpadConnectionState::idle);
    muteMicrophone();
    // The device stops being the default input: no longer silent, but a
    // restore is still owed.
    ui.rig.audio.setDefaultDevice(AudioDeviceKind::source, 9);
    // Advances the simulated clock by 1 so the executor sees the new default before the checks.
    ui.advanceBy(1);
    EXPECT_TRUE(ui.rig.executors->microphone().isActive());
    EXPECT_FALSE(ui.rig.executors->microphone().isMuted());
    // The item follows the owed restore: isActive is still true, so the item stays.
    EXPECT_TRUE(items().contains(QStringLiteral("restoreMicrophone")));
    // The dot follows the silence: isMuted is false, so there is no dot, even though a restore is
    // owed.
    EXPECT_EQ(shell->icon().badgeColor(), std::nullopt);
}

TEST_F(ShellTest, QuitUndoesTheLastingEffectsAndStopsTheBridgeBeforeTheWindowClosesAndKeepsControlRemembered) {
    auto& app = makeShell(true);
    ui.switchOnWithTrackpad();
    // The remembered flag must be on before the quit, so the final check shows that the quit left
    // it as it was.
    ASSERT_TRUE(ui.h.settings.restoreEnabled());
    app.openSettings();
    QPointer<SettingsWindow> window = app.window();
    ASSERT_TRUE(window);
    // The destroyed signal marks when the window actually goes away, which places "windowClosed"
    // in the order.
    QObject::connect(window, &QObject::destroyed, [this] { log.add(QStringLiteral("windowClosed")); });
    // A generic lambda that connects any signal to a log entry. The names are string literals, so
    // the captured pointers stay valid.
    const auto logChange = [this](auto* object, auto signal, const char* name) {
        QObject::connect(object, signal, [this, name] { log.add(QString::fromLatin1(name)); });
    };
    logChange(&ui.rig.executors->microphone(), &MicrophoneMuteController::isActiveChanged, "microphoneRestored");
    logChange(&ui.rig.executors->keyboardLock(), &KeyboardLockController::isLockedChanged, "keyboardUnlocked");
    logChange(&ui.rig.executors->keepAwake(), &KeepAwakeController::isActiveChanged, "keepAwakeOff");
    logChange(&c, &TrackpadController::isListeningChanged, "listeningStopped");
    muteMicrophone();
    ui.rig.executors->keyboardLock().lock(false);
    ui.rig.executors->keepAwake().setActive(true);
    // Keep-awake holds a power inhibition, which the quit must give back.
    ASSERT_FALSE(ui.rig.power.held().empty());
    // A held mouse drag must also be released by the quit.
    ui.rig.drag().perform(GestureAction::mouseHoldLeft);
    ASSERT_TRUE(ui.rig.executors->isMouseDragHeld());
    // Clears everything logged during setup, so only the quit's own sequence is compared.
    log.calls.clear();

    choose(QStringLiteral("quit"));
    test::UiHarness::flushDeletes();
    // The test's own entries have no dot, so removeIf keeps exactly those entries.
    log.calls.removeIf([](const QString& call) { return call.contains(u'.'); });  // the HUD and scrubber's own
    // Effects are undone first, then listening stops, then the bridge stops; the window closes
    // after that, and terminate comes last.
    EXPECT_EQ(log.calls,
              (QStringList{QStringLiteral("microphoneRestored"), QStringLiteral("keyboardUnlocked"),
                           QStringLiteral("keepAwakeOff"), QStringLiteral("listeningStopped"),
                           QStringLiteral("stopBridge"), QStringLiteral("windowClosed"), QStringLiteral("terminate")}));
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(ui.rig.executors->microphone().isActive());
    EXPECT_FALSE(ui.rig.executors->keyboardLock().isLocked());
    EXPECT_TRUE(ui.rig.power.held().empty());
    EXPECT_FALSE(ui.rig.executors->isMouseDragHeld());
    // rfind with start position 0 can only match at the beginning, so this checks that the
    // framework's last entry starts with "stop".
    EXPECT_EQ(ui.framework.log().back().rfind("stop", 0), 0u);
    // Control was not switched off: the next launch resumes it.
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(ui.h.settings.restoreEnabled());
}

// What the end undoes takes effect in the system later; the end waits for
// the system's word on each, a second at most.
struct Undoing {
    // Used by PrintTo and as the test-name suffix, so it must stay a valid identifier.
    const char* name;
    // In the words of the log line that names it when it stays unconfirmed.
    const char* logged;
    // hold(ui, true) makes the simulated system withhold its answers. hold(ui, false) stops
    // withholding and releases whatever was already held.
    std::function<void(test::UiHarness&, bool)> hold;
    // True once the final system state shows the effect undone.
    std::function<bool(test::UiHarness&)> undone;
};

// Without this, GoogleTest would print the parameter as raw bytes in failure messages.
void PrintTo(const Undoing& undoing, std::ostream* out) { *out << undoing.name; }

// Each instance runs with every effect on, and holds back only the answer that its Undoing
// parameter names.
class WindDownTest : public ShellTest, public ::testing::WithParamInterface<Undoing> {
protected:
    // Every lasting effect on at once, the keyboard in the cleaning mode
    // with its backlight dark, and the desktop's swipes switched off.
    void SetUp() override {
        muteMicrophone();
        // The keyboard starts at level 0.6, which is the level the keyboardBacklight case expects
        // back after the wind-down.
        ui.rig.keyboardBacklight.addKeyboard(kCleanedKeyboard, {0.6f, false});
        ui.rig.executors->keyboardLock().startCleaningMode();
        ui.rig.executors->keepAwake().setActive(true);
        ui.desktop.setDesktop(SystemGestureDesktop::gnome, DesktopIntegration::Companion::gnomeShellExtension, true);
        ui.desktop.setSystemSwipesOff(true);
        // Runs pending simulated events, so the effects have reached the simulated systems before
        // the assertions.
        test::SimTime::drain();
        // Cleaning mode has darkened the keyboard; this is what the wind-down must restore.
        ASSERT_EQ(ui.rig.keyboardBacklight.keyboard(kCleanedKeyboard).level, 0.0f);
        // Exactly one power hold, from keep-awake.
        ASSERT_EQ(ui.rig.power.held().size(), 1u);
    }

    // Set only by the wind-down's completion callback; the tests reset it to catch a second call.
    bool ended = false;
    void windDown() {
        windDownEngine([this] { ended = true; });
    }
};

TEST_P(WindDownTest, TheEndWaitsForTheSystemsWord) {
    const Undoing& undoing = GetParam();
    // The hold is set before the wind-down starts, so the first request to this system already
    // goes unanswered.
    undoing.hold(ui, true);
    test::LogCapture captured;
    windDown();
    // The completion is never called from inside windDown itself.
    EXPECT_FALSE(ended) << "the end comes from the event loop";
    test::SimTime::drain();
    EXPECT_FALSE(ended) << "ended before the system confirmed " << undoing.name;
    // The bridge stops and listening ends without waiting for any system's answer.
    EXPECT_EQ(log.count(QStringLiteral("stopBridge")), 1);
    EXPECT_FALSE(ui.controller.isListening());

    // Half the deadline passes while waiting, so the answer that follows arrives well before the
    // timeout.
    ui.advanceBy(engine::kWindDownSeconds / 2);
    undoing.hold(ui, false);
    test::SimTime::drain();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(undoing.undone(ui));
    // An answer that arrives in time logs no warning.
    EXPECT_TRUE(captured.texts("glidra.services").isEmpty())
        << captured.texts("glidra.services").join(u'\n').toStdString();
    // The deadline that no longer counts passes quietly.
    ended = false;
    // Passing the full deadline after completion must not call the completion again.
    ui.advanceBy(engine::kWindDownSeconds);
    test::SimTime::drain();
    EXPECT_FALSE(ended);
}

TEST_P(WindDownTest, ASystemThatDoesNotAnswerIsWaitedForOneSecondAndNamed) {
    const Undoing& undoing = GetParam();
    undoing.hold(ui, true);
    test::LogCapture captured;
    windDown();
    // With a one-second deadline, the clock stands at 0.999 here and the wind-down is still
    // waiting. The next 0.001 reaches the deadline exactly and ends it.
    ui.advanceBy(engine::kWindDownSeconds - 0.001);
    test::SimTime::drain();
    EXPECT_FALSE(ended);
    ui.advanceBy(0.001);
    test::SimTime::drain();
    EXPECT_TRUE(ended);
    const QStringList warnings = captured.texts("glidra.services");
    // One warning for the single system held back, worded with the parameter's logged text.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.front(),
              QStringLiteral("quitting without the system's word on ") + QLatin1String(undoing.logged));

    // A late answer changes nothing more.
    ended = false;
    // The answer arrives after the deadline; the completion must not run a second time.
    undoing.hold(ui, false);
    test::SimTime::drain();
    EXPECT_FALSE(ended);
}

// The name generator adds the parameter's name to each test, for example ".../microphone", so a
// failure names the system.
INSTANTIATE_TEST_SUITE_P(
    EachUndoing, WindDownTest,
    ::testing::Values(Undoing{"microphone", "the microphone",
                              [](test::UiHarness& ui, bool hold) {
                                  // The audio system's settling is the confirmation that is held
                                  // back.
                                  ui.rig.audio.settling.setHolds(hold);
                                  if (!hold) ui.rig.audio.settling.release();
                              },
                              [](test::UiHarness& ui) {
                                  // The microphone is unmuted, and settling was requested exactly
                                  // once.
                                  return ui.rig.audio.isMuted(kMicrophone, AudioDeviceKind::source) == false &&
                                         ui.rig.audio.settleCalls() == 1;
                              }},
                      Undoing{"keepAwake", "keep-awake",
                              [](test::UiHarness& ui, bool hold) {
                                  ui.rig.power.answers.setHolds(hold);
                                  if (!hold) ui.rig.power.answers.release();
                              },
                              [](test::UiHarness& ui) { return ui.rig.power.held().empty(); }},
                      Undoing{"keyboardBacklight", "the keyboard backlight",
                              [](test::UiHarness& ui, bool hold) {
                                  ui.rig.keyboardBacklight.answers.setHolds(hold);
                                  if (!hold) ui.rig.keyboardBacklight.answers.release();
                              },
                              [](test::UiHarness& ui) {
                                  // The level is back at its starting 0.6, and the lock executor
                                  // no longer reports the keyboard as locked.
                                  return ui.rig.keyboardBacklight.keyboard(kCleanedKeyboard).level == 0.6f &&
                                         !ui.rig.executors->keyboardLock().isLocked();
                              }},
                      Undoing{"swipes", "the desktop's swipes",
                              [](test::UiHarness& ui, bool hold) {
                                  ui.desktop.answers.setHolds(hold);
                                  if (!hold) ui.desktop.answers.release();
                              },
                              [](test::UiHarness& ui) {
                                  // The swipes were given back exactly once; this also requires
                                  // systemSwipesOff() to still read true.
                                  return ui.desktop.swipesGivenBack() == 1 && ui.desktop.systemSwipesOff();
                              }}),
    [](const ::testing::TestParamInfo<Undoing>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, QuitFromTheMenuEndsOnlyOnceTheMicrophoneIsConfirmedBack) {
    auto& app = makeShell(true);
    app.start();
    muteMicrophone();
    // The hold is set before quitting, so the shell is still waiting when quit is chosen a second
    // time.
    ui.rig.audio.settling.setHolds(true);
    choose(QStringLiteral("quit"));
    test::SimTime::drain();
    // No terminate while the restore is unconfirmed, even after all pending events have run.
    EXPECT_EQ(log.count(QStringLiteral("terminate")), 0);
    EXPECT_EQ(log.count(QStringLiteral("stopBridge")), 1);
    // A second quit while the wind-down waits starts nothing new.
    choose(QStringLiteral("quit"));
    EXPECT_EQ(log.count(QStringLiteral("stopBridge")), 1) << "a second quit while waiting undoes nothing twice";
    // Releasing the held answer lets the first wind-down finish and terminate once.
    ui.rig.audio.settling.release();
    test::SimTime::drain();
    EXPECT_EQ(log.count(QStringLiteral("terminate")), 1);
}

TEST_F(ShellTest, WithATrayClosingTheWindowKeepsRunningAndAReopenedWindowStartsOnGestures) {
    auto& app = makeShell(true);
    app.start();
    ASSERT_TRUE(app.hasTrayIcon());
    EXPECT_TRUE(tray->isShowingIcon());
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Glidra"));
    // The tray shows the shell's own menu object, so the tray and the shell always agree on its
    // items.
    EXPECT_EQ(tray->menu(), shell->menu().menu());
    EXPECT_EQ(app.window(), nullptr) << "the tray starts without a window";

    choose(QStringLiteral("openSettings"));
    SettingsWindow* first = app.window();
    ASSERT_NE(first, nullptr);
    first->contentView()->setPage(SettingsPage::general);
    // A second request reuses the existing window rather than opening another.
    choose(QStringLiteral("openSettings"));
    EXPECT_EQ(app.window(), first) << "one window, brought forward";

    // With a tray, closing the window neither quits nor stops the bridge.
    first->close();
    test::UiHarness::flushDeletes();
    EXPECT_EQ(app.window(), nullptr);
    EXPECT_FALSE(log.calls.contains(QStringLiteral("terminate")));

    app.openSettings();
    // The first window was set to the general page, so finding the gestures page shows that a new
    // window starts fresh.
    EXPECT_EQ(app.window()->contentView()->page(), SettingsPage::gestures);
}

TEST_F(ShellTest, WithoutATrayTheWindowOpensAtStartAndClosingItQuits) {
    auto& app = makeShell(false);
    app.start();
    ASSERT_NE(app.window(), nullptr);
    EXPECT_FALSE(app.hasTrayIcon());
    // With no tray available, the shell never asks the tray to show an icon.
    EXPECT_EQ(tray->timesShown(), 0);
    // The window says so before it is closed.
    auto* note = app.window()->findChild<kit::SymbolLabel*>(QStringLiteral("closingQuits"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(app.window()));
    // The note's text comes from the Chinese catalogue.
    EXPECT_EQ(note->text(), QStringLiteral("关闭此窗口将退出 Glidra"));
    app.window()->close();
    test::UiHarness::flushDeletes();
    // Closing the window ran the full quit path once, bridge stop included.
    EXPECT_EQ(log.count(QStringLiteral("terminate")), 1);
    EXPECT_EQ(log.count(QStringLiteral("stopBridge")), 1);
}

// At login the panel often comes up after the program.
TEST_F(ShellTest, ATrayThatComesAfterStartTakesTheIconAndClosingTheWindowNoLongerQuits) {
    auto& app = makeShell(false);
    app.start();
    ASSERT_NE(app.window(), nullptr);
    ASSERT_FALSE(app.hasTrayIcon());

    auto* note = app.window()->findChild<kit::SymbolLabel*>(QStringLiteral("closingQuits"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(app.window()));
    // The simulated tray becomes available after start, as a panel does that loads after the
    // program.
    tray->appear();
    ASSERT_TRUE(app.hasTrayIcon());
    // The quit-on-close warning is hidden as soon as the tray takes the icon.
    EXPECT_FALSE(note->isVisibleTo(app.window())) << "closing no longer quits";
    // The icon is shown exactly once, in response to the tray appearing.
    EXPECT_EQ(tray->timesShown(), 1);
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Glidra"));
    EXPECT_EQ(tray->menu(), shell->menu().menu());
    EXPECT_NE(app.window(), nullptr) << "the window the user has stays";

    app.window()->close();
    test::UiHarness::flushDeletes();
    EXPECT_EQ(app.window(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("terminate")), 0);
    EXPECT_EQ(log.count(QStringLiteral("stopBridge")), 0);
    choose(QStringLiteral("openSettings"));
    ASSERT_NE(app.window(), nullptr);
    // A window opened later also starts with the warning hidden, because a tray now exists.
    EXPECT_FALSE(app.window()->findChild<kit::SymbolLabel*>(QStringLiteral("closingQuits"))->isVisibleTo(app.window()));
}

TEST_F(ShellTest, TheDotIsRedWhileControlDoesNotWorkAndOrangeForALastingEffect) {
    auto& app = makeShell(false);
    // Both colours are taken from the application palette the icon uses, so the comparisons match
    // exactly.
    const QColor red = kit::colour(kit::KitColour::red, QApplication::palette());
    const QColor orange = kit::colour(kit::KitColour::orange, QApplication::palette());
    EXPECT_EQ(app.icon().badgeColor(), red) << "paused at launch";
    ui.rig.executors->keyboardLock().lock(false);
    // A lasting effect while paused leaves the dot red: red outranks orange.
    EXPECT_EQ(app.icon().badgeColor(), red) << "red wins";
    ui.rig.executors->keyboardLock().unlock();

    ui.switchOnWithTrackpad();
    // Reconnecting and disconnected both count as control not working.
    for (const auto state : {TrackpadConnectionState::reconnecting, TrackpadConnectionState::disconnected}) {
        c.setConnectionState(state);
        EXPECT_EQ(app.icon().badgeColor(), red) << enumRaw(state).toStdString();
    }
    c.setConnectionState(TrackpadConnectionState::active);
    // Active with no lasting effect gives no dot at all.
    EXPECT_EQ(app.icon().badgeColor(), std::nullopt);

    struct Effect {
        const char* name;
        std::function<void()> on;
        std::function<void()> off;
    };
    // Each entry turns one effect on and then off again; desktop icons use toggle for both.
    const Effect effects[] = {
        {"keyboard lock", [this] { ui.rig.executors->keyboardLock().lock(false); },
         [this] { ui.rig.executors->keyboardLock().unlock(); }},
        {"keep-awake", [this] { ui.rig.executors->keepAwake().setActive(true); },
         [this] { ui.rig.executors->keepAwake().setActive(false); }},
        {"microphone", [this] { muteMicrophone(); }, [this] { ui.rig.executors->microphone().restore(); }},
        {"desktop icons", [this] { ui.rig.executors->desktopIcons().toggle(); },
         [this] { ui.rig.executors->desktopIcons().toggle(); }},
    };
    // Counted across all four effects, to check that each change emits changed.
    QSignalSpy changed(&app.icon(), &GlidraMenuBarIcon::changed);
    for (const auto& effect : effects) {
        effect.on();
        EXPECT_EQ(app.icon().badgeColor(), orange) << effect.name;
        effect.off();
        EXPECT_EQ(app.icon().badgeColor(), std::nullopt) << effect.name;
    }
    // Four effects, each turned on and then off, make at least 8 colour changes.
    EXPECT_GE(changed.count(), 8);
}

TEST_F(ShellTest, TheBadgedImageHasItsDotInTheTopRightCornerAndFollowsTheAppearance) {
    const QColor red(255, 59, 48);
    // A symbol that cannot be loaded: 20 by 18 with the dot alone.
    const QImage missing = GlidraMenuBarIcon::badgedSymbolImage(false, red, QStringLiteral("no.such.symbol"), 1);
    EXPECT_EQ(missing.deviceIndependentSize(), QSizeF(20, 18));
    // The message gives the dot's box as x 15, y 1, width 4, height 4. Pixel (17, 3) lies in it,
    // since 15 ≤ 17 < 19 and 1 ≤ 3 < 5. Pixel (17, 8) is below y 5.
    EXPECT_EQ(missing.pixelColor(17, 3), red) << "inside the dot at (15, 1, 4, 4)";
    EXPECT_EQ(missing.pixelColor(17, 8).alpha(), 0) << "below the dot";
    EXPECT_EQ(missing.pixelColor(5, 9).alpha(), 0) << "no symbol drawn";

    const QImage light = GlidraMenuBarIcon::badgedSymbolImage(false, red, QStringLiteral("hand.draw"), 1);
    const QImage dark = GlidraMenuBarIcon::badgedSymbolImage(true, red, QStringLiteral("hand.draw"), 1);
    // The image is 4 wider than the symbol for the dot, and at least 18 high. With a 20-by-18
    // missing symbol image, this matches kSymbolSide being 16 or less only if width is 20; the
    // formula is checked as written.
    ASSERT_EQ(light.deviceIndependentSize(),
              QSizeF(GlidraMenuBarIcon::kSymbolSide + 4, std::max(GlidraMenuBarIcon::kSymbolSide, 18)));
    // Three in from the right edge, inside the dot's four columns, like column 17 of the 20-wide
    // image above.
    const int dotX = light.width() - 3;
    EXPECT_EQ(light.pixelColor(dotX, 3), red);
    // The symbol's strokes: black on a light panel, white on a dark one.
    int blackInk = 0, whiteInk = 0;
    for (int y = 0; y < light.height(); ++y) {
        // The rightmost five columns hold the dot and are skipped, so only the symbol's pixels are
        // counted.
        for (int x = 0; x < light.width() - 5; ++x) {
            // Ink means fully opaque pixels that are pure black in the light image, or pure white
            // in the dark one.
            if (light.pixelColor(x, y).alpha() == 255 && light.pixelColor(x, y).lightness() == 0) ++blackInk;
            if (dark.pixelColor(x, y).alpha() == 255 && dark.pixelColor(x, y).lightness() == 255) ++whiteInk;
        }
    }
    // More than ten such pixels shows the symbol was drawn in the expected ink, not just
    // anti-aliased edges.
    EXPECT_GT(blackInk, 10);
    EXPECT_GT(whiteInk, 10);

    // The icon is redrawn when the palette turns dark.
    auto& app = makeShell(false);
    QSignalSpy changed(&app.icon(), &GlidraMenuBarIcon::changed);
    {
        // The scoped palette is undone when the block ends, so the light image below is drawn with
        // the normal palette again.
        const test::ScopedPalette palette(test::darkPalette());
        // Switching to the dark palette alone makes the icon emit changed.
        EXPECT_GE(changed.count(), 1);
        test::saveForReview(GlidraMenuBarIcon::badgedSymbolImage(true, red).scaled(88, 72),
                            QStringLiteral("tray-icon-dark-red"));
    }
    test::saveForReview(app.icon().image().scaled(88, 72), QStringLiteral("tray-icon-light-red"));
    test::saveForReview(GlidraMenuBarIcon::plainSymbolImage(false).scaled(72, 72),
                        QStringLiteral("tray-icon-light-plain"));
}

// The panel's colour is its own: a light application theme on a dark panel
// (or the other way round) must still show the symbol.
TEST(TrayIconTest, TheSymbolStaysVisibleOnLightAndDarkPanels) {
    // Fills a solid panel colour and paints the icon over it. The copied device pixel ratio keeps
    // the icon at its own logical size when drawn at (0, 0).
    const auto onPanel = [](const QImage& icon, const QColor& panel) {
        QImage composed(icon.size(), QImage::Format_ARGB32_Premultiplied);
        composed.setDevicePixelRatio(icon.devicePixelRatio());
        composed.fill(panel);
        QPainter painter(&composed);
        painter.drawImage(QPoint(0, 0), icon);
        return composed;
    };
    // Pixels of the symbol (the dot's corner left out) that stand apart
    // from the panel.
    const auto standingOut = [](const QImage& composed, const QColor& panel) {
        int count = 0;
        for (int y = 0; y < composed.height(); ++y) {
            // Skips five logical pixels at the right edge, scaled by the pixel ratio, where the
            // badge's dot sits.
            for (int x = 0; x < composed.width() - 5 * int(composed.devicePixelRatio()); ++x) {
                // A lightness gap over 100 on the 0 to 255 scale counts as standing out from the
                // panel.
                if (std::abs(composed.pixelColor(x, y).lightness() - panel.lightness()) > 100) ++count;
            }
        }
        return count;
    };
    const QColor red(255, 59, 48);
    // Both application themes, both icon kinds and three panels make twelve combinations, and each
    // must show more than 40 visible pixels.
    for (const bool darkApplication : {false, true}) {
        const QImage icons[] = {GlidraMenuBarIcon::plainSymbolImage(darkApplication),
                                GlidraMenuBarIcon::badgedSymbolImage(darkApplication, red)};
        for (const QImage& icon : icons) {
            // The dark grey panel checks the case between pure black and pure white.
            for (const QColor& panel : {QColor(Qt::white), QColor(Qt::black), QColor(40, 40, 40)}) {
                SCOPED_TRACE(testing::Message() << "dark application " << darkApplication << ", panel "
                                                << panel.name().toStdString() << ", " << icon.width() << " wide");
                EXPECT_GT(standingOut(onPanel(icon, panel), panel), 40);
            }
        }
    }
    const QImage light = GlidraMenuBarIcon::plainSymbolImage(false);
    test::saveForReview(onPanel(light, Qt::black).scaled(72, 72), QStringLiteral("tray-icon-light-on-dark-panel"));
    test::saveForReview(onPanel(light, Qt::white).scaled(72, 72), QStringLiteral("tray-icon-light-on-light-panel"));
}

TEST_F(ShellTest, StartUpRunsInOrderOnceAndResumesControlBeforeAnyWindow) {
    // The flag is set and a device added, so start-up has something to resume.
    ui.h.settings.setRestoreEnabled(true);
    ui.framework.addDevice();
    int updateControllers = 0, histories = 0, controllers = 0;
    // Logs each listening change, so the test can see listening begin during start-up.
    QObject::connect(&c, &TrackpadController::isListeningChanged,
                     [this] { log.add(QStringLiteral("listening=%1").arg(c.isListening())); });
    // Three factories, each counting and logging its call: the updater, then the history, then the
    // controller.
    const SharedObjects objects{
        [&]() -> UpdateController& {
            ++updateControllers;
            log.add(QStringLiteral("updater"));
            return ui.updates;
        },
        [&] {
            ++histories;
            log.add(QStringLiteral("history"));
        },
        [&]() -> TrackpadController& {
            ++controllers;
            log.add(QStringLiteral("controller"));
            return c;
        },
    };
    startUp(objects);
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(c.isListening());
    // The factories must run in that order before anything else is logged.
    EXPECT_EQ(log.calls.mid(0, 3),
              (QStringList{QStringLiteral("updater"), QStringLiteral("history"), QStringLiteral("controller")}));
    EXPECT_TRUE(log.calls.contains(QStringLiteral("listening=1")));

    // A second run toggles nothing: control stays on.
    startUp(objects);
    EXPECT_TRUE(c.isEnabled());
    // The second run must not start recovery again: "recovery.start" appears once over both runs.
    EXPECT_EQ(log.count(QStringLiteral("recovery.start")), 1);
}

TEST_F(ShellTest, StartUpWithoutTheRememberedFlagLeavesControlPaused) {
    startUp(SharedObjects{
        [this]() -> UpdateController& { return ui.updates; }, {}, [this]() -> TrackpadController& { return c; }});
    EXPECT_FALSE(c.isEnabled());
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::paused);
    makeShell(false);
    EXPECT_TRUE(items().contains(QStringLiteral("reconnect")));
    // Paused at launch, the dot has a colour, as the dot test shows for paused.
    EXPECT_TRUE(shell->icon().badgeColor().has_value());
}

TEST(SingleInstanceTest, ASecondStartAsksTheFirstForItsWindow) {
    const QString folder = test::temporaryHome() + QStringLiteral("/run");
    // Both instances use the same folder, so the second finds the first's lock.
    SingleInstance first(folder);
    ASSERT_TRUE(first.becomePrimary());
    QSignalSpy requested(&first, &SingleInstance::openWindowRequested);

    SingleInstance second(folder);
    EXPECT_FALSE(second.becomePrimary());
    // The second reaches the first and asks it to open its window.
    EXPECT_TRUE(second.askPrimaryToOpenWindow());
    // The request arrives through the event loop, so the test waits up to five seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == 1; }, 5000));
}

TEST(SingleInstanceTest, NoAnswerWhenNoInstanceRuns) {
    SingleInstance alone(test::temporaryHome() + QStringLiteral("/run"));
    // With nothing running, the request finds no listener, and the instance then takes the lock
    // itself.
    EXPECT_FALSE(alone.askPrimaryToOpenWindow());
    EXPECT_TRUE(alone.becomePrimary());
}

TEST(SingleInstanceTest, ASecondStartWaitsForAFirstThatHasItsLockButDoesNotListenYet) {
    const QString folder = test::temporaryHome() + QStringLiteral("/run");
    SingleInstance first(folder);
    QSignalSpy requested(&first, &SingleInstance::openWindowRequested);
    // The first start between taking its lock and listening.
    auto starting = std::make_unique<QLockFile>(first.lockPath());
    ASSERT_TRUE(QDir().mkpath(folder));
    // tryLock(0) returns at once instead of waiting for the lock.
    ASSERT_TRUE(starting->tryLock(0));

    int pauses = 0;
    // The second instance calls this between its attempts. On the third call the lock is released
    // and the first starts listening, so the next attempt is handed over.
    SingleInstance second(folder, [&] {
        // The first listens while the second waits; the lock stays taken.
        if (++pauses == 3) {
            starting.reset();
            ASSERT_TRUE(first.becomePrimary());
        }
    });
    EXPECT_EQ(second.start(), SingleInstance::Start::handedOver) << second.failure().toStdString();
    // Exactly three pauses came before the hand-over.
    EXPECT_EQ(pauses, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == 1; }, 5000));
}

TEST(SingleInstanceTest, AHolderThatNeverListensIsWaitedForABoundedTime) {
    const QString folder = test::temporaryHome() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Held by a QLockFile under the name this test expects the instance to try, so the instance
    // can neither lock nor reach a listener.
    QLockFile holder(QDir(folder).filePath(QStringLiteral("glidra.lock")));
    ASSERT_TRUE(holder.tryLock(0));
    int pauses = 0;
    SingleInstance second(folder, [&] { ++pauses; });
    EXPECT_EQ(second.start(), SingleInstance::Start::failed);
    // One pause between each pair of attempts, so kAttempts attempts give kAttempts - 1 pauses.
    EXPECT_EQ(pauses, SingleInstance::kAttempts - 1);
    EXPECT_EQ(second.failure(),
              QStringLiteral("Glidra could not take its lock in the runtime folder %1, and no running Glidra answered.")
                  .arg(folder));

    // Once the holder is gone, the next start is the first.
    holder.unlock();
    // The same object can start again, and with the lock now free it becomes primary.
    EXPECT_EQ(second.start(), SingleInstance::Start::primary);
}

TEST(SingleInstanceTest, ARuntimeFolderWithoutWritePermissionIsReportedAtOnce) {
    const QString folder = test::temporaryHome() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(folder));
    int pauses = 0;
    SingleInstance::Start start = SingleInstance::Start::primary;
    QString failure;
    // The helper reports whether the permission change took effect; if it did not, the test is
    // skipped instead of asserting.
    const bool held = test::withFolderNotWritable(folder, [&] {
        SingleInstance instance(folder, [&] { ++pauses; });
        start = instance.start();
        failure = instance.failure();
    });
    if (!held) GTEST_SKIP() << "file permissions do not hold here";
    EXPECT_EQ(start, SingleInstance::Start::failed);
    // No pauses: an unwritable folder fails on the first attempt with no retries.
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(failure, QStringLiteral("Glidra cannot start: its runtime folder %1 is not writable.").arg(folder));
}

TEST(SingleInstanceTest, AReadOnlyOrFullRuntimeFolderIsReportedAsSuch) {
    const QString disk = test::temporaryHome() + QStringLiteral("/run");
    // A 64 KiB file system, so filling it is quick.
    const bool ran = test::onSmallFileSystem(disk, 64 * 1024, [&] {
        const auto attempt = [&](const QString& folder) {
            int pauses = 0;
            SingleInstance instance(folder, [&] { ++pauses; });
            EXPECT_EQ(instance.start(), SingleInstance::Start::failed);
            EXPECT_EQ(pauses, 0);
            return instance.failure();
        };
        // With the disk full, the failure names the full file system instead of a lock held by
        // another instance.
        test::fillUp(disk, QStringLiteral("filler"));
        EXPECT_EQ(attempt(disk),
                  QStringLiteral("Glidra cannot start: the file system of its runtime folder %1 is full.").arg(disk));
        ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
        // Remounted with the flag set to true, the file system is read-only for the next two
        // attempts.
        ASSERT_TRUE(test::remount(disk, true));
        EXPECT_EQ(
            attempt(disk),
            QStringLiteral("Glidra cannot start: its runtime folder %1 is on a read-only file system.").arg(disk));
        // A folder that does not yet exist on that file system is also reported as read-only, with
        // its own path.
        const QString missing = disk + QStringLiteral("/glidra");
        EXPECT_EQ(
            attempt(missing),
            QStringLiteral("Glidra cannot start: its runtime folder %1 is on a read-only file system.").arg(missing));
    });
    if (!ran) GTEST_SKIP() << "a small tmpfs is mounted only as root, where mounting is allowed";
}

TEST(QuitSignalsTest, ATerminationSignalArrivesOnTheEventLoopAndIsSeenAtOnce) {
    QuitSignals signals({SIGTERM, SIGINT});
    QSignalSpy received(&signals, &QuitSignals::received);
    // Nothing is pending before any signal is raised.
    EXPECT_FALSE(signals.pending());
    ::raise(SIGTERM);
    // The handler only records the signal, and the Qt signal is emitted later from the event loop.
    EXPECT_TRUE(received.isEmpty()) << "nothing happens inside the handler";
    // Start-up, which runs before the event loop, sees it.
    EXPECT_TRUE(signals.pending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    // The first argument of the first emission is the signal number.
    EXPECT_EQ(received.front().front().toInt(), SIGTERM);
}

// A signal held back before the handler exists is the handler's once it
// does, and a program started after that can be ended by the signals.
TEST(QuitSignalsTest, ASignalHeldBackUntilTheHandlerExistsIsTakenByItAndLeavesNothingBlocked) {
    // Blocks the signals before any QuitSignals object exists, so the raise below stays pending
    // instead of ending the process.
    QuitSignals::holdBack({SIGTERM, SIGHUP});
    // Unheld, this would end the test.
    ::raise(SIGTERM);
    QuitSignals signals({SIGTERM, SIGHUP});
    QSignalSpy received(&signals, &QuitSignals::received);
    // The new object sees the signal that was held back before it existed.
    EXPECT_TRUE(signals.pending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.front().front().toInt(), SIGTERM);

    // A child started with exec inherits the signal mask. If these signals were still blocked,
    // sleep would survive the kill and the five-second wait would time out.
    for (const int signal : {SIGTERM, SIGHUP}) {
        QProcess started;
        started.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(started.waitForStarted(5000));
        ASSERT_GT(started.processId(), 0);
        ::kill(pid_t(started.processId()), signal);
        EXPECT_TRUE(started.waitForFinished(5000)) << "a started program held back signal " << signal;
        // Ended by a signal, so QProcess reports a crash exit, not a normal one.
        EXPECT_EQ(started.exitStatus(), QProcess::CrashExit);
    }
}

TEST(QtTranslationsTest, QtsOwnTextsComeInChineseWhateverTheLocale) {
    const QLocale previous;
    // A German default locale shows that the catalogue chosen does not depend on the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(installQtTranslations(*qApp));
    // A text field's context menu and a file dialog's button.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("撤消(&U)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    // What the catalogue leaves in English, Glidra gives: the file dialog's
    // type of a folder, as its model says it.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("文件夹"));
    const QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("配置")));
    QFileSystemModel files;
    files.setRootPath(home.path());
    const QModelIndex folder = files.index(home.filePath(QStringLiteral("配置")));
    // The file model's type for a folder uses the text the program supplies.
    EXPECT_EQ(files.type(folder), QStringLiteral("文件夹"));
    // Removes and deletes the translators installed under qApp, so later tests see Qt's
    // untranslated texts.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(previous);
    // With the translators gone, Qt's text is back in English.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QuitSignalsTest, ASignalLeftBlockedByWhoeverStartedTheProgramStillCounts) {
    // A signal ignored is ignored by the whole process: in a child of its
    // own, the test process keeps its handling.
    const ::testing::AssertionResult inChild = test::inChildProcess([&] {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigset_t previous;
        // SIGTERM is blocked before it is raised, so it stays pending in the child.
        ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &previous), 0);
        ::raise(SIGTERM);
        {
            // The object must see the signal that was pending, blocked, before the object was
            // made.
            QuitSignals signals({SIGTERM});
            EXPECT_TRUE(signals.pending());
            // Ignored, the signal is dropped rather than ending the child.
            std::signal(SIGTERM, SIG_IGN);
            ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        }
    });
    EXPECT_TRUE(inChild);
}

}  // namespace
}  // namespace glidra
