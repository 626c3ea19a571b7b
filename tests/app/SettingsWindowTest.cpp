/*
 * Drives the settings window's content view and the window itself against the test harness's
 * controller, settings and manual clock. The sidebar rebuilds each page from a PageFactories
 * table, and PageCounter's factories count how often each page is built and how many copies are
 * alive. The scroll area returns to the top on a page change, and the setup guide shows only on
 * some pages. Issue banners come from the controller's issues and from settings that fail to write
 * or to read; the controller's issues clear five seconds after their text appeared. The toolbar
 * button's effect follows the connection state.
 */
#include "app/ContentView.h"
#include "app/SettingsPageHeader.h"
#include "app/SettingsWindow.h"
#include "app/TrackpadConnectionIndicator.h"
#include "app/TrackpadSetupGuide.h"
#include "app/TrackpadToolbarControls.h"
#include "app/UiContext.h"
#include "platform/sim/SimUserDefaults.h"
#include "settings/ControlSettings.h"
#include "settings/SettingsKeys.h"
#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "views/actions/ActionIssueView.h"
#include "views/actions/BrowserVideoIssueView.h"
#include "views/kit/ScreenRoom.h"
#include "views/kit/StyledLabel.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace glidra {
namespace {

// A page that says which page it is and counts how many of it are alive.
struct PageCounter {
    // built counts each run of a page's factory; alive goes up with it and down when that widget
    // is destroyed, so 0 means every copy of the page has been deleted.
    std::map<SettingsPage, int> built;
    std::map<SettingsPage, int> alive;

    // Each factory captures this, so the counter must still exist whenever a page widget it made
    // is destroyed.
    PageFactories factories(std::initializer_list<SettingsPage> pages) {
        PageFactories table;
        for (const auto page : pages) {
            table[page] = [this, page](UiContext&) -> QWidget* {
                ++built[page];
                ++alive[page];
                // A page shows "page " followed by its raw enum name and is named "page", which is
                // enough to tell the pages apart.
                auto* widget = new QLabel(QStringLiteral("page ") + enumRaw(page));
                widget->setObjectName(QStringLiteral("page"));
                // Fires when the widget is deleted, including deletions that wait until
                // flushDeletes runs.
                QObject::connect(widget, &QObject::destroyed, [this, page] { --alive[page]; });
                return widget;
            };
        }
        return table;
    }
};

class SettingsWindowTest : public ::testing::Test {
protected:
    // Outlives the harness, which deletes the last pages as it goes.
    PageCounter pages;
    test::UiHarness ui;
    // Refers into ui, so it is declared after ui and is initialised after it.
    TrackpadController& c = ui.controller;

    // The empty table, used by the banner tests, registers no page widgets. Sizing and showing the
    // view gives its layouts real geometry and makes visibility checks meaningful.
    std::unique_ptr<ContentView> makeContent(PageFactories table = {}) {
        auto view = std::make_unique<ContentView>(ui.context, std::move(table));
        view->resize(960, 680);
        view->show();
        return view;
    }

    static QString headerTitle(const ContentView& view) {
        const auto* header = view.findChild<SettingsPageHeader*>(QStringLiteral("pageHeader"));
        return header ? header->findChild<QLabel*>(QStringLiteral("pageTitle"))->text() : QString();
    }
    // The banners shown, top to bottom.
    static QStringList banners(const ContentView& view) {
        // Activating the layout first brings the banners' y positions up to date before they are
        // sorted.
        auto* issues = view.findChild<QWidget*>(QStringLiteral("issues"));
        issues->layout()->activate();
        auto shown = issues->findChildren<kit::StatusBanner*>();
        // Only banners visible within the window count, so a hidden banner reads as no banner.
        shown.removeIf([&](const kit::StatusBanner* banner) { return !banner->isVisibleTo(view.window()); });
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        QStringList texts;
        // Each entry reads as objectName:text, for example "actionIssue:" followed by the issue's
        // text.
        for (auto* banner : shown) texts << banner->objectName() + QLatin1Char(':') + banner->text();
        return texts;
    }
    // Clicks the centre of the row in the viewport as a user would, then runs deferred deletions
    // so the page that was replaced is already gone when the counts are read.
    static void selectRow(ContentView& view, int row) {
        auto* sidebar = view.findChild<QListWidget*>(QStringLiteral("sidebar"));
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {},
                          sidebar->visualItemRect(sidebar->item(row)).center());
        test::UiHarness::flushDeletes();
    }
};

