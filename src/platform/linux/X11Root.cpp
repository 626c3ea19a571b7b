/*
 * Reads and writes EWMH state on one X root window through xcb, using a connection it does not
 * own. Every call resolves atoms by name first, and a property is read in full only when its type
 * and format match what the caller asked for. A null connection, or one already in error at
 * construction, turns every read into nothing and every request into false. Requests reach the
 * window manager as client messages sent to the root.
 */
#include "platform/linux/X11Root.h"

#include "platform/linux/XcbConnection.h"
#include "platform/linux/XcbReply.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace glidra::linux_platform {

namespace {

// Properties read here are short: a few atoms, a class name, an identifier.
constexpr std::uint32_t kPropertyWords = 1024;

}  // namespace

X11Root::X11Root(xcb_connection_t* connection, Window root) : connection_(connection), root_(root) {
    // A connection already in error counts as no display, so each later call returns at its null
    // check.
    if (connection_ && xcb_connection_has_error(connection_)) connection_ = nullptr;
}

X11Root X11Root::of(const XcbConnection* connection) {
    if (!connection || !connection->isConnected()) return X11Root(nullptr, 0);
    return X11Root(connection->native(), connection->root());
}

// only_if_exists is 1: an atom that nobody has interned gives nothing and is never created by this
// lookup.
std::optional<X11Root::Atom> X11Root::atom(const char* name) const {
    if (!connection_) return std::nullopt;
    const auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    if (!reply || reply->atom == XCB_ATOM_NONE) return std::nullopt;
    return reply->atom;
}

std::vector<std::uint32_t> X11Root::words(Window window, const char* property, const char* type) const {
    const auto name = atom(property);
    const auto typeAtom = atom(type);
    if (!name || !typeAtom) return {};
    const auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, *name, *typeAtom, 0, kPropertyWords), nullptr));
    // A wrong type or format gives an empty list, the same as a property that is missing or empty.
    if (!reply || reply->type != *typeAtom || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes here, so it is divided by 4 to count the 32-bit items.
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::optional<QByteArray> X11Root::bytes(Window window, const char* property, const char* type) const {
    const auto name = atom(property);
    const auto typeAtom = atom(type);
    if (!name || !typeAtom) return std::nullopt;
    const auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, *name, *typeAtom, 0, kPropertyWords), nullptr));
    // Unlike words(), a missing or mismatched property gives nothing, while an empty string gives
    // an empty array.
    if (!reply || reply->type != *typeAtom || reply->format != 8) return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Walks the setup's roots in order and counts them; 0 is returned both for the first screen and
// when the root is not found.
int X11Root::screenNumber() const {
    if (!connection_) return 0;
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screens.rem > 0;
         xcb_screen_next(&screens), ++number) {
        if (screens.data->root == root_) return number;
    }
    return 0;
}

std::optional<X11Root::Window> X11Root::selectionOwner(Atom selection) const {
    if (!connection_) return std::nullopt;
    const auto reply =
        owned(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
    if (!reply || reply->owner == XCB_WINDOW_NONE) return std::nullopt;
    return reply->owner;
}

bool X11Root::requestOfWindowManager(const char* messageType, const std::array<std::uint32_t, 5>& data) const {
    // With no connection atom() gives nothing, so the request fails here without touching the null
    // connection.
    const auto type = atom(messageType);
    if (!type) return false;
    xcb_client_message_event_t event;
    // Zeroing first leaves the sequence number and any unused data words at 0.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = root_;
    event.type = *type;
    for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
    // These masks are how EWMH reaches the window manager, which selects substructure redirect on
    // the root; the checked send reports an error when the server refused it.
    const auto error = owned(xcb_request_check(
        connection_, xcb_send_event_checked(connection_, 0, root_,
                                            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                            reinterpret_cast<const char*>(&event))));
    return !error;
}

}  // namespace glidra::linux_platform
