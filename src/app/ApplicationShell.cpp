#include "app/ApplicationShell.h"

#include "app/ControlMenu.h"
#include "app/GlidraMenuBarIcon.h"
#include "app/SettingsWindow.h"
#include "app/UiContext.h"
#include "platform/SystemTray.h"

#include <QMenu>
#include <QPixmapCache>
#include <QThreadPool>
// Qt keeps the font engines it loaded, and with them the font files it
// mapped, until its cache overflows; only the private cache can let them go.
#include <QtGui/private/qfont_p.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace glidra {

ApplicationShell::ApplicationShell(Environment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      icon_(std::make_unique<GlidraMenuBarIcon>(environment_.context)),
      menu_(std::make_unique<ControlMenu>(
          environment_.context, [this] { openSettings(); }, [this] { quit(); })) {}

ApplicationShell::~ApplicationShell() {
    if (trayIconShown_) environment_.tray.hideIcon();
    delete window_;
}

void ApplicationShell::start() {
    if (environment_.tray.isAvailable()) {
        showTrayIcon();
        return;
    }
    // At login the panel often comes after the program.
    connect(&environment_.tray, &SystemTray::becameAvailable, this, &ApplicationShell::showTrayIcon);
    openSettings();
}

void ApplicationShell::showTrayIcon() {
    if (trayIconShown_ || quitting_) return;
    SystemTray& tray = environment_.tray;
    tray.showIcon(icon_->icon(), QStringLiteral("Glidra"), menu_->menu());
    trayIconShown_ = tray.isShowingIcon();
    if (!trayIconShown_) return;
    if (window_) window_->contentView()->setClosingQuits(false);
    connect(icon_.get(), &GlidraMenuBarIcon::changed, this, [this] { environment_.tray.setIcon(icon_->icon()); });
    // Panels that send a plain click instead of opening the menu get the
    // menu too, as a menu-bar icon gives it.
    connect(&tray, &SystemTray::activated, this, [this](QPoint where) { menu_->menu()->popup(where); });
}

SettingsWindow* ApplicationShell::window() const { return window_; }

bool ApplicationShell::hasTrayIcon() const { return trayIconShown_; }

std::optional<QRect> ApplicationShell::trayIconGeometry() const {
    if (!trayIconShown_) return std::nullopt;
    return environment_.tray.iconGeometry();
}

void ApplicationShell::openSettings() {
    if (quitting_) return;
    if (!window_) {
        window_ = new SettingsWindow(environment_.context, environment_.pages);
        window_->contentView()->setClosingQuits(!trayIconShown_);
        connect(window_, &QObject::destroyed, this, &ApplicationShell::windowClosed);
    }
    window_->show();
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->raise();
    window_->activateWindow();
}

void ApplicationShell::windowClosed() {
    // The window is being destroyed: nothing may reach it any more.
    window_ = nullptr;
    // With no tray there is nothing left of the program to use.
    if (!trayIconShown_ && !quitting_) quit();
    // Once it is gone, give the memory it took back to the system: the
    // allocator keeps freed pages otherwise, and the program runs all day.
    QMetaObject::invokeMethod(this, &ApplicationShell::returnFreedMemory, Qt::QueuedConnection);
}

void ApplicationShell::returnFreedMemory() {
    // The window's icons and its fonts (the CJK faces alone map several
    // megabytes); whatever is shown later loads them again.
    QPixmapCache::clear();
    QFontCache::instance()->clear();
    // Qt's painting started the shared pool's threads; idle now, they would
    // keep their stacks and their allocator arenas for another half-minute.
    QThreadPool::globalInstance()->waitForDone(0);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void ApplicationShell::quit() {
    if (quitting_) return;
    quitting_ = true;
    // The system first: whatever the window's teardown does, the user's
    // microphone, keyboard and pointer are theirs again.
    environment_.windDown([self = QPointer<ApplicationShell>(this)] {
        if (self) self->environment_.terminate();
    });
    if (window_) {
        window_->close();
        // Closing only schedules the deletion; the loop may not run again.
        delete window_;
    }
}

}  // namespace glidra
