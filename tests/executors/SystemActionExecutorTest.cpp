// The system action executor as the action executors own it: what it does
// itself, and what it hands to the executors that own the state.

#include "dispatch/ActionDispatcher.h"
#include "executors/ExecutorFixture.h"
#include "support/TaskResult.h"

#include <QDir>

namespace glidra::test {
namespace {

using Kind = HUDNotice::Kind;

// Fixture over ExecutorTest whose executors, simulated workspace, clock and poster are fresh for
// each test; it adds one helper that runs a single action to its end and one that puts
// applications into the workspace.
class SystemActionExecutorTest : public ExecutorTest {
protected:
    // Returns the notice the system executor gives, or nullopt when it does not take the action
    // itself, which is how actions belonging to other executors show up in these tests.
    std::optional<HUDNotice> perform(GestureAction action) {
        // The result is read only after the clock is drained, because some actions finish on
        // timers rather than at once.
        auto result = resultOf(executors->systemActions().perform(action));
        // Draining fires every pending timer on the manual clock, so any delayed step of the
        // action has run before the result is checked.
        h.time.drain();
        EXPECT_TRUE(result->has_value());
        // If the task never finished, the expectation above has already failed; value_or then
        // reads that case as not handled instead of throwing.
        return result->value_or(std::nullopt);
    }

