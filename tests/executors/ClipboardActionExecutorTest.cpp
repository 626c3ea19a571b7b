/*
 * Tests the executor that strips formatting from clipboard text and copies the front browser
 * page's title and address. It runs against simulated frontmost-application, clipboard and
 * page-source objects. Each test calls execute, drains the simulated time so the read and any
 * scheduled steps finish, then compares the returned HUD notice and the clipboard's contents.
 * Reads can be held and later released, which opens a window in which the clipboard, the front
 * application or a cancellation token changes. The executor must notice that change before it
 * writes anything.
 */
#include "executors/BrowserPageInfoReader.h"
#include "executors/ClipboardActionExecutor.h"

#include "platform/sim/SimBrowserPageSource.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimFrontmostApplication.h"
#include "support/QtPrinters.h"
#include "support/SimTime.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

using test::resultOf;
using test::SimTime;
using Kind = HUDNotice::Kind;
using Outcome = BrowserPageReply::Outcome;

// These are the desktop-file identifiers the executor accepts as browsers; the fixture puts
// chromium in front by default.
const QString chromium = QStringLiteral("chromium.desktop");
const QString firefox = QStringLiteral("firefox-esr.desktop");

// Every clipboard notice uses the same symbol, so tests supply only the text and the kind.
HUDNotice clipboardNotice(const char* text, Kind kind) {
    return HUDNotice{QString::fromUtf8(text), QStringLiteral("doc.on.clipboard"), kind};
}

struct ClipboardFixture : ::testing::Test {
    sim::SimFrontmostApplication frontmost;
    sim::SimClipboard clipboard;
    sim::SimBrowserPageSource pages;
    // The executor is built from references to frontmost, clipboard and pages, so those members
    // must stay declared above it to be constructed first.
    ClipboardActionExecutor executor{std::make_unique<BrowserPageInfoReader>(pages),
                                     ClipboardActionExecutor::platform(frontmost, clipboard)};

    ClipboardFixture() { frontmost.setBundleIdentifier(chromium); }

    // Draining after execute lets held or scheduled work complete. The outer optional says whether
    // the task finished, and value_or turns an unfinished task into nullopt, so the comparison
    // fails instead of reading an empty value.
    std::optional<HUDNotice> run(GestureAction action) {
        auto notice = resultOf(executor.execute(action));
        SimTime::drain();
        EXPECT_TRUE(notice->has_value()) << "the executor is still waiting";
        return notice->value_or(std::nullopt);
    }
};

TEST_F(ClipboardFixture, PlainTextRewritesTheClipboardsText) {
    clipboard.copyText(QStringLiteral("formatted"));
    const auto before = clipboard.changeCount();
    // The text is unchanged but the change count rises, which shows the executor writes the text
    // back as plain text instead of skipping an equal value.
    EXPECT_EQ(run(GestureAction::clipboardPlainText), clipboardNotice("已去掉文字格式", Kind::success));
    EXPECT_EQ(clipboard.text(), QStringLiteral("formatted"));
    EXPECT_GT(clipboard.changeCount(), before);
}

TEST_F(ClipboardFixture, PlainTextFailures) {
    const auto noText = clipboardNotice("剪贴板中没有文字", Kind::error);
    // An empty clipboard and a clipboard holding an empty string both give the no-text notice.
    EXPECT_EQ(run(GestureAction::clipboardPlainText), noText);
    clipboard.copyText(QString());
    EXPECT_EQ(run(GestureAction::clipboardPlainText), noText);

    clipboard.copyImage();
    const auto count = clipboard.changeCount();
    // With only an image on the clipboard the executor neither writes nor clears, so the change
    // count stays where it was.
    EXPECT_EQ(run(GestureAction::clipboardPlainText), noText);
    EXPECT_TRUE(clipboard.hasImage());
    EXPECT_EQ(clipboard.changeCount(), count) << "an image stays untouched";

    clipboard.copyText(QStringLiteral("text"));
    clipboard.setRefusesWrites(true);
    EXPECT_EQ(run(GestureAction::clipboardPlainText), clipboardNotice("无法更新剪贴板", Kind::error));
}

