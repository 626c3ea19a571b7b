/*
 * Carries out the open-file, open-folder, open-URL and run-shortcut actions, turning each outcome
 * into a HUD notice. openActionTarget picks the path by action. A file or folder is located by its
 * bookmark first and then by its stored path, and anything runsWhenOpened accepts is shown in the
 * file manager rather than opened. Shortcuts go to the injected starter, and nothing is reported
 * while none is set.
 */
#include "executors/ActionTargetOpener.h"

#include "common/Localized.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace glidra {

namespace {

// Kinds of file whose default handler, when one is installed, executes them.
const char* const kRunnableTypes[] = {
    "application/x-desktop",     "application/x-executable",   "application/x-sharedlib",
    "application/x-shellscript", "application/x-java-archive", "application/x-ms-dos-executable",
    "application/x-msdownload",  "application/x-msi",          "application/vnd.appimage",
    "application/x-ms-shortcut",
};

}  // namespace

// A regular file counts as runnable if it has execute permission, a .desktop suffix in any letter
// case, or a MIME type equal to or inheriting a listed type. Directories and missing paths give
// false. For example, a non-executable script detected as application/x-shellscript gives true.
bool ActionTargetOpener::runsWhenOpened(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    if (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char* runnable : kRunnableTypes) {
        if (type.inherits(QString::fromLatin1(runnable))) return true;
    }
    return false;
}

QCoro::Task<std::optional<HUDNotice>> ActionTargetOpener::openActionTarget(GestureBinding binding) {
    const ActionParameters parameters = binding.resolvedParameters();
    switch (binding.action) {
        case GestureAction::openFile:
        case GestureAction::openFolder:
            // openFile and openFolder share openResource, which uses the action only for the
            // notice symbol.
            co_return co_await openResource(binding.action, parameters.resource);
        case GestureAction::openURL:
            co_return co_await openWebsite(parameters.website);
        case GestureAction::runShortcut:
            // A shortcut action with no chosen shortcut is an error even when no starter is set.
            if (!parameters.shortcut) {
                co_return HUDNotice{localized(GLIDRA_TEXT("请先选择快捷指令")), symbolName(binding.action),
                                    HUDNotice::Kind::error};
            }
            // Without a starter the action is silent rather than an error.
            if (!startShortcut_) co_return std::nullopt;
            co_return co_await startShortcut_(*parameters.shortcut);
        default:
            co_return std::nullopt;
    }
}

QCoro::Task<HUDNotice> ActionTargetOpener::openResource(GestureAction action, std::optional<ResourceTarget> resource) {
    const QString symbol = symbolName(action);
    const HUDNotice notFound{localized(GLIDRA_TEXT("找不到目标，请重新选择")), symbol, HUDNotice::Kind::error};
    if (!resource) co_return notFound;

    // A bookmark still finds an item that moved; where it does not resolve,
    // the stored path is tried.
    std::optional<QString> path;
    if (resource->bookmark) {
        path = bookmarks_.resolve(*resource->bookmark);
        // A bookmark that resolves to a path no longer on disk is dropped as well, so the stored
        // path gets its turn.
        if (path && !QFileInfo::exists(*path)) path.reset();
    }
    if (!path) {
        if (!QFileInfo::exists(resource->path)) co_return notFound;
        path = resource->path;
    }

    bool opened = false;
    if (runsWhenOpened(*path)) {
        auto showing = workspace_.showInFileManager(*path);
        opened = co_await showing;
    } else {
        auto opening = workspace_.openUrl(QUrl::fromLocalFile(*path));
        opened = co_await opening;
    }
    // Both notices name the resource by its stored name, not by the path actually opened.
    if (!opened) {
        co_return HUDNotice{localized(GLIDRA_TEXT("无法打开 %1")).arg(resource->name), symbol, HUDNotice::Kind::error};
    }
    co_return HUDNotice{localized(GLIDRA_TEXT("打开 %1")).arg(resource->name), symbol, HUDNotice::Kind::success};
}

QCoro::Task<HUDNotice> ActionTargetOpener::openWebsite(std::optional<QString> website) {
    const QString symbol = QStringLiteral("globe");
    const std::optional<QUrl> url = ActionParameters::websiteURL(website.value_or(QString()));
    if (!url) co_return HUDNotice{localized(GLIDRA_TEXT("请先填写有效网址")), symbol, HUDNotice::Kind::error};
    auto opening = workspace_.openUrl(*url);
    if (!co_await opening) co_return HUDNotice{localized(GLIDRA_TEXT("无法打开网页")), symbol, HUDNotice::Kind::error};
    // When the URL has no host, the generic word for a web page stands in for it.
    const QString host = url->host();
    co_return HUDNotice{localized(GLIDRA_TEXT("打开 %1")).arg(host.isEmpty() ? localized(GLIDRA_TEXT("网页")) : host),
                        symbol, HUDNotice::Kind::success};
}

}  // namespace glidra
