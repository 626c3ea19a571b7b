/*
 * Checks the two dismissible issue banners: each shows its message, and its close button emits
 * dismissed exactly once. The Pictures test renders both banners in the default palette and in a
 * dark one for review.
 */
#include "support/UiReview.h"
#include "views/actions/ActionIssueView.h"
#include "views/actions/BrowserVideoIssueView.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SymbolLabel.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace glidra {
namespace {

TEST(IssueBannersTest, TheActionBannerShowsTheIssueAndOnlyAClosingButtonOnLinux) {
    // The issue text carries tag-like markup; issue() must hand it back exactly as given.
    const QString issue = QStringLiteral("需要辅助功能权限 <b>才能</b> 模拟按键");
    ActionIssueView banner(issue);
    EXPECT_EQ(banner.issue(), issue);
    EXPECT_EQ(banner.message()->symbol(), QStringLiteral("exclamationmark.circle"));
    // Without a settings pane to open, no permission button.
    EXPECT_TRUE(banner.findChildren<QPushButton*>().isEmpty());
    auto* close = banner.findChild<QToolButton*>(QStringLiteral("dismissIssue"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->accessibleName(), QStringLiteral("关闭提示"));
    // Unlike the video banner below, this close button has an accessible name but no tooltip.
    EXPECT_TRUE(close->toolTip().isEmpty());
    QSignalSpy dismissed(&banner, &ActionIssueView::dismissed);
    banner.show();
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST(IssueBannersTest, TheVideoBannerIsSecondaryWithATooltippedCloseTarget) {
    BrowserVideoIssueView banner(QStringLiteral("当前标签页没有正在播放的视频"));
    EXPECT_EQ(banner.message()->label()->colour(), kit::KitColour::secondary);
    auto* close = banner.findChild<QToolButton*>(QStringLiteral("dismissIssue"));
    ASSERT_NE(close, nullptr);
    // The video banner's close target has a fixed 24 by 24 size.
    EXPECT_EQ(close->size(), QSize(24, 24));
    EXPECT_EQ(close->toolTip(), QStringLiteral("关闭提示"));
    EXPECT_EQ(close->accessibleName(), QStringLiteral("关闭提示"));
    QSignalSpy dismissed(&banner, &BrowserVideoIssueView::dismissed);
    banner.show();
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST(IssueBannersTest, Pictures) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->addWidget(new ActionIssueView(QStringLiteral("找不到应用，请重新选择")));
    layout->addWidget(new BrowserVideoIssueView(
        QStringLiteral("请先在 Chrome 中开启“允许 Apple 事件中的 JavaScript”，然后再试一次视频进度控制。")));
    // A 560-pixel width with the height the layout asks for, so the long message wraps.
    column.resize(560, column.sizeHint().height());
    column.show();
    test::saveForReview(test::pictureOf(column), QStringLiteral("issue-banners"));
    // The dark palette holds only while this object lives, so the second picture is taken under
    // it.
    const test::ScopedPalette dark(test::darkPalette());
    test::saveForReview(test::pictureOf(column), QStringLiteral("issue-banners-dark"));
}

}  // namespace
}  // namespace glidra