TEST_F(SettingsWindowTest, TheSidebarListsThreePagesAndEachSelectionBuildsItsPageAnew) {
    auto view = makeContent(pages.factories({SettingsPage::gestures, SettingsPage::edges, SettingsPage::general}));
    auto* sidebar = view->findChild<QListWidget*>(QStringLiteral("sidebar"));
    ASSERT_EQ(sidebar->count(), 3);
    EXPECT_EQ(sidebar->item(0)->text(), QStringLiteral("手势"));
    EXPECT_EQ(sidebar->item(1)->text(), QStringLiteral("边缘控制"));
    EXPECT_EQ(sidebar->item(2)->text(), QStringLiteral("通用设置"));
    // The first page shown is gestures, built once when the view was made.
    EXPECT_EQ(view->page(), SettingsPage::gestures);
    EXPECT_EQ(headerTitle(*view), QStringLiteral("手势"));
    EXPECT_EQ(pages.built[SettingsPage::gestures], 1);

    selectRow(*view, 2);
    EXPECT_EQ(view->page(), SettingsPage::general);
    EXPECT_EQ(headerTitle(*view), QStringLiteral("通用设置"));
    // Leaving gestures deletes its page: nothing is kept for a later return.
    EXPECT_EQ(pages.alive[SettingsPage::gestures], 0);
    EXPECT_EQ(pages.alive[SettingsPage::general], 1);

    selectRow(*view, 0);
    // Coming back runs the factory again, so gestures has been built twice.
    EXPECT_EQ(pages.built[SettingsPage::gestures], 2);
    EXPECT_EQ(pages.alive[SettingsPage::general], 0);
}

TEST_F(SettingsWindowTest, EachPageOpensAtItsTop) {
    PageFactories table;
    for (const auto page : {SettingsPage::gestures, SettingsPage::general}) {
        table[page] = [](UiContext&) -> QWidget* {
            auto* tall = new QLabel(QStringLiteral("tall"));
            // 3000 px is far taller than the 680 px view, so the scroll bar's maximum is above 0.
            tall->setMinimumHeight(3000);
            return tall;
        };
    }
    auto view = makeContent(std::move(table));
    auto* bar = view->findChild<QScrollArea*>(QStringLiteral("detailScroll"))->verticalScrollBar();
    // Three rounds of posted layout requests and event processing, so that a layout change caused
    // by one round is handled in the next and the scroll range is current before it is read.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    };
    // Before each switch the bar is pushed to its bottom; the ASSERT_GT checks that there was room
    // to scroll, so the later 0 really shows a reset.
    for (const auto page : {SettingsPage::general, SettingsPage::gestures}) {
        settle();
        bar->setValue(bar->maximum());
        ASSERT_GT(bar->value(), 0);
        view->setPage(page);
        test::UiHarness::flushDeletes();
        settle();
        EXPECT_EQ(bar->value(), 0) << enumRaw(page).toStdString();
    }
}

TEST_F(SettingsWindowTest, TheGuideShowsOnGesturesAndEdgesOnlyAndNothingSelectedReadsAsGestures) {
    auto view = makeContent(pages.factories({SettingsPage::gestures, SettingsPage::practice}));
    struct Case {
        std::optional<SettingsPage> page;
        const char* header;
        bool guide;
        bool hasPage;
    };
    // No selection reads as gestures. Edges shows a header and the guide but no page widget,
    // because it has no factory; practice has a page but no guide; general has neither.
    const Case cases[] = {
        {std::nullopt, "手势", true, true},
        {SettingsPage::edges, "边缘控制", true, false},  // not registered: an empty slot
        {SettingsPage::practice, "练习", false, true},
        {SettingsPage::general, "通用设置", false, false},
        {SettingsPage::gestures, "手势", true, true},
    };
    for (const auto& page : cases) {
        view->setPage(page.page);
        test::UiHarness::flushDeletes();
        const auto where = page.page ? enumRaw(*page.page).toStdString() : std::string("none");
        EXPECT_EQ(headerTitle(*view), QString::fromUtf8(page.header)) << where;
        EXPECT_EQ(view->findChild<TrackpadSetupGuide*>() != nullptr, page.guide) << where;
        EXPECT_EQ(view->pageWidget() != nullptr, page.hasPage) << where;
        // Control is paused: wherever the guide shows, it says so.
        if (auto* guide = view->findChild<TrackpadSetupGuide*>()) {
            // Control is never switched on in this test, so the paused card is the one expected.
            EXPECT_EQ(guide->card(), TrackpadSetupGuide::Card::paused) << where;
        }
    }
    // The selection of nothing shows no selected row.
    view->setPage(std::nullopt);
    // setPage(nullopt) shows the gestures page yet leaves every sidebar row unselected.
    EXPECT_TRUE(view->findChild<QListWidget*>(QStringLiteral("sidebar"))->selectedItems().isEmpty());
}

