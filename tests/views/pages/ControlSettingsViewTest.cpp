/*
 * Tests the general settings page and the force press panel by building them on a UiHarness,
 * driving them through real mouse clicks, settings writes, locale events and window phase changes,
 * and then reading labels, layout order and harness logs. GeneralPage owns one harness and one
 * page: open() must be called before any lookup, and fit() lays the page out at its full height so
 * that pictures and layout queries see every group. Tests that loop over cases either build a
 * fresh GeneralPage per case, so counters start clean, or reuse one page and press the recheck
 * button to re-read state.
 */
#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "trackpad/TypingActivityMonitor.h"
#include "views/kit/CaptionLine.h"
#include "views/kit/SegmentedControl.h"
#include "views/kit/ShellCommandView.h"
#include "views/kit/Switch.h"
#include "views/kit/SwitchRow.h"
#include "views/kit/SymbolLabel.h"
#include "views/pages/ControlSettingsView.h"
#include "views/pages/ForcePressSettingsView.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace glidra {
namespace {

// Clicks the centre of the segment's own rectangle, so the choice goes through the control's mouse
// handling as a user's click would, rather than setting the index directly.
void clickSegment(kit::SegmentedControl* picker, int index) {
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->segmentRect(index).center());
}

// Pairs a test harness with the page under test; the page is created only by open(), so every
// helper below needs open() to have run first.
struct GeneralPage {
    test::UiHarness ui;
    std::unique_ptr<ControlSettingsView> page;

    // Builds the page on the harness context, shows it, and sizes it so later lookups and pictures
    // see the laid-out state.
    void open() {
        page = std::make_unique<ControlSettingsView>(ui.context);
        page->show();
        fit();
    }
    // The page at its full height, as in the window's scroll area.
    void fit() {
        // Widgets added to a shown page appear on the next turn of the loop.
        QCoreApplication::sendPostedEvents();
        // Activating the layout first makes the height queries below reflect the widgets just
        // flushed in.
        QLayout* column = page->layout();
        column->activate();
        // Width is fixed at 640; the height comes from height-for-width when the layout supports
        // it, since wrapped labels grow taller at a fixed width, and otherwise from the size hint.
        page->resize(640, column->hasHeightForWidth() ? column->totalHeightForWidth(640) : page->sizeHint().height());
    }
    // Fits again first, so a group that appeared since open() is included in the saved image.
    void picture(const QString& name) {
        fit();
        test::saveForReview(test::pictureOf(*page), name);
    }

