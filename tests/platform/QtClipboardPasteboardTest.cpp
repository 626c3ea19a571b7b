/*
 * Checks QtClipboardPasteboard against the application's QClipboard. Text and image files written
 * through it read back, and changeCount grows both for its own writes and for changes made
 * directly on QClipboard. An image on the clipboard reads as no text.
 */
#include "platform/linux/gui/QtClipboardPasteboard.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace glidra {
namespace {

TEST(QtClipboardPasteboardTest, ReadsWritesAndCountsEveryChange) {
    linux_platform::QtClipboardPasteboard pasteboard;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto count = pasteboard.changeCount();

    // Non-Latin characters, a newline, quotes and a backslash must all come back unchanged.
    const QString text = QStringLiteral("标题\nhttps://example.com/\"q\"\\");
    EXPECT_TRUE(pasteboard.writeText(text));
    EXPECT_GT(pasteboard.changeCount(), count);
    EXPECT_EQ(pasteboard.text(), text);
    EXPECT_FALSE(pasteboard.hasImage());

    // Another program's copy counts as well.
    count = pasteboard.changeCount();
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // Setting the image directly on QClipboard stands for another program's copy.
    clipboard->setImage(image);
    EXPECT_GT(pasteboard.changeCount(), count);
    EXPECT_TRUE(pasteboard.hasImage());
    EXPECT_EQ(pasteboard.text(), std::nullopt);

    const QString file = test::temporaryHome() + QStringLiteral("/shot.png");
    ASSERT_TRUE(image.save(file));
    // Text is put on first so that the image-file write is a real change from text to picture.
    clipboard->setText(QStringLiteral("x"));
    count = pasteboard.changeCount();
    EXPECT_TRUE(pasteboard.writeImageFile(file));
    EXPECT_GT(pasteboard.changeCount(), count);
    EXPECT_TRUE(pasteboard.hasImage());
    // A file that does not exist makes the write report failure.
    EXPECT_FALSE(pasteboard.writeImageFile(test::temporaryHome() + QStringLiteral("/missing.png")));
}

}  // namespace
}  // namespace glidra