TEST_F(ClipboardFixture, CopiesTheTrimmedAddressAndTheTitleOnOneLine) {
    struct Case {
        GestureAction action;
        QString title;
        QString address;
        QString copied;
        const char* notice;
    };
    const QString url = QStringLiteral("https://example.com/a?q=\"x\"\\y");
    // Titles are trimmed and each inner whitespace run collapses to one space, so "  Two\n \t
    // words  " becomes "Two words". A title that is empty or only whitespace, including U+3000,
    // leaves just the address. The address is trimmed as well, and its quotes and backslash are
    // copied unchanged.
    const Case cases[] = {
        {GestureAction::copyPageTitleAndLink, QStringLiteral("  Two\n \t  words  "), url,
         QStringLiteral("Two words\n") + url, "已复制标题和链接"},
        {GestureAction::copyPageTitleAndLink, QString(), QStringLiteral(" \t") + url + QStringLiteral("\n "), url,
         "已复制标题和链接"},
        {GestureAction::copyPageTitleAndLink, QStringLiteral(" \u3000\n"), url, url, "已复制标题和链接"},
        {GestureAction::copyPageLink, QStringLiteral("Title"), QStringLiteral("  ") + url, url, "已复制网页链接"},
    };
    for (const Case& c : cases) {
        pages.setPage(c.title, c.address);
        EXPECT_EQ(run(c.action), clipboardNotice(c.notice, Kind::success)) << c.copied.toStdString();
        EXPECT_EQ(clipboard.text(), c.copied);
    }
    // The page source records the frontmost identifier at each read, so four chromium entries mean
    // exactly one read per case.
    EXPECT_EQ(pages.reads(), QStringList(4, chromium));
}

TEST_F(ClipboardFixture, RefusesAddressesThatAreNotOneLine) {
    // Carriage return, U+2028 and U+0085 count as line breaks just like newline. An address
    // containing any of them is refused and the clipboard keeps its earlier text.
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\u2028"),
                              QStringLiteral("\u0085")};
    for (const QString& lineBreak : breaks) {
        clipboard.copyText(QStringLiteral("kept"));
        pages.setPage(QStringLiteral("T"), QStringLiteral("https://a.example") + lineBreak + QStringLiteral("/b"));
        EXPECT_EQ(run(GestureAction::copyPageLink), clipboardNotice("当前页面没有可复制的网址", Kind::information));
        EXPECT_EQ(clipboard.text(), QStringLiteral("kept"));
    }
}

TEST_F(ClipboardFixture, MapsEveryReadFailureToItsNotice) {
    struct Case {
        BrowserPageReply reply;
        HUDNotice notice;
    };
    const auto info = Kind::information;
    // An address that is only whitespace is treated like having no page, while a page reply with
    // no title is treated as a failed read. After every case isReadingPage is false again, and no
    // case writes the clipboard.
    const Case cases[] = {
        {{Outcome::noPage, {}, {}}, clipboardNotice("当前没有可复制的网页", info)},
        {{Outcome::notFound, {}, {}}, clipboardNotice("当前没有可复制的网页", info)},
        {{Outcome::page, QStringLiteral("T"), QStringLiteral(" \n\t ")}, clipboardNotice("当前没有可复制的网页", info)},
        {{Outcome::changed, {}, {}}, clipboardNotice("当前页面已变化，已取消复制", info)},
        {{Outcome::notAuthorized, {}, {}},
         clipboardNotice("请开启桌面辅助技术，或以 --force-renderer-accessibility 启动 Chrome，让 Glidra 读取网页",
                         Kind::error)},
        {{Outcome::failed, {}, {}}, clipboardNotice("无法读取当前网页，请重试", Kind::error)},
        {{Outcome::page, std::nullopt, QStringLiteral("https://a.example")},
         clipboardNotice("无法读取当前网页，请重试", Kind::error)},
    };
    for (const Case& c : cases) {
        pages.setReply(c.reply);
        EXPECT_EQ(run(GestureAction::copyPageTitleAndLink), c.notice) << c.notice.text.toStdString();
        EXPECT_FALSE(executor.isReadingPage());
    }
    EXPECT_TRUE(clipboard.writtenTexts().isEmpty());
}

TEST_F(ClipboardFixture, OnlySupportedBrowsersAreRead) {
    const auto notice = clipboardNotice("请先切到 Chrome、Chromium 或 Firefox 网页", Kind::information);
    // A text editor, a chromium identifier with different case and no front application all get
    // the same notice, and none of them triggers a page read.
    frontmost.setBundleIdentifier(QStringLiteral("org.gnome.TextEditor.desktop"));
    EXPECT_EQ(run(GestureAction::copyPageLink), notice);
    frontmost.setBundleIdentifier(QStringLiteral("Chromium.desktop"));
    EXPECT_EQ(run(GestureAction::copyPageLink), notice) << "identifiers compare exactly";
    frontmost.setBundleIdentifier(std::nullopt);
    EXPECT_EQ(run(GestureAction::copyPageTitleAndLink), notice);
    EXPECT_TRUE(pages.reads().isEmpty());

    frontmost.setBundleIdentifier(firefox);
    pages.setPage(QStringLiteral("Fox"), QStringLiteral("https://mozilla.org"));
    EXPECT_EQ(run(GestureAction::copyPageLink), clipboardNotice("已复制网页链接", Kind::success));
}

TEST_F(ClipboardFixture, OtherActionsAreNotItsConcern) {
    // For actions this executor does not handle, it returns nullopt instead of a notice.
    EXPECT_EQ(run(GestureAction::scrubVideo), std::nullopt);
    EXPECT_EQ(run(GestureAction::screenshotWindowClipboard), std::nullopt);
}