    // Looks a child up by object name at any depth; a missing one records a non-fatal failure that
    // names it, and the test goes on.
    template <typename T>
    T* find(const QString& name) const {
        auto* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Lists the object names of the widgets placed directly in the page's top layout, in layout
    // order; spacers and nested layouts have no widget and are skipped.
    QStringList column() const {
        QStringList names;
        for (int i = 0; i < page->layout()->count(); ++i) {
            if (auto* widget = page->layout()->itemAt(i)->widget()) names << widget->objectName();
        }
        return names;
    }
    // Visibility relative to the page, so the answer depends only on the widget and its ancestors
    // inside the page.
    bool shown(const QString& name) const { return find<QWidget>(name)->isVisibleTo(page.get()); }
    // Some lines are SymbolLabels rather than QLabels, so those are tried first under the same
    // name.
    QString text(const QString& name) const {
        if (auto* symbol = page->findChild<kit::SymbolLabel*>(name)) return symbol->text();
        return find<QLabel>(name)->text();
    }
    // Counts how often one exact call string appears in the harness log.
    int hudCalls(const QString& call) const { return ui.h.log.count(call); }
};

// The page's top-level groups in order when no gesture uses video scrubbing; the video guide is
// inserted into this list when one does.
const QStringList withoutGuide{
    QStringLiteral("configurationTransfer"), QStringLiteral("trackpadGroup"),
    QStringLiteral("disabledApplications"),  QStringLiteral("hintsGroup"),
    QStringLiteral("launchGroup"),           QStringLiteral("permissionGroup"),
    QStringLiteral("desktopCompanion"),      QStringLiteral("updateSettings"),
};

// The video guide group appears or disappears as the rules and edge bindings gain or lose a
// scrubVideo action.
TEST(ControlSettingsViewTest, GroupsStandInOrderAndTheVideoGuideFollowsScrubbingGestures) {
    GeneralPage general;
    general.open();
    EXPECT_EQ(general.column(), withoutGuide);
    general.picture(QStringLiteral("general-page"));

    QStringList withGuide = withoutGuide;
    // Index 7 puts the guide after desktopCompanion and before updateSettings, the last of the
    // eight groups.
    withGuide.insert(7, QStringLiteral("browserVideoHelp"));
    ControlSettings& settings = general.ui.h.settings;

    // A disabled rule counts as well.
    GestureRule rule;
    // The rule is switched off on purpose: the guide depends only on the action, not on whether
    // the rule is active.
    rule.isEnabled = false;
    rule.action = GestureAction::scrubVideo;
    settings.setRules({rule});
    EXPECT_EQ(general.column(), withGuide);
    general.picture(QStringLiteral("general-page-video-guide"));
    settings.setRules({});
    // Pending deletions are flushed so the removed guide widget no longer sits in the layout when
    // the column is read.
    test::UiHarness::flushDeletes();
    EXPECT_EQ(general.column(), withoutGuide);

    // So does an edge binding, whatever its edge's mode.
    auto bindings = settings.bindings();
    // Fatal here, since back() on an empty list would be undefined.
    ASSERT_FALSE(bindings.empty());
    bindings.back().action = GestureAction::scrubVideo;
    settings.setBindings(bindings);
    EXPECT_EQ(general.column(), withGuide);
    // The static check agrees with what the page shows, for bindings as for rules.
    EXPECT_TRUE(ControlSettingsView::usesVideoScrubbing(settings));
}

// Walks the desktop companion row through each state the desktop integration can report: no
// companion needed, GNOME extension missing, enabled or unfit, the bus name taken, and the KWin
// script stopped or running.
TEST(ControlSettingsViewTest, SaysWhetherTheDesktopsAddOnAnswersAndHowToSwitchItOn) {
    using Companion = DesktopIntegration::Companion;
    GeneralPage general;
    general.open();
    // The harness starts on a desktop that needs no companion, so the row is hidden.
    EXPECT_FALSE(general.shown(QStringLiteral("desktopCompanion"))) << "an X11 desktop needs none";

    // The last argument is whether the companion is reported as active; false gives the
    // missing-extension texts.
    general.ui.desktop.setDesktop(SystemGestureDesktop::gnome, Companion::gnomeShellExtension, false);
    ASSERT_TRUE(general.shown(QStringLiteral("desktopCompanion")));
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionStatus")),
              QStringLiteral("未检测到 Glidra 的 GNOME Shell 扩展"));
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionHelp")),
              QStringLiteral("没有它，原生 Wayland 窗口在前台时无法识别应用，也无法调整布局；GNOME 的三指滑动也无法由 "
                             "Glidra 关闭。安装 Glidra 后注销并重新登录，再在“扩展”应用中打开 Glidra，或运行 "
                             "gnome-extensions enable glidra@glidra.github.io。"));
    general.picture(QStringLiteral("general-page-gnome-extension-missing"));

    general.ui.desktop.setDesktop(SystemGestureDesktop::gnome, Companion::gnomeShellExtension, true);
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionStatus")),
              QStringLiteral("Glidra 的 GNOME Shell 扩展已启用"));
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionHelp")),
              QStringLiteral("原生 Wayland 窗口也能识别为前台应用，并可调整布局、关闭和隐藏。"));

    // GNOME Shell says the installed extension is built for another GNOME.
    general.ui.desktop.setDesktop(SystemGestureDesktop::gnome, Companion::gnomeShellExtension, false);
    // An unfit companion carries the running shell version and the path of the installed build,
    // and both appear in the texts.
    general.ui.desktop.setUnfitCompanion(DesktopIntegration::UnfitCompanion{
        QStringLiteral("48.7"), QStringLiteral("/usr/share/glidra/gnome-shell/45/glidra@glidra.github.io")});
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionStatus")),
              QStringLiteral("已安装的 Glidra GNOME Shell 扩展不适用于 GNOME Shell 48.7"));
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionHelp")),
              QStringLiteral("它是为另一版本的 GNOME 构建的，GNOME Shell 不会加载它。请将 "
                             "/usr/share/glidra/gnome-shell/45/glidra@glidra.github.io 复制到 "
                             "~/.local/share/gnome-shell/extensions/，注销并重新登录，再在“扩展”应用中打开 Glidra。"));
    general.picture(QStringLiteral("general-page-gnome-extension-unfit"));
    // An empty unfit record, with no version and no path, still counts as unfit and gives the
    // generic texts without a version or a copy path.
    general.ui.desktop.setUnfitCompanion(DesktopIntegration::UnfitCompanion{});
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionStatus")),
              QStringLiteral("已安装的 Glidra GNOME Shell 扩展不适用于当前的 GNOME Shell 版本"));
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionHelp")),
              QStringLiteral("它是为另一版本的 GNOME 构建的，GNOME Shell 不会加载它。请安装为本系统构建的 Glidra，"
                             "然后注销并重新登录。"));
    // nullopt clears the unfit state so the following checks start from a plain GNOME setup.
    general.ui.desktop.setUnfitCompanion(std::nullopt);

    // Another program holds Glidra's bus name: the extension is there, and
    // serves only Glidra.
    general.ui.desktop.setBusNameHeldByAnother(true);
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionStatus")),
              QStringLiteral("另一个程序占用了 Glidra 的 D-Bus 名称"));
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionHelp")),
              QStringLiteral("桌面扩展只为 Glidra 服务，因此在该程序释放 io.github.glidra.Glidra 之前，原生 Wayland "
                             "窗口在前台时无法识别应用，也无法调整布局。名称空出后 Glidra 会自动取回，无需重新启动。"));
    general.ui.desktop.setBusNameHeldByAnother(false);

    // On Plasma Wayland the companion is a KWin script, and its status text says running or not
    // running.
    general.ui.desktop.setDesktop(SystemGestureDesktop::plasmaWayland, Companion::kwinScript, false);
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionStatus")), QStringLiteral("Glidra 的 KWin 脚本未运行"));
    EXPECT_EQ(
        general.text(QStringLiteral("desktopCompanionHelp")),
        QStringLiteral("没有它，原生 Wayland 窗口在前台时无法识别应用，也无法调整布局。Glidra 启动时会自动加载它；"
                       "若仍未运行，请确认 Glidra 的 KWin 脚本已安装，然后重新启动 Glidra。"));
    general.ui.desktop.setDesktop(SystemGestureDesktop::plasmaWayland, Companion::kwinScript, true);
    EXPECT_EQ(general.text(QStringLiteral("desktopCompanionStatus")), QStringLiteral("Glidra 的 KWin 脚本正在运行"));
}

