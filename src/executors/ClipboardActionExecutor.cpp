/*
 * Runs the clipboard actions: stripping formatting from the clipboard's text, and copying the
 * front browser page's address with or without its title. Every system access goes through the
 * Platform function table, which platform() fills from the front-application and clipboard
 * services. A page copy first checks that the front application is a known browser. It then reads
 * the page asynchronously, with isReadingPage_ refusing overlapping reads. Before writing,
 * finishCopy drops the result if the action was cancelled, the front application changed or the
 * clipboard's change count moved.
 */
#include "executors/ClipboardActionExecutor.h"

#include "common/LineBreaks.h"
#include "common/Localized.h"
#include "platform/Clipboard.h"
#include "platform/FrontmostApplication.h"
#include "platform/WebBrowsers.h"

#include <QPointer>

#include <algorithm>

namespace glidra {

namespace {

// All notices here share the clipboard symbol; the text is localized when the notice is built.
HUDNotice notice(const char* text, HUDNotice::Kind kind) {
    return HUDNotice{localized(text), QStringLiteral("doc.on.clipboard"), kind};
}

// failed, like any value outside the enum, falls through to the generic error after the switch.
HUDNotice readErrorNotice(BrowserPageReadError error) {
    using K = HUDNotice::Kind;
    switch (error) {
        case BrowserPageReadError::unsupportedBrowser:
            return notice(GLIDRA_TEXT("请先切到 Chrome、Chromium 或 Firefox 网页"), K::information);
        case BrowserPageReadError::noPage:
            return notice(GLIDRA_TEXT("当前没有可复制的网页"), K::information);
        case BrowserPageReadError::automation:
            return notice(
                GLIDRA_TEXT("请开启桌面辅助技术，或以 --force-renderer-accessibility 启动 Chrome，让 Glidra 读取网页"),
                K::error);
        case BrowserPageReadError::changed:
            return notice(GLIDRA_TEXT("当前页面已变化，已取消复制"), K::information);
        case BrowserPageReadError::failed:
            break;
    }
    return notice(GLIDRA_TEXT("无法读取当前网页，请重试"), K::error);
}

}  // namespace

// The lambdas capture both services by reference, so the services must outlive the returned
// Platform and any executor holding it.
ClipboardActionExecutor::Platform ClipboardActionExecutor::platform(const FrontmostApplication& frontmost,
                                                                    Clipboard& clipboard) {
    return Platform{
        [&frontmost] { return frontmost.bundleIdentifier(); },
        [&clipboard] { return clipboard.changeCount(); },
        [&clipboard] { return clipboard.keepPlainText(); },
        [&clipboard](QString text) { return clipboard.writeText(std::move(text)); },
    };
}

ClipboardActionExecutor::ClipboardActionExecutor(std::unique_ptr<BrowserPageReading> reader, Platform platform,
                                                 QObject* parent)
    : QObject(parent), reader_(std::move(reader)), platform_(std::move(platform)) {}

ClipboardActionExecutor::~ClipboardActionExecutor() = default;

QCoro::Task<std::optional<HUDNotice>> ClipboardActionExecutor::execute(GestureAction action,
                                                                       CancellationToken cancellation) {
    switch (action) {
        case GestureAction::clipboardPlainText: {
            auto keeping = plainText();
            co_return co_await keeping;
        }
        case GestureAction::copyPageLink:
        case GestureAction::copyPageTitleAndLink: {
            auto copying = copyPage(action, cancellation);
            co_return co_await copying;
        }
        default:
            co_return std::nullopt;
    }
}

QCoro::Task<HUDNotice> ClipboardActionExecutor::plainText() {
    auto keeping = platform_.keepPlainText();
    // A result outside the three handled values falls through to the same error as failed.
    switch (co_await keeping) {
        case Clipboard::PlainText::kept:
            co_return notice(GLIDRA_TEXT("已去掉文字格式"), HUDNotice::Kind::success);
        case Clipboard::PlainText::noText:
            co_return notice(GLIDRA_TEXT("剪贴板中没有文字"), HUDNotice::Kind::error);
        case Clipboard::PlainText::failed:
            break;
    }
    co_return notice(GLIDRA_TEXT("无法更新剪贴板"), HUDNotice::Kind::error);
}

QCoro::Task<HUDNotice> ClipboardActionExecutor::copyPage(GestureAction action, CancellationToken cancellation) {
    const auto application = platform_.currentApplication();
    // A missing identifier, or one that webBrowserFamily does not recognise, is reported as an
    // unsupported browser before any read starts.
    if (!application || !webBrowserFamily(*application)) {
        co_return readErrorNotice(BrowserPageReadError::unsupportedBrowser);
    }
    // Only one page read runs at a time. A second request gets an information notice and leaves
    // the first read untouched.
    if (isReadingPage_) co_return notice(GLIDRA_TEXT("正在复制网页信息"), HUDNotice::Kind::information);

    isReadingPage_ = true;
    // Taken before the read so that finishCopy can tell whether anything wrote to the clipboard
    // meanwhile.
    const std::int64_t changeCount = platform_.changeCount();
    // The QPointer turns null if the executor is destroyed during the await, so the code after the
    // read touches no member in that case.
    QPointer<ClipboardActionExecutor> self(this);
    auto reading = reader_->read(*application);
    const auto page = co_await reading;
    // Nothing of ours is left to answer to: the notice goes nowhere.
    if (!self) co_return HUDNotice{};
    // Cleared before the result is inspected, so every outcome, errors included, allows the next
    // read.
    isReadingPage_ = false;

    if (!page) co_return readErrorNotice(page.error());
    auto finishing = finishCopy(action, page.value(), *application, changeCount, cancellation);
    co_return co_await finishing;
}

QCoro::Task<HUDNotice> ClipboardActionExecutor::finishCopy(GestureAction action, BrowserPage page, QString application,
                                                           std::int64_t changeCount, CancellationToken cancellation) {
    using K = HUDNotice::Kind;
    // Cancellation and a changed front application give the same notice. The application is
    // compared by identifier only.
    if (cancellation.isCancelled() || platform_.currentApplication() != application) {
        co_return notice(GLIDRA_TEXT("前台应用已变化，已取消复制"), K::information);
    }
    // Any clipboard write since the read started aborts the copy, whoever made it.
    if (platform_.changeCount() != changeCount) {
        co_return notice(GLIDRA_TEXT("剪贴板已更新，已取消本次复制"), K::information);
    }
    const QString address = page.address.trimmed();
    if (address.isEmpty() || std::any_of(address.begin(), address.end(), isLineBreak)) {
        co_return notice(GLIDRA_TEXT("当前页面没有可复制的网址"), K::information);
    }
    // Runs of white space and line breaks become one blank.
    const QString title = page.title.simplified();
    const bool withTitle = action == GestureAction::copyPageTitleAndLink;
    // For example, a title of "  News \n Today " becomes "News Today", and copyPageTitleAndLink
    // writes "News Today", a line break, then the address. With an empty title, only the address
    // is written.
    const QString text = withTitle && !title.isEmpty() ? title + QLatin1Char('\n') + address : address;
    auto writing = platform_.writeText(text);
    if (!co_await writing) co_return notice(GLIDRA_TEXT("无法更新剪贴板"), K::error);
    co_return withTitle ? notice(GLIDRA_TEXT("已复制标题和链接"), K::success)
                        : notice(GLIDRA_TEXT("已复制网页链接"), K::success);
}

}  // namespace glidra