// The 5-second clearing of the issue banners, on the manual clock.
TEST_F(SettingsWindowTest, IssueBannersClearFiveSecondsAfterTheirTextAppeared) {
    const QString a = QStringLiteral("找不到应用，请重新选择");
    const QString b = QStringLiteral("未能打开网址");
    auto view = makeContent();

    // The same text twice: the first clearance stands.
    c.setActionIssue(a);
    // The issue is set at t=0 and the same text again at t=2. At t=4.9 it still stands and at
    // t=5.0 it is gone, so setting the same text again does not restart its five seconds.
    ui.advanceBy(2);
    c.setActionIssue(a);
    ui.advanceBy(2.9);
    EXPECT_EQ(c.actionIssue(), a);
    ui.advanceBy(0.1);
    EXPECT_EQ(c.actionIssue(), std::nullopt);
    test::UiHarness::flushDeletes();
    // flushDeletes runs deferred deletions before the banners are read.
    EXPECT_TRUE(banners(*view).isEmpty());

    // A, then B three seconds later: B stays its own five seconds.
    c.setActionIssue(a);
    // A is set at t=0 and B at t=3. At t=5, when A's five seconds end, B still stands; B clears at
    // t=8, five seconds after it appeared.
    ui.advanceBy(3);
    c.setActionIssue(b);
    test::UiHarness::flushDeletes();
    EXPECT_EQ(banners(*view), QStringList{QStringLiteral("actionIssue:") + b});
    ui.advanceBy(2);
    EXPECT_EQ(c.actionIssue(), b);
    ui.advanceBy(3);
    EXPECT_EQ(c.actionIssue(), std::nullopt);

    // Dismissed early: cleared at once, and the old clearance does not touch
    // the same text set again later.
    c.setActionIssue(a);
    // A is set at t=0 and dismissed at t=1, then set again at t=3. At t=6 it still stands, past
    // the t=5 clearance of the first A, and it clears at t=8.
    ui.advanceBy(1);
    test::UiHarness::flushDeletes();
    QTest::mouseClick(view->findChild<ActionIssueView*>()->findChild<QToolButton*>(QStringLiteral("dismissIssue")),
                      Qt::LeftButton);
    EXPECT_EQ(c.actionIssue(), std::nullopt);
    ui.advanceBy(2);
    c.setActionIssue(a);
    ui.advanceBy(3);
    EXPECT_EQ(c.actionIssue(), a);
    ui.advanceBy(2);
    EXPECT_EQ(c.actionIssue(), std::nullopt);
}

TEST_F(SettingsWindowTest, TheVideoBannerClearsTheSameWayAndStandsBelowTheActionBanner) {
    auto view = makeContent();
    c.setVideoControlIssue(QStringLiteral("请先在浏览器中播放视频"));
    ui.advanceBy(1);
    c.setActionIssue(QStringLiteral("未能复制"));
    test::UiHarness::flushDeletes();
    // The video issue appeared a second earlier, yet the action banner is listed above it.
    EXPECT_EQ(banners(*view), (QStringList{QStringLiteral("actionIssue:未能复制"),
                                           QStringLiteral("videoControlIssue:请先在浏览器中播放视频")}));
    // Both above the header.
    auto* issues = view->findChild<QWidget*>(QStringLiteral("issues"));
    auto* header = view->findChild<SettingsPageHeader*>();
    EXPECT_LT(issues->geometry().top(), header->geometry().top());
    // Pictures the two banners for review under "window-banners".
    test::saveForReview(test::pictureOf(*view), QStringLiteral("window-banners"));

    // The video issue set at t=0 clears at t=5; the action issue set at t=1 still stands, and it
    // clears at t=6.
    ui.advanceBy(4);
    EXPECT_EQ(c.videoControlIssue(), std::nullopt);
    EXPECT_TRUE(c.actionIssue().has_value());
    ui.advanceBy(1);
    EXPECT_EQ(c.actionIssue(), std::nullopt);
}