// Each setting the page observes resets the controller's gesture state
// once more than the controller does of its own accord; every reset starts a
// new action epoch.
struct Observed {
    // Label passed to SCOPED_TRACE so a failure names the setting.
    const char* name;
    // Writes one observed setting on the settings object.
    std::function<void(ControlSettings&)> change;
};

// The engine stops gestures at each change; the page shown adds nothing to
// that, and its first display changes nothing.
TEST(ControlSettingsViewTest, FirstDisplayResetsNothingAndAChangeResetsOnceWithThePageShown) {
    // One row per setting the page listens to; each row changes a single setting from its default.
    const Observed rows[] = {
        {"recognition level",
         [](ControlSettings& settings) { settings.setRecognitionLevel(GestureRecognitionLevel::deliberate); }},
        {"sensitivity", [](ControlSettings& settings) { settings.setSensitivity(2.2); }},
        {"typing protection",
         [](ControlSettings& settings) { settings.setTypingProtectionEnabled(!settings.typingProtectionEnabled()); }},
        {"disabled applications",
         [](ControlSettings& settings) {
             settings.setDisabledApplications(
                 {DisabledApplication{QStringLiteral("code.desktop"), QStringLiteral("Code")}});
         }},
        {"edge width", [](ControlSettings& settings) { settings.setEdgeWidth(0.12); }},
    };
    // Every row builds its own harness and page, so the epoch count and the HUD log of one row
    // cannot leak into the next.
    for (const Observed& row : rows) {
        SCOPED_TRACE(row.name);
        GeneralPage general;
        // Read before open(), so any reset caused by building or first showing the page would be
        // counted.
        const quint64 before = general.ui.controller.actionEpoch();
        general.open();
        EXPECT_EQ(general.ui.controller.actionEpoch(), before);
        // Opening the page sends nothing to the HUD: no log entry starts with the hud. prefix.
        EXPECT_TRUE(general.ui.h.log.calls.filter(QStringLiteral("hud.")).isEmpty());
        row.change(general.ui.h.settings);
        // Unsigned subtraction; exactly one new epoch means the shown page adds no reset of its
        // own to the one the change causes.
        EXPECT_EQ(general.ui.controller.actionEpoch() - before, 1U);
    }
}

// Makes `locale` the user's for one test, whatever the session's is.
class UserLocale {
public:
    // previous_ is default-constructed before this body runs, so it captures the default locale in
    // force before the switch.
    explicit UserLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // Restores the captured locale even when the test fails partway.
    ~UserLocale() { QLocale::setDefault(previous_); }
    // Not copyable, so the saved locale is restored by only one destructor.
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    QLocale previous_;
};

