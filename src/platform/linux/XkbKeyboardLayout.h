#pragma once

#include "platform/KeyboardLayout.h"

#include <QByteArray>
#include <QPointer>

#include <optional>

class QSocketNotifier;
struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

namespace glidra::linux_platform {

// The layout of the X server's core keyboard, read through XKB; XWayland's
// follows the Wayland desktop's. The server tells of every switch of layout
// and every new keymap: the adapter says layoutChanged() from the event loop,
// and a layout read before a switch is read anew, also when the switch is
// still waiting for the event loop. Without an X server it cannot be read.
// Main thread only.
class XkbKeyboardLayout final : public KeyboardLayout {
    Q_OBJECT
public:
    // The display of $DISPLAY unless `display` is given. Scan codes are read
    // as XKB key codes (the kernel's key code plus 8) when `scanCodesAreXkb`,
    // as Qt's xcb and Wayland platforms report them (the windows' key
    // events carry them; nothing else asks).
    explicit XkbKeyboardLayout(const QByteArray& display = {}, bool scanCodesAreXkb = false);
    ~XkbKeyboardLayout() override;
    XkbKeyboardLayout(const XkbKeyboardLayout&) = delete;
    XkbKeyboardLayout& operator=(const XkbKeyboardLayout&) = delete;

    std::optional<std::uint16_t> keyCodeOfScanCode(std::uint32_t nativeScanCode) const override;
    Legends legends() const override;

    // The keys of one layout (XKB's group) of a compiled keymap, by the
    // program's key codes.
    static Legends legendsOf(xkb_keymap* keymap, std::uint32_t layout);
    // Whether the Qt platform of that name reports XKB key codes as scan
    // codes.
    static bool platformReportsXkbKeyCodes(const QString& platformName);

private:
    bool connect() const;
    // Asks the server to tell of layout switches and new keymaps, and hears
    // it from the event loop.
    void watch() const;
    // Reads what the server told; true when the layout may have changed.
    bool takeEvents() const;
    // The event loop's turn: a change read here is said at once.
    void eventsArrived();
    // A change read outside the event loop's turn is said from it.
    void sayChangeLater() const;

    QByteArray display_;
    bool scanCodesAreXkb_;
    xkb_context* context_;
    // Opened on first use, and again after the server closed it.
    mutable xcb_connection_t* connection_ = nullptr;
    mutable std::int32_t device_ = -1;
    mutable bool unreachableSaid_ = false;
    // The first event number of the XKB extension on the connection.
    mutable std::optional<std::uint8_t> xkbEvents_;
    mutable QPointer<QSocketNotifier> notifier_;
    // The legends last read, while the server tells of changes.
    mutable std::optional<Legends> known_;
    mutable bool changeToSay_ = false;
};

}  // namespace glidra::linux_platform
