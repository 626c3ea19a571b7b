#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace glidra {

// Starts applications and hands URLs to their default handlers, as the
// desktop's menus and file manager do.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Hands a URL (web address, file, folder) to its default handler; false
    // when nothing could open it.
    virtual QCoro::Task<bool> openUrl(QUrl url) = 0;
    // Starts the application of the desktop entry at `path`; false when it
    // could not be started.
    virtual QCoro::Task<bool> openApplication(QString path) = 0;
};

}  // namespace glidra