// Each control writes the user's choice into settings, mirrors values written there, and the
// written values survive a reload from the store.
TEST(ControlSettingsViewTest, ControlsStoreWhatTheUserChoosesAndShowStoredValues) {
    // A fixed English locale makes the decimal separator a point whatever the machine's session
    // uses.
    UserLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    GeneralPage general;
    ControlSettings& settings = general.ui.h.settings;
    settings.setSensitivity(1.55);
    general.open();

    // Shown rounded, stored as it was.
    EXPECT_EQ(general.text(QStringLiteral("sensitivityValue")), QStringLiteral("1.6"));
    // The slider works on a grid of tenths: 1.55 × 10 = 15.5 rounds to 16, and the label shows
    // 1.6.
    EXPECT_EQ(general.find<QSlider>(QStringLiteral("sensitivity"))->value(), 16);
    // Showing the value on the page must not write the rounded 1.6 back.
    EXPECT_EQ(settings.sensitivity(), 1.55);

    // The slider stores the grid's decimals.
    general.find<QSlider>(QStringLiteral("sensitivity"))->setValue(7);
    // Slider value 7 on the tenths grid is stored as 0.7.
    EXPECT_EQ(settings.sensitivity(), 0.7);
    EXPECT_EQ(general.text(QStringLiteral("sensitivityValue")), QStringLiteral("0.7"));

    // The user's locale, also when it changes while shown.
    {
        // Scoped so the English locale returns when this block ends, before the recognition level
        // checks.
        UserLocale german(QLocale(QLocale::German, QLocale::Germany));
        QEvent change(QEvent::LocaleChange);
        // The page is told of the change with a LocaleChange event and reformats the value with a
        // comma: 0,7.
        QCoreApplication::sendEvent(general.page.get(), &change);
        EXPECT_EQ(general.text(QStringLiteral("sensitivityValue")), QStringLiteral("0,7"));
    }

    // Segment 0 is the relaxed level.
    clickSegment(general.find<kit::SegmentedControl>(QStringLiteral("recognitionLevel")), 0);
    EXPECT_EQ(settings.recognitionLevel(), GestureRecognitionLevel::relaxed);
    settings.setRecognitionLevel(GestureRecognitionLevel::deliberate);
    // A write made on settings moves the picker: deliberate is segment 2.
    EXPECT_EQ(general.find<kit::SegmentedControl>(QStringLiteral("recognitionLevel"))->currentIndex(), 2);

    // The typing switch, with the typing history forgotten.
    general.ui.controller.typingMonitor().blockDevice(3);
    const bool protecting = settings.typingProtectionEnabled();
    QTest::mouseClick(general.find<kit::SwitchRow>(QStringLiteral("typingProtectionEnabled"))->switchControl(),
                      Qt::LeftButton);
    EXPECT_EQ(settings.typingProtectionEnabled(), !protecting);
    // After the toggle the monitor's policy equals a default-constructed TypingProtectionPolicy.
    EXPECT_EQ(general.ui.controller.typingMonitor().policy(), TypingProtectionPolicy{});

    // A new settings object read from the same store shows that each choice was written through,
    // not only held in memory.
    ControlSettings reloaded(general.ui.h.defaults);
    EXPECT_EQ(reloaded.sensitivity(), 0.7);
    EXPECT_EQ(reloaded.recognitionLevel(), GestureRecognitionLevel::deliberate);
    EXPECT_EQ(reloaded.typingProtectionEnabled(), !protecting);
}

// An import writes the sensitivity while the page shows: the slider follows
// without writing its grid value back.
TEST(ControlSettingsViewTest, ASensitivityWrittenElsewhereWhileShownStaysAsWritten) {
    // The English locale pins the expected "1.6" label.
    UserLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    GeneralPage general;
    general.open();
    ControlSettings& settings = general.ui.h.settings;
    // Written after open(), as an import would do while the page is on screen.
    settings.setSensitivity(1.55);
    EXPECT_EQ(general.find<QSlider>(QStringLiteral("sensitivity"))->value(), 16);
    EXPECT_EQ(general.text(QStringLiteral("sensitivityValue")), QStringLiteral("1.6"));
    EXPECT_EQ(settings.sensitivity(), 1.55);
    // The store also keeps 1.55; a write-back from the slider would have stored 1.6.
    EXPECT_EQ(ControlSettings(general.ui.h.defaults).sensitivity(), 1.55);
}

