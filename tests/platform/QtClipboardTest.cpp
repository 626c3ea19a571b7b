/*
 * Checks the QtClipboard adapter the way the pasteboard test does, except that each write returns
 * a task which test::completed waits for and whose result the checks read. It also covers
 * keepPlainText. With only a picture on the clipboard it reports noText and the picture stays.
 * With text on the clipboard it reports kept and the text reads back unchanged.
 */
#include "platform/linux/gui/QtClipboard.h"

#include "support/QtPrinters.h"
#include "support/TaskResult.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace glidra {
namespace {

TEST(QtClipboardTest, ReadsWritesAndCountsEveryChange) {
    linux_platform::QtClipboard adapter;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto count = adapter.changeCount();

    const QString text = QStringLiteral("标题\nhttps://example.com/\"q\"\\");
    // test::completed waits for the write's task, so the change count is read only after the write
    // has taken effect.
    EXPECT_TRUE(test::completed(adapter.writeText(text)));
    EXPECT_GT(adapter.changeCount(), count);
    EXPECT_EQ(adapter.text(), text);
    EXPECT_FALSE(adapter.hasImage());

    // Another program's copy counts as well.
    count = adapter.changeCount();
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    clipboard->setImage(image);
    EXPECT_GT(adapter.changeCount(), count);
    EXPECT_TRUE(adapter.hasImage());
    EXPECT_EQ(adapter.text(), std::nullopt);

    const QString file = test::temporaryHome() + QStringLiteral("/shot.png");
    ASSERT_TRUE(image.save(file));
    clipboard->setText(QStringLiteral("x"));
    count = adapter.changeCount();
    EXPECT_TRUE(test::completed(adapter.writeImageFile(file)));
    EXPECT_GT(adapter.changeCount(), count);
    EXPECT_TRUE(adapter.hasImage());
    // A missing file completes as false instead of leaving the task pending.
    EXPECT_FALSE(test::completed(adapter.writeImageFile(test::temporaryHome() + QStringLiteral("/missing.png"))));

    // Plain text keeps the text; a picture is left as it is.
    EXPECT_EQ(test::completed(adapter.keepPlainText()), Clipboard::PlainText::noText);
    EXPECT_TRUE(adapter.hasImage());
    clipboard->setText(QStringLiteral("plain"));
    EXPECT_EQ(test::completed(adapter.keepPlainText()), Clipboard::PlainText::kept);
    EXPECT_EQ(adapter.text(), QStringLiteral("plain"));
}

}  // namespace
}  // namespace glidra