TEST_F(ClipboardFixture, ASecondCopyDuringAReadIsAnsweredAtOnce) {
    // Holding reads keeps the first copy pending after the drain, so isReadingPage stays true.
    pages.setHoldsReads(true);
    pages.setPage(QStringLiteral("T"), QStringLiteral("https://a.example"));
    auto first = resultOf(executor.execute(GestureAction::copyPageLink));
    SimTime::drain();
    EXPECT_TRUE(executor.isReadingPage());

    // A second page copy during the read is answered at once with the busy notice and does not
    // start a second read.
    EXPECT_EQ(run(GestureAction::copyPageTitleAndLink), clipboardNotice("正在复制网页信息", Kind::information));
    EXPECT_EQ(pages.reads().size(), 1);
    // Stripping formatting is not held up by the read.
    clipboard.copyText(QStringLiteral("x"));
    EXPECT_EQ(run(GestureAction::clipboardPlainText), clipboardNotice("已去掉文字格式", Kind::success));

    // Releasing the held read lets the first task resume, and the drain runs it through to its
    // notice.
    pages.releaseReads();
    SimTime::drain();
    ASSERT_TRUE(first->has_value());
    // The plain-text rewrite changed the clipboard during the read.
    EXPECT_EQ(**first, clipboardNotice("剪贴板已更新，已取消本次复制", Kind::information));
    EXPECT_FALSE(executor.isReadingPage());
}

TEST_F(ClipboardFixture, GivesUpWhenTheWorldChangedDuringTheRead) {
    struct Case {
        const char* name;
        std::function<void(ClipboardFixture&)> change;
        const char* notice;
    };
    // Each case changes one thing while the read is held: the clipboard, the front application, a
    // switch to the other supported browser, or no front application at all. Even switching
    // between two supported browsers cancels, so the front application must match the one present
    // when the copy started.
    const Case cases[] = {
        {"the user copied something", [](ClipboardFixture& f) { f.clipboard.copyText(QStringLiteral("mine")); },
         "剪贴板已更新，已取消本次复制"},
        {"another application came to the front",
         [](ClipboardFixture& f) { f.frontmost.setBundleIdentifier(QStringLiteral("org.gnome.Nautilus.desktop")); },
         "前台应用已变化，已取消复制"},
        {"the other browser came to the front", [](ClipboardFixture& f) { f.frontmost.setBundleIdentifier(firefox); },
         "前台应用已变化，已取消复制"},
        {"no application is in front", [](ClipboardFixture& f) { f.frontmost.setBundleIdentifier(std::nullopt); },
         "前台应用已变化，已取消复制"},
    };
    for (const Case& c : cases) {
        // Every case puts chromium back in front, sets fresh clipboard text and holds reads again,
        // because the previous case left these changed.
        frontmost.setBundleIdentifier(chromium);
        clipboard.copyText(QStringLiteral("before"));
        pages.setHoldsReads(true);
        pages.setPage(QStringLiteral("T"), QStringLiteral("https://a.example"));
        auto notice = resultOf(executor.execute(GestureAction::copyPageTitleAndLink));
        SimTime::drain();
        c.change(*this);
        // The text is captured after the change, so the later check proves the cancelled copy
        // wrote nothing over it.
        const auto text = clipboard.text();
        pages.releaseReads();
        SimTime::drain();
        ASSERT_TRUE(notice->has_value()) << c.name;
        EXPECT_EQ(**notice, clipboardNotice(c.notice, Kind::information)) << c.name;
        EXPECT_EQ(clipboard.text(), text) << c.name;
    }
}

TEST_F(ClipboardFixture, ACancelledTaskCopiesNothing) {
    pages.setHoldsReads(true);
    pages.setPage(QStringLiteral("T"), QStringLiteral("https://a.example"));
    CancellationSource cancellation;
    // Cancelling the token while the read is held gives the same notice as a change of front
    // application, and nothing is written.
    auto notice = resultOf(executor.execute(GestureAction::copyPageLink, cancellation.token()));
    SimTime::drain();
    cancellation.cancel();
    pages.releaseReads();
    SimTime::drain();
    EXPECT_EQ(**notice, clipboardNotice("前台应用已变化，已取消复制", Kind::information));
    EXPECT_TRUE(clipboard.writtenTexts().isEmpty());
}

TEST_F(ClipboardFixture, AFailedWriteIsReported) {
    pages.setPage(QStringLiteral("T"), QStringLiteral("https://a.example"));
    clipboard.setRefusesWrites(true);
    // A clipboard that refuses writes turns an otherwise successful page read into an error
    // notice.
    EXPECT_EQ(run(GestureAction::copyPageLink), clipboardNotice("无法更新剪贴板", Kind::error));
}

}  // namespace
}  // namespace glidra
