/*
 * Tests the interactive window screenshot path over a private session bus. A fake portal on its
 * own connection receives the Screenshot call that PortalInteractiveScreenshot makes when
 * WindowScreenshotService starts, and each test answers it, withdraws it or lets it go unanswered.
 * The fixture builds the adapter before the service and sends every HUD notice into reports, so
 * the tests read the second report as the outcome. Only a successful answer that carries a
 * picture's URI may replace the clipboard text set in SetUp; cancelling, failing, leaving, timing
 * out or answering late must leave it.
 */
#include "platform/linux/PortalInteractiveScreenshot.h"

#include "executors/WindowScreenshotService.h"
#include "platform/FakeScreenshotPortal.h"
#include "platform/linux/gui/QtClipboard.h"
#include "support/PrivateSessionBus.h"
#include "support/QtPrinters.h"
#include "support/TaskResult.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QUrl>

namespace glidra {
namespace {

using test::FakeScreenshotPortal;

struct PortalFixture : ::testing::Test {
    test::PrivateSessionBus bus;
    // Optional so that a test which never calls publishPortal runs with no portal on the bus,
    // which the test of starting without one needs.
    std::optional<FakeScreenshotPortal> portal;
    linux_platform::QtClipboard clipboard;
    // Built in SetUp and not as a member initializer: it reads selectionLimitMs, which a derived
    // fixture's constructor body sets only after the members exist.
    std::optional<linux_platform::PortalInteractiveScreenshot> screenshot;
    std::vector<HUDNotice> reports;
    std::optional<WindowScreenshotService> service;
    QString picture;
    // How long a selection may take; the tests of the limit shorten it.
    int selectionLimitMs = linux_platform::PortalInteractiveScreenshot::selectionLimitMs;

    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
        // The client connection's name is reused by roundTrip, so its ping travels on the same
        // connection the adapter hears the portal on.
        screenshot.emplace(bus.connect(QStringLiteral("glidra-portal-client")), clipboard, selectionLimitMs);
        // The first callback ignores its flag, the second collects each notice in reports, and the
        // last two are left empty.
        WindowScreenshotService::Platform platform{
            [](bool) {}, [this](const HUDNotice& notice) { reports.push_back(notice); }, {}, {}};
        WindowScreenshotService::readClipboardFrom(platform, clipboard);
        service.emplace(*screenshot, platform);
        // This text is the marker the tests compare against to show that the clipboard was not
        // replaced.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // The space and quotes in the name are characters a file URI must escape, so the URI built
        // from it has to be decoded correctly.
        picture = test::temporaryHome() + QStringLiteral("/Screenshot \"1\".png");
        ASSERT_TRUE(image.save(picture));
    }

    void publishPortal() {
        // The portal has its own connection name, so a test can withdraw it from the bus without
        // touching the client.
        portal.emplace(bus.connect(QStringLiteral("glidra-portal")));
        ASSERT_TRUE(portal->publish());
    }

    // qWaitFor keeps processing events while it polls, and gives up after 20 seconds.
    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

    // The notice of a start, once the portal is known to be there or not.
    std::optional<HUDNotice> start() { return test::waitForResult(service->start()); }

    // Everything the portal sent before is delivered once it answers a ping
    // on the same connection.
    bool roundTrip() {
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        const QDBusPendingCall call = QDBusConnection(QStringLiteral("glidra-portal-client")).asyncCall(ping);
        const bool answered = waitFor([&call] { return call.isFinished(); });
        // Posted events go first, then the rest, so handlers for messages that arrived before the
        // ping's reply have run before the caller checks that nothing changed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return answered;
    }
};

TEST_F(PortalFixture, APickedWindowLandsOnTheClipboard) {
    publishPortal();
    EXPECT_EQ(start()->text, QStringLiteral("点击选择窗口 · Esc 取消"));
    ASSERT_TRUE(waitFor([&] { return !portal->calls.empty(); }));
    EXPECT_EQ(portal->calls[0].options.value(QStringLiteral("interactive")), QVariant(true));
    EXPECT_TRUE(portal->calls[0].options.value(QStringLiteral("handle_token")).toString().startsWith(u"glidra"));

    // Response code 0 is success for request 0, and its results carry the picture's file URI.
    portal->respond(0, 0, {{QStringLiteral("uri"), QUrl::fromLocalFile(picture).toString()}});
    ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports[1].text, QStringLiteral("窗口截图已复制"));
    EXPECT_TRUE(clipboard.hasImage());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(16, 9));
}

TEST_F(PortalFixture, CancelledOrFailedSelectionsLeaveTheClipboard) {
    publishPortal();
    // Portal code 1 (cancelled) and code 2 (other failure) must both give the same notice and
    // leave the text.
    for (const uint response : {1u, 2u}) {
        reports.clear();
        // The call count is taken before the start so that each round answers its own new request
        // and not the first one.
        const std::size_t call = portal->calls.size();
        start();
        ASSERT_TRUE(waitFor([&] { return portal->calls.size() == call + 1; }));
        portal->respond(call, response);
        ASSERT_TRUE(waitFor([&] { return reports.size() == 2; })) << response;
        EXPECT_EQ(reports[1].text, QStringLiteral("窗口截图已取消或未完成"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
}

TEST_F(PortalFixture, CancellingClosesTheRequestAndItsAnswerIsIgnored) {
    publishPortal();
    start();
    ASSERT_TRUE(waitFor([&] { return !portal->calls.empty(); }));
    service->cancel();
    ASSERT_TRUE(waitFor([&] { return portal->calls[0].closed; }));
    portal->respond(0, 0, {{QStringLiteral("uri"), QUrl::fromLocalFile(picture).toString()}});
    // The late answer has had its chance to be delivered, so a report count still at 1 proves it
    // was ignored.
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(PortalFixture, WithoutThePortalTheSelectionCannotStart) {
    EXPECT_EQ(start()->text, QStringLiteral("无法打开窗口截图选择"));
    EXPECT_FALSE(service->isActive());
}

// A portal that quits, or crashes, while the user chooses takes the request
// with it; gestures must not stay suspended for a selection nobody serves.
TEST_F(PortalFixture, APortalThatLeavesTheBusEndsTheSelectionAsCancelled) {
    publishPortal();
    start();
    ASSERT_TRUE(waitFor([&] { return !portal->calls.empty(); }));
    EXPECT_TRUE(service->isActive());
    // Withdrawing the bus name stands in for the portal quitting while the request is open.
    ASSERT_TRUE(QDBusConnection(QStringLiteral("glidra-portal"))
                    .unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports[1].text, QStringLiteral("窗口截图已取消或未完成"));
    EXPECT_FALSE(service->isActive());
}

struct PortalLimitFixture : PortalFixture {
    // The limit is set in the constructor, so SetUp hands 300 ms to the adapter and the test waits
    // well under a second.
    PortalLimitFixture() { selectionLimitMs = 300; }
};

TEST_F(PortalLimitFixture, APortalThatNeverAnswersEndsTheSelectionAtTheLimit) {
    publishPortal();
    start();
    ASSERT_TRUE(waitFor([&] { return !portal->calls.empty(); }));
    ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports[1].text, QStringLiteral("窗口截图已取消或未完成"));
    EXPECT_FALSE(service->isActive());
    EXPECT_TRUE(waitFor([&] { return portal->calls[0].closed; })) << "the portal's dialog goes too";

    portal->respond(0, 0, {{QStringLiteral("uri"), QUrl::fromLocalFile(picture).toString()}});
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(reports.size(), 2u) << "a late answer changes nothing";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

}  // namespace
}  // namespace glidra
