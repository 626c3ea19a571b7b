#pragma once

#include "platform/Launcher.h"

namespace glidra::linux_platform {

// Starts desktop entries and opens URLs through GIO, as the desktop's own
// menus and file manager do: the entry's Exec line with its field codes,
// D-Bus activation, a terminal where the entry asks for one, and the
// user's default handler of each kind of URL. Answers at once: GIO only
// reports whether the start was made.
class GioLauncher final : public Launcher {
public:
    QCoro::Task<bool> openUrl(QUrl url) override;
    QCoro::Task<bool> openApplication(QString path) override;
};

}  // namespace glidra::linux_platform
