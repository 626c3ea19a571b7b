/*
 * Tests the simulated workspace. Every URL passed to openUrl is recorded, even when opening is
 * refused. Application locations and bundles are found only in the tables the test fills, and they
 * are no longer found once removed from those tables.
 */
#include "platform/sim/SimWorkspace.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

TEST(SimWorkspaceTest, RecordsEveryOpenedUrlIncludingRefusedOnes) {
    sim::SimWorkspace workspace;
    const QUrl page(QStringLiteral("https://example.com"));
    const QUrl pane(QStringLiteral("x-apple.systempreferences:com.apple.Keyboard-Settings.extension"));
    EXPECT_TRUE(test::completed(workspace.openUrl(page)));
    workspace.setRefusesToOpen(true);
    // A refused open leaves the task incomplete, but the URL is still added to openedUrls.
    EXPECT_FALSE(test::completed(workspace.openUrl(pane)));
    EXPECT_EQ(workspace.openedUrls(), (QList<QUrl>{page, pane}));
}

TEST(SimWorkspaceTest, FindsApplicationsAndBundlesFromItsTables) {
    sim::SimWorkspace workspace;
    workspace.installApplication(QStringLiteral("com.example.a"), QStringLiteral("/Applications/A.app"));
    workspace.addBundle(QStringLiteral("/Applications/A.app"), {QStringLiteral("com.example.a"), QStringLiteral("A")});

    EXPECT_EQ(workspace.applicationLocation(QStringLiteral("com.example.a")), QStringLiteral("/Applications/A.app"));
    // An identifier that was never installed gives no location rather than an empty path.
    EXPECT_EQ(workspace.applicationLocation(QStringLiteral("com.example.b")), std::nullopt);
    EXPECT_EQ(workspace.loadApplicationBundle(QStringLiteral("/Applications/A.app")),
              (ApplicationBundle{QStringLiteral("com.example.a"), QStringLiteral("A")}));

    workspace.uninstallApplication(QStringLiteral("com.example.a"));
    workspace.removeBundle(QStringLiteral("/Applications/A.app"));
    // With both tables cleared, neither lookup finds the application any longer.
    EXPECT_EQ(workspace.applicationLocation(QStringLiteral("com.example.a")), std::nullopt);
    EXPECT_EQ(workspace.loadApplicationBundle(QStringLiteral("/Applications/A.app")), std::nullopt);
}

}  // namespace
}  // namespace glidra
