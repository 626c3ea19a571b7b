#pragma once

#include "app/ContentView.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace glidra {

class ControlMenu;
class GlidraMenuBarIcon;
class SettingsWindow;
class SystemTray;
struct UiContext;

// What the user sees of the running program: the tray icon with its menu
// and the one settings window. Without a tray the window opens at start and
// closing it quits, until a tray comes: the icon then moves into it, and
// from then on closing the window leaves the program running.
class ApplicationShell final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        UiContext& context;
        PageFactories pages;
        SystemTray& tray;
        // Winds the engine down (hands back what actions left on, stops
        // listening) and calls its argument once the system has confirmed
        // it, from the event loop.
        std::function<void(std::function<void()>)> windDown;
        // Ends the event loop.
        std::function<void()> terminate;
    };

    explicit ApplicationShell(Environment environment, QObject* parent = nullptr);
    ~ApplicationShell() override;

    // Shows the tray icon, or the window when there is no tray yet.
    void start();
    // Opens the window, or brings the open one to the front.
    void openSettings();
    // Winds the engine down, then closes the window (its sheets and panels
    // run their close work) and ends the program once the system has
    // confirmed the undoing.
    void quit();

    SettingsWindow* window() const;
    ControlMenu& menu() const { return *menu_; }
    GlidraMenuBarIcon& icon() const { return *icon_; }
    // The icon is in the tray.
    bool hasTrayIcon() const;
    // Where the tray icon is on the screen, when the panel says.
    std::optional<QRect> trayIconGeometry() const;

private:
    void showTrayIcon();
    void windowClosed();
    // Hands the pages freed by a closed window back to the system.
    void returnFreedMemory();

    Environment environment_;
    std::unique_ptr<GlidraMenuBarIcon> icon_;
    std::unique_ptr<ControlMenu> menu_;
    bool trayIconShown_ = false;
    QPointer<SettingsWindow> window_;
    bool quitting_ = false;
};

}  // namespace glidra
