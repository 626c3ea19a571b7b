#include "platform/linux/XkbKeyboardLayout.h"

#include "platform/LogCategories.h"
#include "platform/linux/KeyCodeTranslation.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
// A member of the XKB protocol is named with a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace glidra::linux_platform {

namespace {

// The kernel's key codes start at 8 in XKB's numbering.
constexpr std::uint32_t kXkbKeyCodeOffset = 8;

// A dead key types nothing alone; its title is the accent it adds.
constexpr std::array<std::pair<xkb_keysym_t, char16_t>, 13> kDeadKeys{{
    {XKB_KEY_dead_grave, u'`'},
    {XKB_KEY_dead_acute, u'\u00B4'},
    {XKB_KEY_dead_circumflex, u'^'},
    {XKB_KEY_dead_tilde, u'~'},
    {XKB_KEY_dead_macron, u'\u00AF'},
    {XKB_KEY_dead_breve, u'\u02D8'},
    {XKB_KEY_dead_abovedot, u'\u02D9'},
    {XKB_KEY_dead_diaeresis, u'\u00A8'},
    {XKB_KEY_dead_abovering, u'\u02DA'},
    {XKB_KEY_dead_doubleacute, u'\u02DD'},
    {XKB_KEY_dead_caron, u'\u02C7'},
    {XKB_KEY_dead_cedilla, u'\u00B8'},
    {XKB_KEY_dead_ogonek, u'\u02DB'},
}};

// What the keysym types, if it is something to show: not a control
// character (Tab, Return, Escape) and not a blank.
QString textOf(xkb_keysym_t keysym) {
    for (const auto& [dead, accent] : kDeadKeys) {
        if (dead == keysym) return QString(QChar(accent));
    }
    char buffer[16];
    const int size = xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
    // The size counts the terminating zero; 0 is no text, -1 a buffer too small.
    if (size <= 1) return {};
    const QString text = QString::fromUtf8(buffer, size - 1);
    for (const QChar c : text) {
        if (!c.isPrint() || c.isSpace()) return {};
    }
    return text;
}

QString levelText(xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t layout, xkb_level_index_t level) {
    const xkb_keysym_t* keysyms = nullptr;
    // Keys that type several keysyms at once title nothing.
    if (xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &keysyms) != 1) return {};
    return textOf(keysyms[0]);
}

}  // namespace

XkbKeyboardLayout::XkbKeyboardLayout(const QByteArray& display, bool scanCodesAreXkb)
    : display_(display.isEmpty() ? qgetenv("DISPLAY") : display),
      scanCodesAreXkb_(scanCodesAreXkb),
      context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    // Heard from the start, so that a switch made before anything is titled
    // is said too.
    connect();
}

XkbKeyboardLayout::~XkbKeyboardLayout() {
    delete notifier_.data();
    if (connection_) xcb_disconnect(connection_);
    xkb_context_unref(context_);
}

bool XkbKeyboardLayout::platformReportsXkbKeyCodes(const QString& platform) {
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

std::optional<std::uint16_t> XkbKeyboardLayout::keyCodeOfScanCode(std::uint32_t nativeScanCode) const {
    if (!scanCodesAreXkb_ || nativeScanCode < kXkbKeyCodeOffset || nativeScanCode > 0xFFFF) return std::nullopt;
    return key_codes::virtualKeyCode(std::uint16_t(nativeScanCode - kXkbKeyCodeOffset));
}

bool XkbKeyboardLayout::connect() const {
    if (connection_ && xcb_connection_has_error(connection_)) {
        delete notifier_.data();
        xcb_disconnect(std::exchange(connection_, nullptr));
        device_ = -1;
        xkbEvents_.reset();
        known_.reset();
    }
    if (connection_) return device_ >= 0;
    if (display_.isEmpty() || !context_) return false;
    connection_ = xcb_connect(display_.constData(), nullptr);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(std::exchange(connection_, nullptr));
        // Said once: the next look is tried again, quietly.
        if (!std::exchange(unreachableSaid_, true)) {
            qCWarning(lcServices).noquote()
                << "cannot reach the X display" << display_ << "to read the keyboard layout; keys keep their US titles";
        }
        return false;
    }
    if (!xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        qCWarning(lcServices).noquote() << "the X display" << display_
                                        << "has no XKB extension; keys keep their US titles";
        return false;
    }
    device_ = xkb_x11_get_core_keyboard_device_id(connection_);
    if (device_ >= 0) watch();
    return device_ >= 0;
}