TEST_F(SettingsWindowTest, ANewWindowShowsAnUnclearedIssueWithAFreshClearance) {
    c.setActionIssue(QStringLiteral("未能复制"));
    // The window is opened at t=30, so the issue's five seconds count from then: 4.9 s later it
    // stands and at 5.0 s it is gone.
    ui.advanceBy(30);  // no window: nothing clears it
    auto view = makeContent();
    EXPECT_EQ(banners(*view), QStringList{QStringLiteral("actionIssue:未能复制")});
    ui.advanceBy(4.9);
    EXPECT_TRUE(c.actionIssue().has_value());
    ui.advanceBy(0.1);
    EXPECT_EQ(c.actionIssue(), std::nullopt);
}

TEST_F(SettingsWindowTest, AFailedSettingsWriteShowsUntilAWriteSucceeds) {
    auto view = makeContent();
    // Writes now fail with the given reason, and the banner shows that reason after its fixed
    // prefix.
    ui.h.defaults.setFailsWrites(true, QStringLiteral("磁盘已满"));
    ui.h.settings.setSensitivity(2.0);
    test::UiHarness::flushDeletes();
    EXPECT_EQ(banners(*view), QStringList{QStringLiteral("settingsWriteFailure:无法保存设置：磁盘已满")});
    ui.advanceBy(10);  // not an action issue: no clearance
    EXPECT_EQ(banners(*view).size(), 1);

    // With writes succeeding again, setting the same 2.0 once more is enough to take the banner
    // down.
    ui.h.defaults.setFailsWrites(false);
    ui.h.settings.setSensitivity(2.0);
    test::UiHarness::flushDeletes();
    EXPECT_TRUE(banners(*view).isEmpty());
}

TEST_F(SettingsWindowTest, SettingsTheStoreCouldNotReadAreToldOnceLikeAFailedWrite) {
    sim::SimUserDefaults defaults;
    // A rule this version cannot read, moved to the copy key at load.
    defaults.preload(settings_key::rules,
                     QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("action"), QStringLiteral("summonTheMoon")}}}));
    // These settings load the preloaded defaults, so unreadableNotice counts the one unreadable
    // rule and names the settings file.
    ControlSettings settings(defaults);
    const QString notice = settings.unreadableNotice();
    ASSERT_TRUE(notice.startsWith(QStringLiteral("设置文件 /sim/settings.json 中有 1 项设置未能使用")))
        << notice.toStdString();
    // The context shares the harness's updates and paired trackpads but reads these settings, so
    // the view sees the unreadable notice.
    ViewContext views = ui.viewsWith(settings, ui.fileDialogs);
    UiContext context{views, ui.context.updates, ui.context.pairedTrackpads};
    const auto open = [&] {
        auto view = std::make_unique<ContentView>(context, PageFactories{});
        view->resize(960, 680);
        view->show();
        return view;
    };

    // setAsideTold becomes true only once a window has shown the notice.
    EXPECT_FALSE(defaults.value(settings_key::setAsideTold));
    auto view = open();
    EXPECT_EQ(banners(*view), QStringList{QStringLiteral("settingsUnreadable:") + notice});
    // Shown: the next start does not bring it back.
    EXPECT_TRUE(defaults.value(settings_key::setAsideTold));
    ui.advanceBy(10);  // no clearance
    defaults.setFailsWrites(true, QStringLiteral("磁盘已满"));
    settings.setSensitivity(2.0);
    test::UiHarness::flushDeletes();
    // The unreadable notice stays above the write failure; the two banners stand together.
    EXPECT_EQ(banners(*view), (QStringList{QStringLiteral("settingsUnreadable:") + notice,
                                           QStringLiteral("settingsWriteFailure:无法保存设置：磁盘已满")}));
    defaults.setFailsWrites(false);
    settings.setSensitivity(2.0);
    test::UiHarness::flushDeletes();

    // A window closed with the banner still up shows it again.
    view = open();
    // Reopened before any dismissal, the notice shows again. After it is dismissed, the next
    // window shows nothing.
    EXPECT_EQ(banners(*view), QStringList{QStringLiteral("settingsUnreadable:") + notice});
    auto* banner = view->findChild<ActionIssueView*>(QStringLiteral("settingsUnreadable"));
    QTest::mouseClick(banner->findChild<QToolButton*>(QStringLiteral("dismissIssue")), Qt::LeftButton);
    test::UiHarness::flushDeletes();
    EXPECT_TRUE(banners(*view).isEmpty());
    view = open();
    EXPECT_TRUE(banners(*view).isEmpty());
}

