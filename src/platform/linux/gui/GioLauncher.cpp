/*
 * Hands a URL or a desktop entry's path to GIO and reports whether the start was made. Both
 * coroutines finish without suspending. launched() logs and frees any GError before passing GIO's
 * result on.
 */
#include "platform/linux/gui/GioLauncher.h"

#include "platform/LogCategories.h"

#include <QFile>
#include <QLoggingCategory>

#include <gio/gdesktopappinfo.h>

#include <memory>

namespace glidra::linux_platform {

namespace {

struct GObjectUnref {
    // Deleter so that unique_ptr releases the GDesktopAppInfo with g_object_unref.
    void operator()(gpointer object) const { g_object_unref(object); }
};

// GIO's reason, for the log; the caller tells the user.
bool launched(gboolean started, GError* error, const char* what) {
    if (error) {
        qCWarning(lcServices) << "could not open" << what << ":" << error->message;
        g_error_free(error);
    }
    return started;
}

}  // namespace

QCoro::Task<bool> GioLauncher::openUrl(QUrl url) {
    // An invalid or empty URL is refused before it reaches GIO.
    if (!url.isValid() || url.isEmpty()) co_return false;
    const QByteArray uri = url.toEncoded();
    GError* error = nullptr;
    const gboolean started = g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error);
    co_return launched(started, error, "a URL");
}

QCoro::Task<bool> GioLauncher::openApplication(QString path) {
    if (path.isEmpty()) co_return false;
    // GIO takes a file name in the local 8-bit encoding, which QFile::encodeName produces.
    const QByteArray filename = QFile::encodeName(path);
    const std::unique_ptr<GDesktopAppInfo, GObjectUnref> info(
        g_desktop_app_info_new_from_filename(filename.constData()));
    // Null when the file is missing or is not a usable desktop entry; no GError is given then, so
    // nothing is logged.
    if (!info) co_return false;
    GError* error = nullptr;
    const gboolean started = g_app_info_launch(G_APP_INFO(info.get()), nullptr, nullptr, &error);
    co_return launched(started, error, "an application");
}

}  // namespace glidra::linux_platform