    // Uses the same text for both string fields of the launched application; the regular policy is
    // the default because that is the kind hideOtherApplications hides.
    void launch(std::int32_t pid, const char* id, ActivationPolicy policy = ActivationPolicy::regular) {
        workspace.launch({pid, QString::fromLatin1(id), QString::fromLatin1(id), policy});
    }
};

// Desktop overview and show desktop must reach their own executor, counted once each, while
// actions this executor does not serve come back as nullopt to be handed on.
TEST_F(SystemActionExecutorTest, HandsEachSystemActionToItsExecutorAndOthersOn) {
    EXPECT_EQ(perform(GestureAction::missionControl), notice("桌面概览", "rectangle.3.group", Kind::success));
    EXPECT_EQ(desktopViews.overviewRequests(), 1);
    EXPECT_EQ(perform(GestureAction::showDesktop), notice("显示桌面", "desktopcomputer", Kind::success));
    EXPECT_EQ(desktopViews.desktopRequests(), 1);

    // No application has come to the front yet, so there is no history to switch back through and
    // the notice is informational, not an error.
    EXPECT_EQ(perform(GestureAction::switchToPreviousApplication),
              notice("暂无可切换的上一个应用", "app", Kind::information));
    // The fixture provides no output device, so toggling mute cannot succeed and reports an error.
    EXPECT_EQ(perform(GestureAction::toggleMute), notice("此输出设备不支持静音", "speaker.slash", Kind::error))
        << "no output device";

    // Only the change of state is checked, so the test holds whether icons start hidden or shown.
    const bool iconsHidden = executors->desktopIcons().isHidden();
    perform(GestureAction::toggleDesktopIcons);
    EXPECT_NE(executors->desktopIcons().isHidden(), iconsHidden);

    const bool microphoneSilenced = executors->microphone().isActive();
    // Only the prefix of the symbol is checked, leaving the notice free to name either state.
    EXPECT_EQ(perform(GestureAction::toggleMicrophoneMute)->symbol.startsWith(QStringLiteral("mic")), true);
    // With no input device nothing can change, so the state read before the action must still hold
    // afterwards.
    EXPECT_EQ(executors->microphone().isActive(), microphoneSilenced) << "no input device to silence";

    // Includes none, so an empty binding is also passed on rather than answered.
    for (GestureAction action : {GestureAction::copy, GestureAction::openURL, GestureAction::closeWindow,
                                 GestureAction::openControlCenter, GestureAction::none}) {
        EXPECT_EQ(perform(action), std::nullopt) << enumRaw(action);
    }
}

// Bringing 10 and then 20 to the front leaves 10 as the previous application, so switching back
// activates pid 10 and names its id in the notice.
TEST_F(SystemActionExecutorTest, SwitchesBackThroughTheHistoryTheWorkspaceFeeds) {
    launch(10, "org.gnome.TextEditor.desktop");
    launch(20, "firefox.desktop");
    workspace.bringToFront(10);
    workspace.bringToFront(20);
    EXPECT_EQ(perform(GestureAction::switchToPreviousApplication),
              notice("org.gnome.TextEditor.desktop", "arrow.left.arrow.right.square", Kind::success));
    EXPECT_EQ(workspace.activated(), QList<std::int32_t>{10});
}

// The dispatcher as the application composes it: the executors serve every
// group.
TEST_F(SystemActionExecutorTest, TheDispatcherReachesTheApplicationAndWindowExecutors) {
    // One executor object is passed for all four executor groups, so whatever group an action
    // belongs to, the dispatcher lands on the real executors, not on fakes.
    ActionDispatcher road(ActionDispatcher::Ports{poster, h.keyboard, h.frontmost, h.inputAccess, workspace},
                          ActionDispatcher::Executors{*executors, *executors, *executors, *executors});
    // Runs one binding through the dispatcher; a website, when given, goes in as the second of the
    // three action parameters.
    auto run = [&](GestureAction action, std::optional<QString> website = std::nullopt) {
        GestureBinding binding;
        binding.action = action;
        if (website) binding.parameters = ActionParameters{std::nullopt, website, std::nullopt};
        auto result = resultOf(road.performGestureAction(binding, {}));
        // Long enough for any action's waits.
        h.time.advanceBy(5.0);
        EXPECT_TRUE(result->has_value()) << enumRaw(action);
        // A default notice stands in when the task did not finish, so the comparison fails instead
        // of the test throwing.
        return result->value_or(HUDNotice{});
    };
    EXPECT_EQ(run(GestureAction::openURL, QStringLiteral("example.com")),
              notice("打开 example.com", "globe", Kind::success));
    EXPECT_EQ(workspace.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.com"))});
    EXPECT_EQ(run(GestureAction::sleepComputer), notice("正在休眠", "moon.zzz", Kind::success));
    // No window in the workspace accepts a layout change, so window actions report an error from
    // the window executor.
    EXPECT_EQ(run(GestureAction::windowLeftHalf), notice("当前窗口不支持调整布局", "macwindow", Kind::error));
    EXPECT_EQ(run(GestureAction::closeWindow), notice("当前窗口无法关闭", "macwindow", Kind::error));
    // Away from GNOME no desktop panel opens for another program.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_EQ(run(GestureAction::openControlCenter), notice("此桌面不支持打开系统面板", "switch.2", Kind::information));
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    // No system monitor location has been set in the workspace, so force quit reports that it
    // cannot find one.
    EXPECT_EQ(run(GestureAction::forceQuitApplications), notice("找不到系统监视器", "xmark.octagon", Kind::error));
    EXPECT_EQ(run(GestureAction::openAccessibilityKeyboard),
              notice("此桌面不支持打开悬浮键盘", "keyboard", Kind::information))
        << "the desktop has no screen keyboard setting";
    // Once the screen keyboard setting exists the same action succeeds and turns it on, which
    // proves the earlier notice came from the setting being absent.
    screenKeyboard.setExists(true);
    EXPECT_EQ(run(GestureAction::openAccessibilityKeyboard).text, QStringLiteral("已显示悬浮键盘"));
    EXPECT_TRUE(screenKeyboard.isOn());

    // Same history as in the test above, driven through the dispatcher to show the switch reaches
    // the same workspace either way.
    launch(10, "org.gnome.TextEditor.desktop");
    launch(20, "firefox.desktop");
    workspace.bringToFront(10);
    workspace.bringToFront(20);
    EXPECT_EQ(run(GestureAction::switchToPreviousApplication).kind, Kind::success);
    EXPECT_EQ(workspace.activated(), QList<std::int32_t>{10});
}

// Each SleepResult gives its own notice, and the request count of 3 shows that every attempt
// reaches the power service, including those that then fail.
TEST_F(SystemActionExecutorTest, SleepsOrSaysWhyNot) {
    EXPECT_EQ(perform(GestureAction::sleepComputer), notice("正在休眠", "moon.zzz", Kind::success));
    systemPower.setResult(SystemPower::SleepResult::refused);
    EXPECT_EQ(perform(GestureAction::sleepComputer), notice("系统未能进入休眠", "moon.zzz", Kind::error));
    systemPower.setResult(SystemPower::SleepResult::unavailable);
    EXPECT_EQ(perform(GestureAction::sleepComputer), notice("无法连接系统电源管理", "moon.zzz", Kind::error));
    EXPECT_EQ(systemPower.requests(), 3);
}

// installCount of 2 means one tap for the plain lock and one for cleaning mode replacing it; the
// repeated cleaning request installs nothing more.
TEST_F(SystemActionExecutorTest, TheKeyboardLockTogglesAndCleaningReplacesAPlainLock) {
    EXPECT_EQ(perform(GestureAction::toggleKeyboardLock), notice("键盘已锁定", "lock.fill", Kind::success));
    const HUDNotice cleaning = notice("清洁模式已开启，30 秒内自动恢复", "sparkles", Kind::success);
    EXPECT_EQ(perform(GestureAction::startCleaningMode), cleaning);
    EXPECT_TRUE(executors->keyboardLock().isCleaning());
    EXPECT_EQ(perform(GestureAction::startCleaningMode), cleaning) << "already cleaning: nothing changes";
    EXPECT_EQ(taps.installCount(), 2);

    // Toggling while cleaning unlocks outright rather than going back to the plain lock.
    EXPECT_EQ(perform(GestureAction::toggleKeyboardLock), notice("键盘已解锁", "lock.open", Kind::success))
        << "unlocks the cleaning lock too";
    EXPECT_FALSE(executors->keyboardLock().isLocked());
}

// Enable and disable set a fixed state, while each toggle flips it: on, then off, then on again,
// then off.
TEST_F(SystemActionExecutorTest, KeepAwakeSwitchesOnOffAndAlternates) {
    const HUDNotice on = notice("保持唤醒已开启", "cup.and.saucer.fill", Kind::success);
    const HUDNotice off = notice("已恢复自动熄屏和休眠", "cup.and.saucer", Kind::success);
    EXPECT_EQ(perform(GestureAction::enableKeepAwake), on);
    EXPECT_EQ(perform(GestureAction::toggleKeepAwake), off);
    EXPECT_EQ(perform(GestureAction::toggleKeepAwake), on);
    EXPECT_EQ(perform(GestureAction::disableKeepAwake), off);
    EXPECT_FALSE(executors->keepAwake().isActive());
}

// The home folder is opened as a file URL; once the workspace refuses to open, the same action
// reports an error.
TEST_F(SystemActionExecutorTest, OpensTheHomeFolderInTheFileManager) {
    EXPECT_EQ(perform(GestureAction::openFinder), notice("文件管理器", "folder", Kind::success));
    EXPECT_EQ(workspace.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(QDir::homePath())});
    workspace.setRefusesToOpen(true);
    EXPECT_EQ(perform(GestureAction::openFinder), notice("无法打开文件管理器", "folder", Kind::error));
}

// With nothing launched there is no front application, which is its own error, apart from failing
// to hide one.
TEST_F(SystemActionExecutorTest, HidingTheFrontApplicationMinimisesItsWindows) {
    EXPECT_EQ(perform(GestureAction::hideApplication), notice("无法获取当前应用", "eye.slash", Kind::error));
    launch(10, "org.gnome.TextEditor.desktop");
    launch(20, "firefox.desktop");
    workspace.bringToFront(20);

    // Every window of the application in front, whose key no desktop has.
    EXPECT_EQ(perform(GestureAction::hideApplication), notice("隐藏当前应用", "eye.slash", Kind::success));
    // Only pid 20, the front, is hidden; pid 10 stays, and no key is posted because the hiding is
    // done through the workspace.
    EXPECT_EQ(workspace.hidden(), QList<std::int32_t>{20});
    EXPECT_TRUE(poster.posted().empty()) << "no key is sent";

    // The application went while the gesture ran.
    workspace.setFront(FrontApplication::of({40, QStringLiteral("gone.desktop"), QStringLiteral("gone")}));
    EXPECT_EQ(perform(GestureAction::hideApplication), notice("无法隐藏当前应用", "eye.slash", Kind::error));
    workspace.setFront(FrontApplication::unknown());
    EXPECT_EQ(perform(GestureAction::hideApplication), notice("无法获取当前应用", "eye.slash", Kind::error));
}

// Without a known location there is nothing to open; with one, that exact file is opened as an
// application, and a refusal turns into an error.
TEST_F(SystemActionExecutorTest, TheEmojiPickerIsTheDesktopsOwnApplication) {
    EXPECT_EQ(perform(GestureAction::emojiPicker), notice("找不到表情选择器", "face.smiling", Kind::error));
    const QString characters = QStringLiteral("/usr/share/applications/org.gnome.Characters.desktop");
    workspace.setEmojiPickerLocation(characters);
    EXPECT_EQ(perform(GestureAction::emojiPicker), notice("表情与符号", "face.smiling", Kind::success));
    EXPECT_EQ(workspace.openedApplications(), QStringList{characters});
    EXPECT_TRUE(poster.posted().empty()) << "no key is sent";
    workspace.setRefusesToOpenApplications(true);
    EXPECT_EQ(perform(GestureAction::emojiPicker), notice("无法打开表情选择器", "face.smiling", Kind::error));
}

// Same three outcomes as the emoji picker: no location, the location opened, and the workspace
// refusing to open applications.
TEST_F(SystemActionExecutorTest, OpensTheDesktopsSettingsApplication) {
    EXPECT_EQ(perform(GestureAction::openSystemSettings), notice("找不到系统设置", "gearshape", Kind::error));

    const QString settings = QStringLiteral("/usr/share/applications/org.gnome.Settings.desktop");
    workspace.setSystemSettingsLocation(settings);
    EXPECT_EQ(perform(GestureAction::openSystemSettings), notice("系统设置", "gearshape", Kind::success));
    EXPECT_EQ(workspace.openedApplications(), QStringList{settings});

    workspace.setRefusesToOpenApplications(true);
    EXPECT_EQ(perform(GestureAction::openSystemSettings), notice("无法打开系统设置", "gearshape", Kind::error));
}

// Calls the application executors directly; value() here assumes the drain let the task finish.
TEST_F(SystemActionExecutorTest, ForceQuitOpensTheDesktopsSystemMonitor) {
    ApplicationActionExecutors& applications = *executors;
    const auto forceQuit = [&] {
        auto result = resultOf(applications.openForceQuitWindow({}));
        h.time.drain();
        return result->value();
    };
    EXPECT_EQ(forceQuit(), notice("找不到系统监视器", "xmark.octagon", Kind::error));
    const QString monitor = QStringLiteral("/usr/share/applications/org.gnome.SystemMonitor.desktop");
    workspace.setSystemMonitorLocation(monitor);
    EXPECT_EQ(forceQuit(), notice("已打开系统监视器", "xmark.octagon", Kind::success));
    EXPECT_EQ(workspace.openedApplications(), QStringList{monitor});
    workspace.setRefusesToOpenApplications(true);
    EXPECT_EQ(forceQuit(), notice("无法打开系统监视器", "xmark.octagon", Kind::error));
}

// Each row pairs an action and a desktop name with the keys expected, or nullopt where there are
// none; the second row shows a colon list containing GNOME is accepted.
TEST_F(SystemActionExecutorTest, OnGnomeThePanelsOpenOnTheShellsOwnKeys) {
    using Keys = SystemPanelExecutor::PanelKeys;
    const struct {
        GestureAction action;
        const char* desktop;
        std::optional<Keys> keys;
    } cases[] = {
        {GestureAction::openControlCenter, "GNOME", Keys{1, 0x100000}},              // Super+S
        {GestureAction::openNotificationCenter, "ubuntu:GNOME", Keys{9, 0x100000}},  // Super+V
        {GestureAction::openNotificationCenter, "KDE", std::nullopt},
        {GestureAction::openControlCenter, "", std::nullopt},
        {GestureAction::copy, "GNOME", std::nullopt},
    };
    for (const auto& c : cases) {
        // desktopPanelKeys is a static lookup that needs no executor instance.
        EXPECT_EQ(SystemPanelExecutor::desktopPanelKeys(c.action, QString::fromLatin1(c.desktop)), c.keys) << c.desktop;
        // The library offers the panels exactly where the keys exist.
        EXPECT_EQ(unavailabilityOnDesktop(c.action, DesktopAbilities{QString::fromLatin1(c.desktop)}).has_value(),
                  c.action != GestureAction::copy && !c.keys)
            << c.desktop;
    }

    const QByteArray previous = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    ApplicationActionExecutors& applications = *executors;
    // Clearing first means only the two events of this panel stroke are counted below.
    poster.clearPosted();
    auto result = resultOf(applications.openSystemPanel(GestureAction::openNotificationCenter));
    h.time.drain();
    EXPECT_EQ(result->value().kind, Kind::success);
    // The assertion ends the test before front() is read from a list of the wrong length.
    ASSERT_EQ(poster.posted().size(), 2u);
    EXPECT_EQ(poster.posted().front().type, InputEvent::Type::keyDown);
    EXPECT_EQ(poster.posted().front().keyCode, 9);
    EXPECT_EQ(poster.posted().front().flags & 0x100000, 0x100000u);
    qputenv("XDG_CURRENT_DESKTOP", previous);
}

// With nothing launched, or with the front unknown, there is no application to keep, so the action
// reports an error.
TEST_F(SystemActionExecutorTest, HidesEveryOtherRegularApplication) {
    EXPECT_EQ(perform(GestureAction::hideOtherApplications), notice("无法获取当前应用", "eye.slash", Kind::error));

    launch(10, "org.gnome.TextEditor.desktop");
    launch(20, "firefox.desktop");
    // The accessory and prohibited applications are launched so the result shows that only regular
    // ones are hidden.
    launch(30, "panel.desktop", ActivationPolicy::accessory);
    launch(40, "daemon", ActivationPolicy::prohibited);
    launch(50, "org.gnome.Terminal.desktop");
    workspace.setFront(FrontApplication::unknown());
    EXPECT_EQ(perform(GestureAction::hideOtherApplications).value().kind, Kind::error) << "the front is not known";

    workspace.bringToFront(20);
    EXPECT_EQ(perform(GestureAction::hideOtherApplications), notice("隐藏其他应用", "eye.slash", Kind::success));
    // 10 and 50 are hidden in launch order; 20 is the front, and 30 and 40 are not regular.
    EXPECT_EQ(workspace.hidden(), (QList<std::int32_t>{10, 50}));
}

}  // namespace
}  // namespace glidra::test