TEST_F(SettingsWindowTest, TheToolbarPausesWhenConnectedAndConnectsOtherwise) {
    auto view = makeContent();
    auto* indicator = view->findChild<TrackpadConnectionIndicator*>();
    auto* button = view->findChild<QToolButton*>(QStringLiteral("controlButton"));
    // The tooltip's fixed first line; while connected, the controller's status follows it.
    const QString fixed = QStringLiteral("每 2 秒检查设备连接；实际操作时验证触点数据。闲置不会触发重连。\n");

    // Nothing is connected yet: the title reads unconnected and the button offers play.
    EXPECT_FALSE(indicator->isConnected());
    EXPECT_EQ(indicator->findChild<QLabel*>(QStringLiteral("connectionTitle"))->text(), QStringLiteral("未连接"));
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("play.fill"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("连接触控板"));
    EXPECT_TRUE(indicator->toolTip().startsWith(fixed));

    // Pressed while paused: connects (switches control on).
    ui.framework.addDevice();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(c.isListening());
    c.setConnectionState(TrackpadConnectionState::idle);  // as the recovery's heartbeat reports
    EXPECT_EQ(indicator->findChild<QLabel*>(QStringLiteral("connectionTitle"))->text(), QStringLiteral("已连接"));
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("pause.fill"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("暂停触控板控制"));
    EXPECT_EQ(indicator->toolTip(), fixed + c.status());
    test::saveForReview(test::pictureOf(*view->findChild<TrackpadToolbarControls*>()),
                        QStringLiteral("toolbar-connected"));

    // Reconnecting while on: the play button reconnects instead of pausing.
    c.setConnectionState(TrackpadConnectionState::reconnecting);
    // While reconnecting, a press keeps control enabled. Once active, a press pauses, turns
    // control off and leaves the state paused.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(c.isEnabled());
    c.setConnectionState(TrackpadConnectionState::active);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(c.isEnabled());
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::paused);
}

TEST_F(SettingsWindowTest, TheWindowIsDeletedOnCloseAndPictured) {
    c.setActionIssue(QStringLiteral("未能复制"));
    // QPointer becomes null when the window is deleted, so isNull after close and flushDeletes
    // shows that closing deleted it.
    QPointer<SettingsWindow> window = new SettingsWindow(ui.context, pages.factories({}));
    EXPECT_EQ(window->objectName(), QStringLiteral("controls"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Glidra"));
    // As large as the test's screen lets it be.
    const QSize room = kit::windowRoom(window);
    // Both the 960x680 size and the 820x580 minimum are clipped to the room the test screen gives.
    EXPECT_EQ(window->size(), QSize(960, 680).boundedTo(room));
    EXPECT_EQ(window->minimumSize(), QSize(820, 580).boundedTo(room));
    window->show();
    test::saveForReview(window->grab().toImage(), QStringLiteral("window-gestures"));
    {
        // The braces bound the dark palette object's life to the dark picture.
        const test::ScopedPalette dark(test::darkPalette());
        test::saveForReview(window->grab().toImage(), QStringLiteral("window-gestures-dark"));
    }
    window->close();
    test::UiHarness::flushDeletes();
    EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace glidra