// Hints off hides the position picker and the HUD; choosing a new position shows a sample notice
// on the HUD.
TEST(ControlSettingsViewTest, HintsOffHideThePickerAndTheHUDAndANewPositionShowsTheSample) {
    GeneralPage general;
    ControlSettings& settings = general.ui.h.settings;
    settings.setShowOperationHints(true);
    settings.setOperationHintPosition(HUDPosition::bottom);
    general.open();
    // The return value is dropped; the call makes the controller create its HUD, which in the
    // harness records notices and calls.
    general.ui.controller.hud();  // a HUD that records
    EXPECT_TRUE(general.shown(QStringLiteral("operationHintPosition")));

    // Segment 3 is topRight.
    clickSegment(general.find<kit::SegmentedControl>(QStringLiteral("operationHintPosition")), 3);
    EXPECT_EQ(settings.operationHintPosition(), HUDPosition::topRight);
    ASSERT_FALSE(general.ui.h.hud->notices.empty());
    // The sample notice carries the position's title and symbol.
    EXPECT_EQ(general.ui.h.hud->notices.back().text, QStringLiteral("提示位置"));
    EXPECT_EQ(general.ui.h.hud->notices.back().symbol, QStringLiteral("rectangle.inset.filled"));

    // The hide count is taken relative to its value here, since earlier steps may already have
    // logged hides.
    const int hidesBefore = general.hudCalls(QStringLiteral("hud.hide"));
    QTest::mouseClick(general.find<kit::SwitchRow>(QStringLiteral("showOperationHints"))->switchControl(),
                      Qt::LeftButton);
    EXPECT_FALSE(settings.showOperationHints());
    EXPECT_EQ(general.hudCalls(QStringLiteral("hud.hide")), hidesBefore + 1);
    EXPECT_FALSE(general.shown(QStringLiteral("operationHintPosition")));

    // Back on: the picker returns with the position chosen before, and
    // nothing further reaches the HUD.
    const QStringList calls = general.ui.h.log.calls;
    QTest::mouseClick(general.find<kit::SwitchRow>(QStringLiteral("showOperationHints"))->switchControl(),
                      Qt::LeftButton);
    EXPECT_TRUE(general.shown(QStringLiteral("operationHintPosition")));
    // The position chosen earlier is kept while hints are off.
    EXPECT_EQ(general.find<kit::SegmentedControl>(QStringLiteral("operationHintPosition"))->currentIndex(), 3);
    EXPECT_EQ(general.ui.h.log.calls, calls);
}

// The connection row shows the controller's status and enables reconnecting only while it is
// listening.
TEST(ControlSettingsViewTest, TheConnectionRowFollowsTheController) {
    GeneralPage general;
    general.open();
    // Paused: the status line, and no reconnecting.
    EXPECT_EQ(general.text(QStringLiteral("connectionStatus")), general.ui.controller.menuStatusText());
    EXPECT_FALSE(general.find<QPushButton>(QStringLiteral("reconnect"))->isEnabled());

    // Switches control on with a trackpad present, so the controller starts listening.
    general.ui.switchOnWithTrackpad();
    ASSERT_TRUE(general.ui.controller.isListening());
    EXPECT_EQ(general.text(QStringLiteral("connectionStatus")), QStringLiteral("触控板已连接"));
    ASSERT_TRUE(general.find<QPushButton>(QStringLiteral("reconnect"))->isEnabled());
    QTest::mouseClick(general.find<QPushButton>(QStringLiteral("reconnect")), Qt::LeftButton);
    // One click logs exactly one manual reconnect request.
    EXPECT_EQ(general.ui.h.log.count(QStringLiteral("recovery.manualReconnect")), 1);
}

// Each login item status gives its own button label and message, a failed toggle shows the error,
// and the window's next activation re-reads the status.
TEST(ControlSettingsViewTest, TheLaunchRowShowsEachLoginItemState) {
    using Status = LoginItems::Status;
    // One status with the button label and message the page should show for it.
    struct Row {
        Status status;
        QString button;
        QString message;
    };
    const Row rows[] = {
        {Status::notRegistered, QStringLiteral("开启开机启动"), QStringLiteral("开机启动未开启。")},
        {Status::enabled, QStringLiteral("关闭开机启动"), QStringLiteral("已设置为登录时启动。")},
        {Status::requiresApproval, QStringLiteral("关闭开机启动"),
         QStringLiteral("请在桌面的自启动设置中重新允许 Glidra，或先关闭再开启开机启动。")},
    };
    // A fresh page per status, set before open(), so each row checks the first display.
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.status));
        GeneralPage general;
        general.ui.loginItems.setStatus(row.status);
        general.open();
        EXPECT_EQ(general.find<QPushButton>(QStringLiteral("launchAtLogin"))->text(), row.button);
        EXPECT_EQ(general.text(QStringLiteral("loginItemMessage")), row.message);
    }

    // A toggle that fails shows the system's reason under the row.
    GeneralPage general;
    general.open();
    // The next registration fails with this text, which the message then quotes.
    general.ui.loginItems.setRegisterFailure(QStringLiteral("Operation not permitted"));
    QTest::mouseClick(general.find<QPushButton>(QStringLiteral("launchAtLogin")), Qt::LeftButton);
    EXPECT_EQ(general.text(QStringLiteral("loginItemMessage")), QStringLiteral("设置失败：Operation not permitted"));
    // The failed attempt leaves the status unregistered, so the button still offers to switch
    // launch at login on.
    EXPECT_EQ(general.find<QPushButton>(QStringLiteral("launchAtLogin"))->text(), QStringLiteral("开启开机启动"));

    // The user changed it outside; the window's next activation shows it.
    general.ui.loginItems.setRegisterFailure(std::nullopt);
    general.ui.loginItems.setStatus(Status::enabled);
    // Going inactive and back to active is the activation on which the page reads the status
    // again.
    general.ui.scenePhase.setPhase(ScenePhase::Phase::inactive);
    general.ui.scenePhase.setPhase(ScenePhase::Phase::active);
    EXPECT_EQ(general.find<QPushButton>(QStringLiteral("launchAtLogin"))->text(), QStringLiteral("关闭开机启动"));
}