void XkbKeyboardLayout::watch() const {
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection_, &xcb_xkb_id);
    if (!xkb || !xkb->present) return;
    // The events xkbcommon's own X11 example asks for: a new keymap, a
    // changed map, and a switch of the layout (the state's group).
    constexpr std::uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                       XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                       XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                       XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_STATE;
    details.stateDetails = XCB_XKB_STATE_PART_GROUP_STATE;
    const xcb_void_cookie_t selected = xcb_xkb_select_events_aux_checked(connection_, xcb_xkb_device_spec_t(device_),
                                                                         events, 0, 0, mapParts, mapParts, &details);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, selected)) {
        qCWarning(lcServices).noquote()
            << "the X display" << display_
            << "does not say when the keyboard layout changes; titles follow it on the next "
               "look";
        std::free(error);
        return;
    }
    xkbEvents_ = xkb->first_event;
    auto* self = const_cast<XkbKeyboardLayout*>(this);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, self);
    QObject::connect(notifier_.data(), &QSocketNotifier::activated, self, &XkbKeyboardLayout::eventsArrived);
}

bool XkbKeyboardLayout::takeEvents() const {
    if (!connection_ || !xkbEvents_) return false;
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7f) == *xkbEvents_) {
            // Every XKB event carries its kind in its second byte.
            const auto* xkb = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
            switch (xkb->xkbType) {
                case XCB_XKB_NEW_KEYBOARD_NOTIFY:
                case XCB_XKB_MAP_NOTIFY:
                    changed = true;
                    break;
                case XCB_XKB_STATE_NOTIFY:
                    changed = changed || (xkb->changed & XCB_XKB_STATE_PART_GROUP_STATE);
                    break;
                default:
                    break;
            }
        }
        std::free(event);
    }
    if (changed) {
        known_.reset();
        changeToSay_ = true;
    }
    return changed;
}

void XkbKeyboardLayout::sayChangeLater() const {
    QMetaObject::invokeMethod(
        const_cast<XkbKeyboardLayout*>(this),
        [this] {
            if (std::exchange(changeToSay_, false)) Q_EMIT const_cast<XkbKeyboardLayout*>(this)->layoutChanged();
        },
        Qt::QueuedConnection);
}

void XkbKeyboardLayout::eventsArrived() {
    takeEvents();
    if (connection_ && xcb_connection_has_error(connection_)) {
        // The server went: heard again on the next look that reaches one.
        notifier_->setEnabled(false);
        known_.reset();
    }
    if (std::exchange(changeToSay_, false)) Q_EMIT layoutChanged();
}

KeyboardLayout::Legends XkbKeyboardLayout::legends() const {
    if (!connect()) return {};
    // A switch the event loop has yet to hear of counts already.
    if (takeEvents()) sayChangeLater();
    if (known_) return *known_;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        qCWarning(lcServices).noquote() << "cannot read the keyboard layout of the X display" << display_;
        return {};
    }
    // The layout in use among the ones the user switches between.
    xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, device_);
    const xkb_layout_index_t layout = state ? xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    Legends legends = legendsOf(keymap, layout);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    // What came with the replies waits in xcb's queue, where the notifier
    // never sees it: a switch meanwhile leaves nothing kept.
    if (takeEvents()) {
        sayChangeLater();
    } else if (notifier_ && notifier_->isEnabled()) {
        // Kept only while the server says when it changes.
        known_ = legends;
    }
    return legends;
}

KeyboardLayout::Legends XkbKeyboardLayout::legendsOf(xkb_keymap* keymap, std::uint32_t layout) {
    Legends legends;
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t key = std::max(xkb_keymap_min_keycode(keymap), kXkbKeyCodeOffset); key <= last; ++key) {
        const auto code = key_codes::virtualKeyCode(std::uint16_t(key - kXkbKeyCodeOffset));
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, key);
        if (!code || layouts == 0 || legends.contains(*code)) continue;
        // A key with fewer layouts than the keymap wraps round, as XKB does.
        const xkb_layout_index_t own = layout % layouts;
        Legend legend{levelText(keymap, key, own, 0), levelText(keymap, key, own, 1)};
        if (!legend.plain.isEmpty() || !legend.shifted.isEmpty()) legends.insert(*code, std::move(legend));
    }
    return legends;
}

}  // namespace glidra::linux_platform
