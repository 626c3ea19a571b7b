/*
 * Exercises WindowScreenshotService with a simulated interactive screenshot tool and clipboard.
 * start launches the tool, raises the controller's selecting flag and reports a start notice. When
 * the tool ends, the service reports copied only if a new picture reached the clipboard and the
 * status is 0; otherwise it reports notDone. The fixture's Platform callbacks write each selecting
 * change and each report into one log, so tests can check their order. cancel terminates the
 * running tool without a report, and an end from an earlier launch is ignored.
 */
#include "executors/WindowScreenshotService.h"

#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimInteractiveScreenshot.h"
#include "support/QtPrinters.h"
#include "support/SimTime.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace glidra {
namespace {

using test::SimTime;
using Kind = HUDNotice::Kind;

const HUDNotice started{QStringLiteral("点击选择窗口 · Esc 取消"), QStringLiteral("camera.viewfinder"),
                        Kind::information};
const HUDNotice copied{QStringLiteral("窗口截图已复制"), QStringLiteral("checkmark"), Kind::success};
const HUDNotice notDone{QStringLiteral("窗口截图已取消或未完成"), QStringLiteral("camera"), Kind::information};
const HUDNotice launchFailed{QStringLiteral("无法打开窗口截图选择"), QStringLiteral("camera"), Kind::error};

struct ScreenshotFixture : ::testing::Test {
    sim::SimClipboard clipboard;
    sim::SimInteractiveScreenshot tool{clipboard};
    // The controller's side: its selecting flag and every report, in order.
    QStringList log;
    std::vector<HUDNotice> reports;
    bool selecting = false;
    // Declared after the clipboard, the tool and the fields the callbacks write, so all of them
    // exist before the service receives its Platform.
    WindowScreenshotService service{tool, platform()};

    WindowScreenshotService::Platform platform() {
        WindowScreenshotService::Platform p{
            [this](bool value) {
                selecting = value;
                log.append(value ? QStringLiteral("selecting") : QStringLiteral("idle"));
            },
            [this](const HUDNotice& notice) {
                reports.push_back(notice);
                log.append(QStringLiteral("report ") + notice.text);
            },
            {},
            {},
        };
        // The two empty slots are left for this call, which ties the Platform to the simulated
        // clipboard.
        WindowScreenshotService::readClipboardFrom(p, clipboard);
        return p;
    }

    // The notice of a start whose tool answers at once.
    std::optional<HUDNotice> start() {
        // resultOf captures the task's notice, and draining simulated time lets a tool that
        // answers at once finish starting.
        auto notice = test::resultOf(service.start());
        SimTime::drain();
        // Dereferences the result unchecked, so this helper fits only a tool that is not holding
        // its answers.
        return *notice;
    }
};

TEST_F(ScreenshotFixture, APictureOnTheClipboardIsReportedAsCopied) {
    EXPECT_EQ(start(), started);
    EXPECT_TRUE(service.isActive());
    EXPECT_TRUE(selecting);
    tool.pickWindow();
    SimTime::drain();
    EXPECT_FALSE(service.isActive());
    // selecting rises before the start report and drops before the copied report.
    EXPECT_EQ(log, (QStringList{QStringLiteral("selecting"), QStringLiteral("report ") + started.text,
                                QStringLiteral("idle"), QStringLiteral("report ") + copied.text}));
}

TEST_F(ScreenshotFixture, AnythingButANewPictureCountsAsNotDone) {
    struct Case {
        const char* name;
        std::function<void(ScreenshotFixture&)> during;
        int status;
    };
    const Case cases[] = {
        {"Escape", [](ScreenshotFixture&) {}, 0},
        {"another program copied text", [](ScreenshotFixture& f) { f.clipboard.copyText(QStringLiteral("x")); }, 0},
        {"a picture, but the tool failed", [](ScreenshotFixture& f) { f.clipboard.copyImage(); }, 1},
    };
    // Each case reuses the fixture. The clipboard gets a picture first, and only a new picture
    // during the selection, ended with status 0, would count as copied.
    for (const Case& c : cases) {
        clipboard.copyImage();  // an older picture proves nothing
        reports.clear();
        start();
        c.during(*this);
        // A nonzero status fails the case even when a new picture arrived.
        tool.end(c.status);
        SimTime::drain();
        // Two reports each time: the start notice, then the end notice.
        ASSERT_EQ(reports.size(), 2u) << c.name;
        EXPECT_EQ(reports[1], notDone) << c.name;
        EXPECT_FALSE(selecting) << c.name;
    }
}

TEST_F(ScreenshotFixture, StartingDuringASelectionLaunchesNoSecondTool) {
    start();
    // A start while a selection runs still answers started, but it launches nothing and reports
    // nothing.
    EXPECT_EQ(start(), started);
    EXPECT_EQ(tool.launches().size(), 1u);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ScreenshotFixture, AToolThatCannotStartLeavesTheServiceIdle) {
    tool.setFailsToLaunch(true);
    EXPECT_EQ(start(), launchFailed);
    EXPECT_FALSE(service.isActive());
    // On a launch failure, selecting is raised and then dropped before the failure is reported.
    EXPECT_EQ(log, (QStringList{QStringLiteral("selecting"), QStringLiteral("idle"),
                                QStringLiteral("report ") + launchFailed.text}));
    tool.setFailsToLaunch(false);
    EXPECT_EQ(start(), started);
}

TEST_F(ScreenshotFixture, CancellingEndsTheToolQuietlyAndItsLateEndIsIgnored) {
    start();
    service.cancel();
    EXPECT_FALSE(service.isActive());
    EXPECT_FALSE(selecting);
    // cancel terminates the launched tool once; a second cancel has nothing left to terminate.
    EXPECT_EQ(tool.launches()[0]->terminations, 1);
    EXPECT_EQ(reports.size(), 1u) << "only the start was reported";
    service.cancel();  // nothing runs: no effect
    EXPECT_EQ(tool.launches()[0]->terminations, 1);

    // A newer selection runs when the first one's end arrives after all.
    start();
    clipboard.copyImage();
    // This is the first launch's end, arriving with a new picture present; the second selection
    // keeps running, and the report count stays at its two start notices.
    tool.deliverLateEnd(0, 0);
    SimTime::drain();
    EXPECT_TRUE(service.isActive());
    EXPECT_TRUE(selecting);
    EXPECT_EQ(reports.size(), 2u);

    tool.end(0);
    SimTime::drain();
    EXPECT_FALSE(service.isActive());
    EXPECT_EQ(reports.back(), copied);
}

TEST_F(ScreenshotFixture, CancellingWhileTheToolStartsEndsItUnseen) {
    // Holding the tool's answers keeps the launch pending, so cancel lands before the tool has
    // answered.
    tool.answers.setHolds(true);
    auto notice = test::resultOf(service.start());
    SimTime::drain();
    EXPECT_TRUE(service.isActive()) << "selecting while the tool starts";
    EXPECT_EQ(start(), started) << "no second tool meanwhile";
    service.cancel();
    tool.answers.release();
    SimTime::drain();
    // The held start resolves to notDone, and the controller got no report at all, since the tool
    // was cancelled before it answered.
    EXPECT_EQ(*notice, notDone);
    ASSERT_EQ(tool.launches().size(), 1u);
    EXPECT_EQ(tool.launches()[0]->terminations, 1);
    EXPECT_FALSE(service.isActive());
    EXPECT_FALSE(selecting);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace glidra