// Permission lines follow the input trust; it is re-read on activation or by the recheck button,
// and the cross-application typing monitor arrives once trust is given.
TEST(ControlSettingsViewTest, PermissionLinesFollowTheTrustAndAreReadAgainOnActivation) {
    GeneralPage general;
    // Typing protection on and control enabled, so a lack of trust also shows the typing warning.
    general.ui.h.settings.setTypingProtectionEnabled(true);
    general.ui.controller.setEnabled(true);
    general.open();
    EXPECT_EQ(general.text(QStringLiteral("permissionStatus")), QStringLiteral("输入设备未授权"));
    EXPECT_TRUE(general.shown(QStringLiteral("permissionMissingHelp")));
    EXPECT_TRUE(general.shown(QStringLiteral("typingPermissionWarning")));
    // No settings pane to open on this desktop.
    EXPECT_EQ(general.page->findChild<QPushButton*>(QStringLiteral("openPermissionSettings")), nullptr);

    // Granted while away: the window's activation reads it again, without
    // "重新检查", and the cross-application typing monitor comes in.
    general.ui.h.inputAccess.setTrusted(true);
    // Moving to the background alone does not re-read: the warning from the untrusted state is
    // still there.
    general.ui.scenePhase.setPhase(ScenePhase::Phase::background);
    EXPECT_TRUE(general.shown(QStringLiteral("typingPermissionWarning")));
    general.ui.scenePhase.setPhase(ScenePhase::Phase::active);
    EXPECT_EQ(general.text(QStringLiteral("permissionStatus")), QStringLiteral("输入设备已授权"));
    EXPECT_FALSE(general.shown(QStringLiteral("permissionMissingHelp")));
    EXPECT_FALSE(general.shown(QStringLiteral("typingPermissionWarning")));
    // With control enabled and trust present, activation installs the global typing monitor.
    EXPECT_TRUE(general.ui.controller.typingMonitor().hasGlobalMonitor());

    // Taken away: "重新检查" sees it.
    general.ui.h.inputAccess.setTrusted(false);
    QTest::mouseClick(general.find<QPushButton>(QStringLiteral("recheckPermission")), Qt::LeftButton);
    EXPECT_EQ(general.text(QStringLiteral("permissionStatus")), QStringLiteral("输入设备未授权"));
    EXPECT_TRUE(general.shown(QStringLiteral("typingPermissionWarning")));
}

