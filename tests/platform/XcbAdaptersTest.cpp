// The workspace and window adapters against a real X server of the test's
// own, with a small window manager of ours on a thread of its own: it answers
// the EWMH requests as a window manager does and records them. Skipped where
// Xvfb cannot run.

#include "platform/linux/EwmhProperties.h"
#include "platform/linux/EwmhWindowControl.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/X11Pointer.h"
#include "platform/linux/XRandrScreens.h"
#include "platform/linux/XcbConnection.h"
#include "support/PrivateXServer.h"
#include "support/QtPrinters.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace glidra {
namespace {

using linux_platform::EwmhWindowControl;
using linux_platform::LinuxWorkspace;
using linux_platform::XcbConnection;
namespace ewmh = linux_platform::ewmh;

// Interns a name with only_if_exists set to 0, so the atom is created when missing. A failed round
// trip gives no reply and yields 0 (XCB_ATOM_NONE); freeing a null reply is harmless.
std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// Uses the first screen in the connection setup and ignores any further screens.
xcb_window_t rootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Returns once the server has carried out everything sent before: requests
// of different connections are not ordered otherwise.
void sync(xcb_connection_t* connection) {
    // GetInputFocus is a cheap request with a reply, so waiting for that reply means the server
    // has processed everything this connection sent earlier.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Window manager requests as received.
struct Request {
    std::uint32_t type;
    std::uint32_t window;
    // The five 32-bit words of the client message, copied so they outlive the freed event.
    std::array<std::uint32_t, 5> data;
};

// Takes the root window's redirection, carries out moves and resizes,
// activations and state changes, and records every client message.
class FakeWindowManager {
public:
    // Selecting SubstructureRedirect on the root makes EWMH client messages sent to the root with
    // the redirect/notify masks reach this connection. Only one client may hold that selection, so
    // two of these at once would collide.
    explicit FakeWindowManager(const QByteArray& display) : connection_(xcb_connect(display.constData(), nullptr)) {
        root_ = rootOf(connection_);
        moveResize_ = internAtom(connection_, "_NET_MOVERESIZE_WINDOW");
        active_ = internAtom(connection_, "_NET_ACTIVE_WINDOW");
        state_ = internAtom(connection_, "_NET_WM_STATE");
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        // The thread starts only after the connection and the three atoms are set, because run()
        // and handle() read them without locking.
        thread_ = std::thread([this] { run(); });
    }
    // Setting stop_ ends the loop within one 20 ms poll timeout, and the join must come before the
    // disconnect because the thread still uses the connection.
    ~FakeWindowManager() {
        stop_ = true;
        thread_.join();
        xcb_disconnect(connection_);
    }

    // Returns a copy taken under the lock, so the test thread never reads the vector while
    // handle() appends to it.
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Waits for the request and for the window manager to have carried it
    // out.
    bool waitForRequests(std::size_t count) {
        // qWaitFor keeps Qt events flowing on the calling thread while it polls, and returns false
        // if the count is not reached within 10 seconds.
        return QTest::qWaitFor([&] { return requests().size() >= count; }, 10'000);
    }

private:
    void run() {
        // The 20 ms poll timeout exists so stop_ is rechecked regularly even when no events
        // arrive.
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (!stop_) {
            ::poll(&descriptor, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // Client messages sent with SendEvent have the top bit of response_type set, so it
                // is masked off before comparing.
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    handle(*reinterpret_cast<xcb_client_message_event_t*>(event));
                }
                std::free(event);
            }
        }
    }

    void handle(const xcb_client_message_event_t& message) {
        // Every client message is recorded, including types this window manager does not act on.
        Request request{message.type, message.window, {}};
        for (int i = 0; i < 5; ++i) request.data[std::size_t(i)] = message.data.data32[i];
        if (message.type == moveResize_) {
            const std::uint32_t flags = request.data[0];
            std::uint16_t mask = 0;
            std::vector<std::uint32_t> values;
            // EWMH bits 8 to 11 mark which of x, y, width and height are present. They are pushed
            // in the ascending order of the XCB_CONFIG_WINDOW bits, which xcb_configure_window
            // requires. For example, flags 0x300 gives mask X|Y and values {data[1], data[2]}.
            if (flags & (1u << 8)) mask |= XCB_CONFIG_WINDOW_X, values.push_back(request.data[1]);
            if (flags & (1u << 9)) mask |= XCB_CONFIG_WINDOW_Y, values.push_back(request.data[2]);
            if (flags & (1u << 10)) mask |= XCB_CONFIG_WINDOW_WIDTH, values.push_back(request.data[3]);
            if (flags & (1u << 11)) mask |= XCB_CONFIG_WINDOW_HEIGHT, values.push_back(request.data[4]);
            xcb_configure_window(connection_, message.window, mask, values.data());
        } else if (message.type == active_) {
            // Writes the requested window into the root's _NET_ACTIVE_WINDOW, which is the change
            // a workspace watching the root observes.
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, active_, XCB_ATOM_WINDOW, 32, 1,
                                &message.window);
        } else if (message.type == state_ && request.data[0] == 0) {
            // data[0] of 0 is the EWMH remove action. The whole state property is deleted
            // regardless of which atoms were named, which is enough for the maximised case below.
            xcb_delete_property(connection_, message.window, state_);
        }
        // Carried out before it is reported.
        sync(connection_);
        std::lock_guard lock(mutex_);
        // Recording only after sync means that a test seeing the request also sees its effect when
        // it reads from its own connection.
        requests_.push_back(request);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    std::uint32_t moveResize_ = 0;
    std::uint32_t active_ = 0;
    std::uint32_t state_ = 0;
    // Atomic because the destructor writes it on the test thread while run() reads it on the
    // window manager's thread.
    std::atomic<bool> stop_{false};
    // Mutable so the const requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

class XcbAdaptersTest : public ::testing::Test {
protected:
    test::PrivateXServer server;
    xcb_connection_t* client = nullptr;
    xcb_window_t root = 0;

    void SetUp() override {
        // When the private server failed to start, the test is skipped. client stays null in that
        // case, which is why TearDown checks it.
        if (!server.isRunning()) GTEST_SKIP() << "no private X server: " << server.failure().toStdString();
        client = xcb_connect(server.display().toUtf8().constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(client), 0);
        root = rootOf(client);
    }
    void TearDown() override {
        // Only disconnects when SetUp got as far as connecting.
        if (client) xcb_disconnect(client);
    }

    // Uses format 32, so each value is one CARD32. The sync makes the property visible to the
    // adapters' separate connections before they read it.
    void setProperty(xcb_window_t window, const char* name, std::uint32_t type, std::vector<std::uint32_t> values) {
        xcb_change_property(client, XCB_PROP_MODE_REPLACE, window, internAtom(client, name), type, 32,
                            std::uint32_t(values.size()), values.data());
        sync(client);
    }
    void setAtoms(xcb_window_t window, const char* name, std::initializer_list<const char*> atoms) {
        std::vector<std::uint32_t> values;
        for (const char* atom : atoms) values.push_back(internAtom(client, atom));
        setProperty(window, name, XCB_ATOM_ATOM, values);
    }

    // A client window of the process with the given class names.
    xcb_window_t window(std::optional<std::uint32_t> pid, const QByteArray& wmClass,
                        QRect geometry = {100, 130, 800, 600}) {
        // The window is created as a child of the root and is never mapped. Its geometry and
        // properties are all the adapters read here.
        const xcb_window_t id = xcb_generate_id(client);
        xcb_create_window(client, XCB_COPY_FROM_PARENT, id, root, std::int16_t(geometry.x()),
                          std::int16_t(geometry.y()), std::uint16_t(geometry.width()), std::uint16_t(geometry.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // With no pid, the window carries no _NET_WM_PID, which is how a window with no known
        // process is built.
        if (pid) setProperty(id, "_NET_WM_PID", XCB_ATOM_CARDINAL, {*pid});
        // WM_CLASS is two NUL-terminated strings, instance then class. The byte count passed in
        // therefore includes both terminators.
        xcb_change_property(client, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            std::uint32_t(wmClass.size()), wmClass.constData());
        sync(client);
        return id;
    }
    // Writes the root property directly, as a window manager would on a focus change. No client
    // message is sent and nothing is recorded.
    void activate(xcb_window_t window) { setProperty(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window}); }

    // Each call opens a separate connection owned by the caller, so the adapter under test never
    // shares the fixture's client connection.
    std::unique_ptr<XcbConnection> connection() { return std::make_unique<XcbConnection>(server.display().toUtf8()); }
};

// The test process's own pid, so at least one window belongs to a process that really exists.
const std::uint32_t kOwnPid = std::uint32_t(QCoreApplication::applicationPid());

// The engine's screens and pointer come from the server itself, with no
// toolkit between: the one RandR monitor of Xvfb, its free part where the
// window manager publishes a work area, and the pointer where it was moved.
TEST_F(XcbAdaptersTest, ScreensAndThePointerComeFromTheServer) {
    const auto x = connection();
    const linux_platform::XRandrScreens screens(x.get());
    const auto found = screens.screens();
    ASSERT_EQ(found.size(), 1u);
    // The expected frame matches the 320x240 screen the private server is expected to run.
    EXPECT_EQ(found[0].frame, QRectF(0, 0, 320, 240));
    // Before any _NET_WORKAREA exists, the visible frame falls back to the whole frame.
    EXPECT_EQ(found[0].visibleFrame, found[0].frame) << "no work area published";
    EXPECT_FALSE(found[0].identifier.isEmpty());

    setProperty(root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {1});
    // _NET_WORKAREA holds four cardinals per desktop. With the current desktop 1, the second group
    // (0, 32, 320, 208) applies.
    setProperty(root, "_NET_WORKAREA", XCB_ATOM_CARDINAL, {0, 0, 320, 240, 0, 32, 320, 208});
    EXPECT_EQ(screens.screens().at(0).visibleFrame, QRectF(0, 32, 320, 208)) << "the current desktop's area";

    const linux_platform::X11Pointer pointer(x.get());
    ASSERT_TRUE(pointer.warp(QPointF(40, 70)));
    EXPECT_EQ(pointer.location(), QPointF(40, 70));
    // Warping far outside clamps to the last pixel on each axis. On a 320x240 screen, 1e9 becomes
    // x 319 and -1e9 becomes y 0.
    EXPECT_TRUE(pointer.warp(QPointF(1e9, -1e9))) << "a point beyond the display lands on its edge";
    EXPECT_EQ(pointer.location(), QPointF(319, 0));

    // Without a connection, every query reports nothing rather than failing.
    const linux_platform::X11Pointer noDisplay(nullptr);
    EXPECT_FALSE(noDisplay.location());
    EXPECT_FALSE(noDisplay.warp(QPointF(1, 1)));
    EXPECT_TRUE(linux_platform::XRandrScreens(nullptr).screens().empty());
}

TEST_F(XcbAdaptersTest, FollowsTheActiveWindowAndTellsNoApplicationFromAnUnknownOne) {
    // "glidra-test\0" and "Glidra-test\0" are 12 bytes each, giving 24. The explicit length keeps
    // the embedded NULs, and the class part becomes the localized name.
    const xcb_window_t editor = window(kOwnPid, QByteArray("glidra-test\0Glidra-test\0", 24));
    const xcb_window_t other = window(4242, QByteArray("other\0Other\0", 12));
    const xcb_window_t anonymous = window(std::nullopt, QByteArray("anon\0Anon\0", 10));
    activate(editor);

    LinuxWorkspace workspace(connection(), false);
    ASSERT_EQ(workspace.frontmostApplication().state, FrontApplication::State::known);
    EXPECT_EQ(workspace.frontmostApplication().application->processIdentifier, std::int32_t(kOwnPid));
    EXPECT_EQ(workspace.frontmostApplication().application->localizedName, QStringLiteral("Glidra-test"));

    QSignalSpy activated(&workspace, &Workspace::applicationActivated);
    activate(other);
    // The signal arrives asynchronously through Qt's event loop, so the test waits instead of
    // checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, 10'000));
    EXPECT_EQ(activated.at(0).at(0).value<RunningApplication>().processIdentifier, 4242);
    EXPECT_EQ(workspace.processIdentifier(), 4242) << "answered from what the server reported";

    // A window without _NET_WM_PID makes the front application unknown, while no active window at
    // all makes it nothing.
    activate(anonymous);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return workspace.frontmostApplication() == FrontApplication::unknown(); }, 10'000));
    activate(XCB_NONE);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return workspace.frontmostApplication() == FrontApplication::nothing(); }, 10'000));
    EXPECT_EQ(activated.count(), 1) << "only an application's activation is reported";

    // On Wayland, no active X window means a Wayland window has the focus.
    LinuxWorkspace onWayland(connection(), true);
    EXPECT_EQ(onWayland.frontmostApplication(), FrontApplication::unknown());
}

TEST_F(XcbAdaptersTest, ListsApplicationsByProcessAndActivatesOrHidesTheirWindows) {
    // The window manager must be running before any adapter sends a client message. Otherwise
    // nothing would act on or record the requests.
    FakeWindowManager manager(server.display().toUtf8());
    const xcb_window_t editor = window(kOwnPid, QByteArray("glidra-test\0Glidra-test\0", 24));
    const xcb_window_t browser = window(4242, QByteArray("web\0Web\0", 8));
    const xcb_window_t browserTools = window(4242, QByteArray("web\0Web\0", 8));
    setAtoms(browserTools, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_UTILITY"});
    const xcb_window_t dock = window(5000, QByteArray("dock\0Dock\0", 10));
    setAtoms(dock, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
    // The expected order below (own pid, then 4242, then 5000) follows first appearance in
    // _NET_CLIENT_LIST, not the stacking list, where 4242's window comes first.
    setProperty(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {editor, browserTools, browser, dock});
    setProperty(root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, {browser, dock, editor, browserTools});
    activate(editor);

    LinuxWorkspace workspace(connection(), false);
    const std::vector<RunningApplication> running = workspace.runningApplications();
    ASSERT_EQ(running.size(), 3u);
    EXPECT_EQ(running[0].processIdentifier, std::int32_t(kOwnPid));
    EXPECT_EQ(running[1].processIdentifier, 4242);
    // 4242 owns a utility window and an ordinary one, and the ordinary one is enough. Pid 5000 has
    // only a dock window.
    EXPECT_EQ(running[1].activationPolicy, ActivationPolicy::regular) << "one ordinary window makes it regular";
    EXPECT_EQ(running[2].activationPolicy, ActivationPolicy::accessory);

    QSignalSpy activated(&workspace, &Workspace::applicationActivated);
    EXPECT_TRUE(workspace.activate(4242));
    ASSERT_TRUE(manager.waitForRequests(1));
    const std::uint32_t activeAtom = internAtom(client, "_NET_ACTIVE_WINDOW");
    EXPECT_EQ(manager.requests()[0].type, activeAtom);
    // The utility window precedes browser in both client lists, yet the ordinary window is the one
    // asked for.
    EXPECT_EQ(manager.requests()[0].window, browser) << "its ordinary window, not its tool window";
    // The source indication in data[0] says the request comes from a pager.
    EXPECT_EQ(manager.requests()[0].data[0], ewmh::kSourcePager);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, 10'000));

    EXPECT_TRUE(workspace.hide(std::int32_t(kOwnPid)));
    ASSERT_TRUE(manager.waitForRequests(2));
    EXPECT_EQ(manager.requests()[1].type, internAtom(client, "WM_CHANGE_STATE"));
    EXPECT_EQ(manager.requests()[1].window, editor);
    // 3 is the ICCCM IconicState requested through WM_CHANGE_STATE.
    EXPECT_EQ(manager.requests()[1].data[0], 3u) << "iconic";
    // No window carries pid 7777, so no request is sent and the call reports failure.
    EXPECT_FALSE(workspace.activate(7777)) << "no such process";
}

TEST_F(XcbAdaptersTest, MovesResizesAndClosesTheActiveWindowThroughTheWindowManager) {
    FakeWindowManager manager(server.display().toUtf8());
    const xcb_window_t editor = window(kOwnPid, QByteArray("glidra-test\0Glidra-test\0", 24), {100, 130, 800, 600});
    setProperty(editor, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {0, 0, 30, 0});
    activate(editor);

    EwmhWindowControl windows(connection());
    // awaited blocks until the task's result is available.
    const std::optional<WindowControl::WindowId> focused = test::awaited(windows.focusedWindow());
    ASSERT_EQ(focused, WindowControl::WindowId(editor));
    // _NET_FRAME_EXTENTS are left, right, top and bottom, so the top 30 is a title bar. The window
    // at (100, 130, 800, 600) grows to a frame of (100, 100, 800, 630).
    EXPECT_EQ(test::awaited(windows.frame(*focused)), QRectF(100, 100, 800, 630)) << "with the title bar";
    EXPECT_FALSE(test::awaited(windows.isFullScreen(*focused)));

    EXPECT_TRUE(test::awaited(windows.setSize(*focused, QSizeF(720, 870))));
    ASSERT_TRUE(manager.waitForRequests(1));
    EXPECT_TRUE(test::awaited(windows.setPosition(*focused, QPointF(0, 30))));
    ASSERT_TRUE(manager.waitForRequests(2));
    EXPECT_EQ(test::awaited(windows.frame(*focused)), QRectF(0, 30, 720, 870));
    // Worked value: gravity 10 is StaticGravity, 0x2000 puts source 2 (pager) in bits 12 to 15,
    // and 0x300 sets bits 8 and 9 for x and y only. That gives 0x230A.
    EXPECT_EQ(manager.requests()[1].data[0], 10u | 0x2000u | 0x300u) << "static gravity, from a pager, x and y";

    // A maximised window is let out of that state first.
    setAtoms(editor, "_NET_WM_STATE", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    EXPECT_TRUE(test::awaited(windows.setPosition(*focused, QPointF(10, 40))));
    // Two requests come from this one call: the state removal at index 2, then the move at index
    // 3.
    ASSERT_TRUE(manager.waitForRequests(4));
    EXPECT_EQ(manager.requests()[2].type, internAtom(client, "_NET_WM_STATE"));
    EXPECT_EQ(manager.requests()[2].data[0], 0u) << "removed";
    EXPECT_EQ(test::awaited(windows.frame(*focused)), QRectF(10, 40, 720, 870));

    setAtoms(editor, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
    EXPECT_TRUE(test::awaited(windows.isFullScreen(*focused)));

    setAtoms(editor, "_NET_WM_ALLOWED_ACTIONS", {"_NET_WM_ACTION_MOVE"});
    // Refused before anything is sent, so the request count stays at 4 and the close lands at
    // index 4.
    EXPECT_FALSE(test::awaited(windows.close(*focused))) << "closing is not among its actions";
    setAtoms(editor, "_NET_WM_ALLOWED_ACTIONS", {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE"});
    EXPECT_TRUE(test::awaited(windows.close(*focused)));
    ASSERT_TRUE(manager.waitForRequests(5));
    EXPECT_EQ(manager.requests()[4].type, internAtom(client, "_NET_CLOSE_WINDOW"));

    EXPECT_FALSE(test::awaited(windows.minimize(*focused))) << "minimising is not among its actions";
    setAtoms(editor, "_NET_WM_ALLOWED_ACTIONS", {"_NET_WM_ACTION_MINIMIZE"});
    EXPECT_TRUE(test::awaited(windows.minimize(*focused)));
    ASSERT_TRUE(manager.waitForRequests(6));
    EXPECT_EQ(manager.requests()[5].type, internAtom(client, "WM_CHANGE_STATE"));
    EXPECT_EQ(manager.requests()[5].data[0], 3u) << "iconic";
}

// Restores an environment variable as the test found it.
class ScopedVariable {
public:
    // Remembers whether the variable existed at all, so an unset variable is unset again rather
    // than left set to empty.
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST_F(XcbAdaptersTest, OnAWaylandSessionXWaylandWindowsAreLaidOutAndANativeOneIsNotGuessed) {
    FakeWindowManager manager(server.display().toUtf8());
    const xcb_window_t editor = window(kOwnPid, QByteArray("glidra-test\0Glidra-test\0", 24), {100, 100, 800, 600});
    activate(editor);
    // As the program starts on a Wayland desktop: the XWayland display
    // beside the compositor's own.
    const ScopedVariable display("DISPLAY", server.display().toUtf8());
    const ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-0");
    const ScopedVariable session("XDG_SESSION_TYPE", "wayland");
    // Constructed with no connection after the variables are set, so it opens the display named by
    // DISPLAY, as it would on a Wayland desktop.
    EwmhWindowControl windows;
    ASSERT_EQ(test::awaited(windows.focusedWindow()), WindowControl::WindowId(editor));
    EXPECT_TRUE(test::awaited(windows.setPosition(editor, QPointF(0, 30))));
    ASSERT_TRUE(manager.waitForRequests(1));
    // No frame extents are set on this window, so the frame equals the window geometry after the
    // move.
    EXPECT_EQ(test::awaited(windows.frame(editor)), QRectF(0, 30, 800, 600));

    // A native Wayland window in front leaves no X window active.
    activate(XCB_NONE);
    // With no X window active, no window is reported instead of a guessed one.
    EXPECT_EQ(test::awaited(windows.focusedWindow()), std::nullopt);
}

}  // namespace
}  // namespace glidra