// The input service's state stands in the group, read again by "重新检查";
// what the udev rules are for follows it.
TEST(ControlSettingsViewTest, TheInputServiceLineSaysItsStateAndTheRulesAreTheFallback) {
    // One page serves all cases; each case sets the service state and presses recheck, so the
    // texts come from the new state only.
    GeneralPage general;
    general.open();
    // One service state with the status line and udev rules instruction expected for it.
    struct Case {
        InputService service;
        const char* status;
        const char* rules;
    };
    const Case cases[] = {
        {InputService::answering,
         "输入服务 glidra-inputd 已安装并在响应：它只为 Glidra 读取触控板、键盘和鼠标，并创建虚拟输入设备。",
         "有输入服务时无需这些 udev 规则。若键盘仍显示未授权，以 root 身份运行 systemctl restart "
         "glidra-inputd.socket，然后重新启动 Glidra。"},
        {InputService::notAnswering,
         "输入服务 glidra-inputd 已安装，但没有响应或拒绝了 Glidra：以 root 身份运行 systemctl restart "
         "glidra-inputd.socket，然后重新检查。",
         "没有输入服务时，每项权限由一条 udev 规则授予。这是备用方式：每条规则会把设备交给你运行的所有程序。"
         "只需安装要用的几项：在终端中运行对应的命令，然后返回这里。"},
        {InputService::notInstalled,
         "未安装输入服务 glidra-inputd（它只把输入设备交给 Glidra）：在 Glidra 的源代码文件夹中以 root "
         "身份运行 su -c scripts/run 安装它。",
         "没有输入服务时，每项权限由一条 udev 规则授予。这是备用方式：每条规则会把设备交给你运行的所有程序。"
         "只需安装要用的几项：在终端中运行对应的命令，然后返回这里。"},
    };
    // SCOPED_TRACE with the status text identifies the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        general.ui.h.inputAccess.setInputService(c.service);
        // The recheck click is what makes the page read the service state again.
        QTest::mouseClick(general.find<QPushButton>(QStringLiteral("recheckPermission")), Qt::LeftButton);
        EXPECT_EQ(general.text(QStringLiteral("inputServiceStatus")), QString::fromUtf8(c.status));
        EXPECT_EQ(general.text(QStringLiteral("permissionInstruction")), QString::fromUtf8(c.rules));
        // What a rule would open to every program is said only where rules
        // are what grants access.
        EXPECT_EQ(general.text(QStringLiteral("inputGrantFeatures:keyboards")),
                  c.service == InputService::answering
                      ? QStringLiteral("用于手势要求的修饰键、打字防误触、按住的按键和键盘锁定。")
                      : QStringLiteral("用于手势要求的修饰键、打字防误触、按住的按键和键盘锁定。"
                                       "授权后，你运行的任何程序都能读取你输入的每个按键。"));
        // Only the answering state is saved as a picture.
        if (c.service == InputService::answering) general.picture(QStringLiteral("general-input-service-answering"));
    }
}

// Reading the trust again while control is paused shows it, but the
// cross-application typing monitor waits for control to be switched on.
TEST(ControlSettingsViewTest, ReadingTheTrustWhilePausedInstallsNoKeyMonitor) {
    // Control stays paused throughout the first half.
    GeneralPage general;
    general.ui.h.settings.setTypingProtectionEnabled(true);
    general.open();
    ASSERT_FALSE(general.ui.controller.isEnabled());
    general.ui.h.inputAccess.setTrusted(true);
    // The recheck click shows the trust even while control is paused.
    QTest::mouseClick(general.find<QPushButton>(QStringLiteral("recheckPermission")), Qt::LeftButton);
    EXPECT_EQ(general.text(QStringLiteral("permissionStatus")), QStringLiteral("输入设备已授权"));
    general.ui.scenePhase.setPhase(ScenePhase::Phase::background);
    general.ui.scenePhase.setPhase(ScenePhase::Phase::active);
    // An activation while paused still installs no global key monitor.
    EXPECT_FALSE(general.ui.controller.typingMonitor().hasGlobalMonitor());

    // Once control is enabled, the next activation installs it.
    general.ui.controller.setEnabled(true);
    general.ui.scenePhase.setPhase(ScenePhase::Phase::background);
    general.ui.scenePhase.setPhase(ScenePhase::Phase::active);
    EXPECT_TRUE(general.ui.controller.typingMonitor().hasGlobalMonitor());
}

// Each grant says whether it is there and what it adds; a missing one gives
// the command that installs its rule.
TEST(ControlSettingsViewTest, TheInputGrantsShowEachOnItsOwnWithTheCommandsOfTheMissingOnes) {
    // Trust is given but the keyboards grant is not, so one grant is missing among the three.
    GeneralPage general;
    general.ui.h.settings.setTypingProtectionEnabled(true);
    general.ui.h.inputAccess.setTrusted(true);
    general.ui.h.inputAccess.setInputGrant(InputGrant::keyboards, false);
    general.open();
    EXPECT_EQ(general.text(QStringLiteral("inputGrantStatus:touchpad")), QStringLiteral("触控板：已授权"));
    EXPECT_EQ(general.text(QStringLiteral("inputGrantStatus:keyboards")), QStringLiteral("键盘：未授权"));
    EXPECT_EQ(general.text(QStringLiteral("inputGrantStatus:virtualInput")),
              QStringLiteral("虚拟输入设备（/dev/uinput）：已授权"));
    // Granted entries hide their command; only a missing grant shows the rule to install.
    EXPECT_FALSE(general.shown(QStringLiteral("inputGrantCommand:touchpad")));
    EXPECT_FALSE(general.shown(QStringLiteral("inputGrantCommand:virtualInput")));
    ASSERT_TRUE(general.shown(QStringLiteral("inputGrantCommand:keyboards")));
    auto* shown = general.find<kit::ShellCommandView>(QStringLiteral("inputGrantCommand:keyboards"));
    const QString command = shown->command();
    // The command is checked only by its prefix and the rule file name, not in full.
    EXPECT_TRUE(command.startsWith(QStringLiteral("su -c 'install -m 0644 -t /etc/udev/rules.d ")));
    EXPECT_TRUE(command.contains(QStringLiteral("/70-glidra-keyboards.rules")));
    // The command text can be selected with the mouse, so it can be copied into a terminal.
    EXPECT_TRUE(shown->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Touchpad and /dev/uinput are what the actions need: the page counts
    // the access as given, but typing in other applications is seen only
    // through the keyboards.
    EXPECT_EQ(general.text(QStringLiteral("permissionStatus")), QStringLiteral("输入设备已授权"));
    EXPECT_TRUE(general.shown(QStringLiteral("typingPermissionWarning")));
    general.picture(QStringLiteral("general-input-grants"));

    // The keyboards' rule installed and "重新检查" pressed.
    general.ui.h.inputAccess.setInputGrant(InputGrant::keyboards, true);
    // Recheck re-reads the grants after the keyboards' rule is in place.
    QTest::mouseClick(general.find<QPushButton>(QStringLiteral("recheckPermission")), Qt::LeftButton);
    EXPECT_EQ(general.text(QStringLiteral("inputGrantStatus:keyboards")), QStringLiteral("键盘：已授权"));
    EXPECT_FALSE(general.shown(QStringLiteral("inputGrantCommand:keyboards")));
    EXPECT_FALSE(general.shown(QStringLiteral("typingPermissionWarning")));

    // Taken away again while the window was elsewhere.
    general.ui.h.inputAccess.setInputGrant(InputGrant::virtualInput, false);
    // The background and active pair is the window's activation, which re-reads the grants without
    // a recheck.
    general.ui.scenePhase.setPhase(ScenePhase::Phase::background);
    general.ui.scenePhase.setPhase(ScenePhase::Phase::active);
    EXPECT_EQ(general.text(QStringLiteral("inputGrantStatus:virtualInput")),
              QStringLiteral("虚拟输入设备（/dev/uinput）：未授权"));
    EXPECT_TRUE(general.shown(QStringLiteral("inputGrantCommand:virtualInput")));
}

// The force press panel's progress bar follows the controller, and the chosen level is stored and
// mirrors later writes.
TEST(ForcePressSettingsViewTest, TheBarFollowsTheControllerAndTheLevelPersists) {
    test::UiHarness ui;
    // The panel takes the settings and the engine status directly, without the general page.
    ForcePressSettingsView panel(ui.h.settings, ui.engineStatus);
    panel.resize(420, 160);
    panel.show();
    auto* bar = panel.findChild<QProgressBar*>(QStringLiteral("pressureProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("重压触发进度"));
    EXPECT_EQ(bar->value(), 0);
    // Nothing on this machine senses force yet, and the panel says so.
    EXPECT_TRUE(panel.findChild<QWidget*>(QStringLiteral("noForceSensing"))->isVisibleTo(&panel));

    // Progress is a fraction scaled onto the bar's integer range: 0.6364 gives 636, and 1.0 gives
    // exactly progressScale.
    ui.controller.setPressureProgress(0.6364);
    EXPECT_EQ(bar->value(), 636);
    ui.controller.setPressureProgress(1.0);
    EXPECT_EQ(bar->value(), ForcePressSettingsView::progressScale);
    // Resetting the gesture state returns the bar to zero.
    ui.controller.resetGestureState();
    EXPECT_EQ(bar->value(), 0);

    auto* level = panel.findChild<kit::SegmentedControl*>(QStringLiteral("forcePressLevel"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->options(), (QStringList{QStringLiteral("较轻"), QStringLiteral("标准"), QStringLiteral("较重")}));
    // Three levels, with the middle one, index 1, selected by default.
    EXPECT_EQ(level->currentIndex(), 1);
    // Index 2 is the firm level, which is stored in settings and in the store.
    clickSegment(level, 2);
    EXPECT_EQ(ui.h.settings.forcePressLevel(), ForcePressLevel::firm);
    EXPECT_EQ(ControlSettings(ui.h.defaults).forcePressLevel(), ForcePressLevel::firm);
    // A change made elsewhere shows, silently.
    ui.h.settings.setForcePressLevel(ForcePressLevel::light);
    // A write made on settings elsewhere moves the picker to light, index 0.
    EXPECT_EQ(level->currentIndex(), 0);
    test::saveForReview(test::pictureOf(panel), QStringLiteral("force-press-settings"));
}

}  // namespace
}  // namespace glidra
