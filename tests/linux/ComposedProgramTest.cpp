// The program as it ships: the glidra executable, composed by main.cpp over
// the Linux adapters, the real dispatcher and executors, on a desktop of the
// test's own (an X server with a window manager, a session bus with a screen
// saver, a sound server, a web browser) with touchpads mocked under umockdev.
// Recorded sessions are played on the pads; what the bound actions did is read
// back from the desktop, and what the window says from its accessibility tree,
// as a screen reader reads it.

#include "actions/ActionParameters.h"
#include "gestures/GestureRule.h"
#include "platform/evdev/EvemuReader.h"
#include "platform/linux/EwmhProperties.h"
#include "platform/linux/JsonFileUserDefaults.h"
#include "platform/linux/XcbConnection.h"
#include "settings/ControlSettings.h"
#include "support/FakeDesktopServices.h"
#include "support/PrivatePulseAudio.h"
#include "support/PrivateSessionBus.h"
#include "support/PrivateXServer.h"
#include "support/ProcessTree.h"
#include "support/ProgramForUser.h"
#include "support/SpawnedProcess.h"
#include "support/TrayMenu.h"
#include "support/UmockdevInput.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <linux/input.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace glidra::test {
namespace {

// The program refuses root: as root the test runs it as nobody.
constexpr uid_t kNobody = 65534;
// An effect comes milliseconds after the gesture; this only bounds a failure.
// Only a program that fails waits this long; a busy machine may need it.
constexpr int kEffectMs = 30000;
// What the window says when no touchpad can be read.
const QString kInputAccessMissing = QStringLiteral("部分动作需要输入设备权限");
const QByteArray kWebsite = "https://example.org/from-a-gesture";

const QStringList kTouchpad{QStringLiteral("ID_INPUT=1"), QStringLiteral("ID_INPUT_TOUCHPAD=1")};

evdev::Recording recording(const char* name) {
    const auto read = evdev::EvemuReader::readFile(std::string(GLIDRA_TEST_DATA_DIR "/recordings/") + name + ".events");
    EXPECT_TRUE(read.ok()) << name;
    return read.ok() ? read.recording() : evdev::Recording{};
}

GestureRule rule(GestureDescriptor::Kind kind, qint64 fingers, GestureAction action) {
    GestureRule made;
    made.gesture.kind = kind;
    made.gesture.fingers = fingers;
    made.action = action;
    return made;
}

bool writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {}) {
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) return false;
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program's hold on the X clipboard, as an editor that copied
// formatted text has it: it offers the text as HTML and as plain text, and
// reads the clipboard back as any program pasting does.
class X11ClipboardClient {
public:
    explicit X11ClipboardClient(const QString& display)
        : connection_(xcb_connect(display.toUtf8().constData(), nullptr), &xcb_disconnect) {
        if (xcb_connection_has_error(connection_.get())) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
        window_ = xcb_generate_id(connection_.get());
        xcb_create_window(connection_.get(), XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom("CLIPBOARD");
        targets_ = atom("TARGETS");
        utf8_ = atom("UTF8_STRING");
        html_ = atom("text/html");
        // One property for each conversion: both may be under way at once.
        properties_[targets_] = atom("GLIDRA_TEST_TARGETS");
        properties_[utf8_] = atom("GLIDRA_TEST_TEXT");
    }

    bool isConnected() const { return window_ != 0; }

    // Copies `text`, formatted, as the clipboard's owner from now on.
    bool copyFormatted(const QByteArray& text) {
        text_ = text;
        xcb_set_selection_owner(connection_.get(), window_, clipboard_, XCB_CURRENT_TIME);
        const auto owner = reply(xcb_get_selection_owner_reply(
            connection_.get(), xcb_get_selection_owner(connection_.get(), clipboard_), nullptr));
        return owner && owner->owner == window_;
    }

    // Answers whoever pastes meanwhile; call it while waiting.
    void serve() {
        while (auto event = reply(xcb_poll_for_event(connection_.get()))) handle(event.get());
    }

    // The clipboard's formats and plain text as a program pasting gets them;
    // nothing while no answer is there yet.
    struct Contents {
        std::set<QByteArray> formats;
        QByteArray text;
    };
    std::optional<Contents> paste() {
        if (!formats_) formats_ = convert(targets_);
        if (!pastedText_) pastedText_ = convert(utf8_);
        if (!formats_ || !pastedText_) return std::nullopt;
        const QByteArray formats = *std::exchange(formats_, std::nullopt);
        Contents contents{{}, *std::exchange(pastedText_, std::nullopt)};
        const auto* atoms = reinterpret_cast<const xcb_atom_t*>(formats.constData());
        for (std::size_t i = 0; i < std::size_t(formats.size()) / sizeof(xcb_atom_t); ++i) {
            contents.formats.insert(name(atoms[i]));
        }
        return contents;
    }

private:
    template <typename T>
    static std::unique_ptr<T, decltype(&std::free)> reply(T* value) {
        return {value, &std::free};
    }

    xcb_atom_t atom(const char* atomName) {
        const auto found = reply(xcb_intern_atom_reply(
            connection_.get(), xcb_intern_atom(connection_.get(), 0, std::strlen(atomName), atomName), nullptr));
        return found ? found->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray name(xcb_atom_t atom) {
        const auto found =
            reply(xcb_get_atom_name_reply(connection_.get(), xcb_get_atom_name(connection_.get(), atom), nullptr));
        if (!found) return {};
        return QByteArray(xcb_get_atom_name_name(found.get()), xcb_get_atom_name_name_length(found.get()));
    }

    void handle(xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            if (notify->requestor == window_) answers_[notify->target] = notify->property;
            return;
        }
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return;
        const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
        xcb_atom_t property = request->property;
        if (request->target == targets_) {
            const xcb_atom_t offered[] = {targets_, utf8_, html_};
            xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                                32, 3, offered);
        } else if (request->target == utf8_ || request->target == html_) {
            const QByteArray data = request->target == html_ ? "<b>" + text_ + "</b>" : text_;
            xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, request->requestor, property, request->target,
                                8, data.size(), data.constData());
        } else {
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = property;
        xcb_send_event(connection_.get(), 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_.get());
    }

    // One conversion, asked once and read when answered.
    std::optional<QByteArray> convert(xcb_atom_t target) {
        if (!asked_.contains(target)) {
            asked_.insert(target);
            xcb_convert_selection(connection_.get(), window_, clipboard_, target, properties_[target],
                                  XCB_CURRENT_TIME);
            xcb_flush(connection_.get());
        }
        serve();
        const auto answer = answers_.find(target);
        if (answer == answers_.end()) return std::nullopt;
        const xcb_atom_t property = answer->second;
        answers_.erase(answer);
        asked_.erase(target);
        if (property == XCB_ATOM_NONE) return QByteArray();
        const auto value = reply(xcb_get_property_reply(
            connection_.get(),
            xcb_get_property(connection_.get(), 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
        if (!value) return QByteArray();
        return QByteArray(static_cast<const char*>(xcb_get_property_value(value.get())),
                          xcb_get_property_value_length(value.get()));
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    xcb_atom_t html_ = XCB_ATOM_NONE;
    std::map<xcb_atom_t, xcb_atom_t> properties_;
    QByteArray text_;
    std::set<xcb_atom_t> asked_;
    // Answers of a paste under way, until both are there.
    std::optional<QByteArray> formats_;
    std::optional<QByteArray> pastedText_;
    std::map<xcb_atom_t, xcb_atom_t> answers_;
};

// One node of an accessibility tree: the bus name that serves it and its path.
struct AccessibleNode {
    QString service;
    QString path;
};

// Reads the program's windows as a screen reader does: the AT-SPI objects
// Qt publishes on the accessibility bus (here the session bus itself).
class AccessibleWindows {
public:
    explicit AccessibleWindows(QDBusConnection bus) : bus_(std::move(bus)) {}

    // The texts (accessible names) of every element on screen of the
    // program's process, once it has published its tree.
    std::optional<std::set<QString>> showingTexts(pid_t program) {
        const std::optional<QString> service = serviceOf(program);
        if (!service) return std::nullopt;
        std::set<QString> texts;
        collect({*service, QStringLiteral("/org/a11y/atspi/accessible/root")}, texts, 0);
        return texts;
    }

    // Does what a screen reader's user does to the element on screen named
    // `name`: its action `action` ("Toggle", "Press"). False when no such
    // element or action is there.
    bool act(pid_t program, const QString& name, const QString& action) {
        const std::optional<QString> service = serviceOf(program);
        if (!service) return false;
        const std::optional<AccessibleNode> node =
            find({*service, QStringLiteral("/org/a11y/atspi/accessible/root")}, name, 0);
        if (!node) return false;
        const QDBusMessage actions = call(*node, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
        if (actions.type() != QDBusMessage::ReplyMessage || actions.arguments().isEmpty()) return false;
        const QDBusArgument list = actions.arguments().constFirst().value<QDBusArgument>();
        int index = -1;
        list.beginArray();
        for (int i = 0; !list.atEnd(); ++i) {
            QString actionName;
            QString description;
            QString keys;
            list.beginStructure();
            list >> actionName >> description >> keys;
            list.endStructure();
            if (actionName == action && index < 0) index = i;
        }
        list.endArray();
        if (index < 0) return false;
        const QDBusMessage done =
            call(*node, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index});
        return done.type() == QDBusMessage::ReplyMessage && done.arguments().value(0).toBool();
    }

private:
    QDBusMessage call(const AccessibleNode& node, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 3000);
    }

    std::vector<AccessibleNode> children(const AccessibleNode& node) {
        const QDBusMessage reply =
            call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        std::vector<AccessibleNode> found;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return found;
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            found.push_back({service, path.path()});
        }
        list.endArray();
        return found;
    }

    QString name(const AccessibleNode& node) {
        const QDBusMessage reply = call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
    }

    bool showing(const AccessibleNode& node) {
        const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
        const QDBusArgument words = reply.arguments().constFirst().value<QDBusArgument>();
        std::vector<uint> bits;
        words.beginArray();
        while (!words.atEnd()) {
            uint word = 0;
            words >> word;
            bits.push_back(word);
        }
        words.endArray();
        constexpr uint kShowing = 25;  // ATSPI_STATE_SHOWING
        return !bits.empty() && (bits.front() >> kShowing & 1u) != 0;
    }

    std::optional<AccessibleNode> find(const AccessibleNode& node, const QString& wanted, int depth) {
        if (depth > 40) return std::nullopt;
        if (name(node) == wanted && showing(node)) return node;
        for (const AccessibleNode& child : children(node)) {
            if (auto found = find(child, wanted, depth + 1)) return found;
        }
        return std::nullopt;
    }

    void collect(const AccessibleNode& node, std::set<QString>& texts, int depth) {
        if (depth > 40) return;
        const QString text = name(node);
        if (!text.isEmpty() && showing(node)) texts.insert(text);
        for (const AccessibleNode& child : children(node)) collect(child, texts, depth + 1);
    }

    // The connection of the program that serves a tree: the program holds
    // two (its session bus and its accessibility bus), both on this bus.
    std::optional<QString> serviceOf(pid_t program) {
        const QDBusMessage names = bus_.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")));
        for (const QString& name : names.arguments().value(0).toStringList()) {
            if (!name.startsWith(QLatin1Char(':'))) continue;
            QDBusMessage owner = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
            owner.setArguments({name});
            const QDBusMessage pid = bus_.call(owner);
            if (pid.arguments().value(0).toUInt() != uint(program)) continue;
            if (!children({name, QStringLiteral("/org/a11y/atspi/accessible/root")}).empty()) return name;
        }
        return std::nullopt;
    }

    QDBusConnection bus_;
};

// A desktop of the test's own and the program on it, as a user at the seat
// (nobody, when the test runs as root) with a home of their own.
class ComposedProgramTest : public ::testing::Test {
protected:
    // The desktop's sound server; GNOME's unless a test says.
    virtual SoundServer soundServer() const { return SoundServer::pipewire; }

    void SetUp() override {
        for (const char* program : {"Xvfb", "openbox", "dbus-daemon"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                GTEST_SKIP() << program << " is not installed (scripts/test installs it)";
            }
        }
        if (const QString missing = PrivatePulseAudio::missing(soundServer()); !missing.isEmpty()) {
            GTEST_SKIP() << PrivatePulseAudio::nameOf(soundServer()) << " skipped: " << missing.toStdString();
        }
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
            GTEST_SKIP() << "setpriv is not installed (Debian package util-linux)";
        }
        preload_ = qgetenv("LD_PRELOAD");
        if (!preload_.contains("libumockdev-preload")) GTEST_SKIP() << "umockdev's preload library is not loaded";
        ASSERT_TRUE(folder_.isValid());
        ::chmod(QFile::encodeName(folder_.path()).constData(), 0755);

        // The services are no programs under test: they run without the
        // test's preloaded libraries.
        qunsetenv("LD_PRELOAD");
        startServices();
        qputenv("LD_PRELOAD", preload_);
        if (HasFatalFailure()) return;

        session_ = bus_->connect(QStringLiteral("glidra-live-test"));
        screenSaverHost_ = std::make_unique<FakeServiceHost>(bus_->connect(QStringLiteral("glidra-live-screensaver")));
        auto screenSaver = std::make_unique<FakeScreenSaver>();
        screenSaver_ = screenSaver.get();
        ASSERT_TRUE(screenSaverHost_->serve(QStringLiteral("org.freedesktop.ScreenSaver"),
                                            QStringLiteral("/org/freedesktop/ScreenSaver"), std::move(screenSaver)));
        // Screen readers are on: the program publishes its windows on the
        // session bus.
        accessibilityHost_ = std::make_unique<FakeServiceHost>(bus_->connect(QStringLiteral("glidra-live-a11y")));
        ASSERT_TRUE(accessibilityHost_->serve(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                              std::make_unique<FakeAccessibilityBus>(bus_->address())));
        devices_ = std::make_unique<UmockdevInput>();
        uinput_ = devices_->addUinput();
        ASSERT_FALSE(uinput_.isEmpty());
        ASSERT_TRUE(devices_->setNodeMode(uinput_, 0666));
        prepareHome();
    }

    void TearDown() override {
        // Ended as a logout ends it: an orderly quit with status 0, which a
        // sanitizer build turns into a failure when it reported anything.
        if (program_.pid() > 0 && !killedOnPurpose_) {
            const std::optional<int> status = program_.stop();
            EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
                << "glidra did not quit cleanly: wait status " << status.value_or(-1);
        }
        if (HasFailure() && program_.pid() > 0) {
            std::cerr << "glidra's output:\n" << program_.log().toStdString();
        }
    }

    void startServices() {
        x_ = std::make_unique<PrivateXServer>();
        ASSERT_TRUE(x_->isRunning()) << x_->failure().toStdString();
        ASSERT_TRUE(windowManager_.start(
            "openbox", {"--sm-disable"},
            testEnvironment({"DISPLAY=" + x_->display().toUtf8(), "HOME=" + QFile::encodeName(folder_.path())})));
        x11_ = std::make_unique<linux_platform::XcbConnection>(x_->display().toUtf8());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !linux_platform::ewmh::items32(x11_->property(x11_->root(), "_NET_SUPPORTING_WM_CHECK"),
                                                      linux_platform::ewmh::kAtomWindow)
                            .empty();
            },
            10000))
            << "the window manager did not start";

        bus_ = std::make_unique<PrivateSessionBus>(ServiceAccess::everyUser);
        ASSERT_TRUE(bus_->isRunning()) << bus_->failure().toStdString();
        pulse_ = std::make_unique<PrivatePulseAudio>(ServiceAccess::everyUser, QString(), soundServer());
        ASSERT_TRUE(pulse_->isRunning()) << pulse_->error().toStdString();
        ASSERT_TRUE(
            pulse_->pactl({QStringLiteral("set-sink-mute"), QStringLiteral("glidra_out"), QStringLiteral("0")}));
        ASSERT_TRUE(
            pulse_->pactl({QStringLiteral("set-sink-volume"), QStringLiteral("glidra_out"), QStringLiteral("32768")}));
        ASSERT_TRUE(
            pulse_->pactl({QStringLiteral("set-source-mute"), QStringLiteral("glidra_in"), QStringLiteral("0")}));
    }

    // The user's home: a browser that notes the addresses it is given, and
    // the settings of a user who has bound gestures.
    void prepareHome() {
        home_ = folder_.filePath(QStringLiteral("home"));
        runtime_ = folder_.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(runtime_));
        ASSERT_TRUE(
            writeFile(home_ + QStringLiteral("/bin/browser"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened\"\n",
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        ASSERT_TRUE(writeFile(home_ + QStringLiteral("/.local/share/applications/test-browser.desktop"),
                              "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + QFile::encodeName(home_) +
                                  "/bin/browser %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n"));
        ASSERT_TRUE(writeFile(home_ + QStringLiteral("/.config/mimeapps.list"),
                              "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n"
                              "x-scheme-handler/https=test-browser.desktop\n"));
    }

    // `controlOn`: the last session ended with control on, and this one
    // resumes it.
    void writeSettings(std::vector<GestureRule> rules, bool controlOn = true) {
        linux_platform::JsonFileUserDefaults defaults(home_ + QStringLiteral("/.config/Glidra/settings.json"));
        ControlSettings settings(defaults);
        settings.setRules(std::move(rules));
        settings.setRestoreEnabled(controlOn);
        ASSERT_TRUE(defaults.failure().isEmpty()) << defaults.failure().toStdString();
    }

    // Starts the program as the user, in the session of the test's desktop.
    void startProgram() {
        devices_->shareWithEveryUser();
        if (asRoot_) {
            for (const QString& path : {home_, runtime_}) {
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
                QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                     QDirIterator::Subdirectories);
                while (entries.hasNext()) {
                    ASSERT_EQ(::lchown(QFile::encodeName(entries.next()).constData(), kNobody, kNobody), 0);
                }
            }
        }
        ::chmod(QFile::encodeName(runtime_).constData(), 0700);

        const QByteArray home = QFile::encodeName(home_);
        const passwd* user = ::getpwuid(asRoot_ ? kNobody : ::geteuid());
        const QByteArray name = user ? QByteArray(user->pw_name) : QByteArray("nobody");
        QList<QByteArray> environment{
            "HOME=" + home,
            "USER=" + name,
            "LOGNAME=" + name,
            "PATH=/usr/bin:/bin",
            "LANG=C.UTF-8",
            "XDG_CONFIG_HOME=" + home + "/.config",
            "XDG_DATA_HOME=" + home + "/.local/share",
            "XDG_STATE_HOME=" + home + "/.local/state",
            "XDG_CACHE_HOME=" + home + "/.cache",
            "XDG_DATA_DIRS=/usr/local/share:/usr/share",
            "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime_),
            "DISPLAY=" + x_->display().toUtf8(),
            "DBUS_SESSION_BUS_ADDRESS=" + bus_->address().toUtf8(),
            // Nothing of the machine's: no system bus.
            "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + QFile::encodeName(runtime_) + "/no-system-bus",
            "PULSE_SERVER=" + pulse_->server().toUtf8(),
            "GIO_USE_VFS=local",
            "LD_PRELOAD=" + preload_,
            "UMOCKDEV_DIR=" + QFile::encodeName(devices_->rootDirectory()),
            // The build's engine, where the user can run it.
            "GLIDRA_ENGINE=" + test::programForUser(GLIDRA_ENGINE_APPLICATION),
        };
        // A sanitizer build keeps its options (suppressions, leak checking).
        for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
            if (qEnvironmentVariableIsSet(variable)) environment.append(variable + ("=" + qgetenv(variable)));
        }
        QList<QByteArray> arguments;
        if (asRoot_) arguments = {"--reuid=65534", "--regid=65534", "--clear-groups"};
        arguments += {"--", test::programForUser(GLIDRA_APPLICATION)};
        ASSERT_TRUE(program_.start("setpriv", arguments, environment));
    }

    // Whether the program holds the node open (the pseudo-terminal behind it).
    bool holdsOpen(const QByteArray& devnode) {
        const QString terminal = QFileInfo(devices_->rootDirectory() + QFile::decodeName(devnode)).canonicalFilePath();
        QDirIterator descriptors(QStringLiteral("/proc/%1/fd").arg(enginePid()), QDir::System | QDir::Files);
        while (descriptors.hasNext()) {
            if (QFileInfo(descriptors.next()).symLinkTarget() == terminal) return true;
        }
        return false;
    }

    // The engine the windows started: it holds the input devices.
    pid_t enginePid() const { return childNamed(program_.pid(), "glidra-engine"); }

    std::optional<std::set<QString>> windowTexts() { return AccessibleWindows(session_).showingTexts(program_.pid()); }
    bool actInWindow(const QString& name, const QString& action) {
        return AccessibleWindows(session_).act(program_.pid(), name, action);
    }

    bool play(const QByteArray& pad, const char* name) {
        return devices_->play(pad, fromSlotZero(recording(name).events));
    }

    template <typename Condition>
    bool waitFor(Condition condition) {
        return QTest::qWaitFor(
                   [&] {
                       EXPECT_TRUE(program_.isRunning()) << "glidra ended";
                       return condition() || !program_.isRunning();
                   },
                   kEffectMs) &&
               condition();
    }

    // The program started with a microphone tap, and the microphone muted
    // by one.
    void muteTheMicrophoneWithATap() {
        const QByteArray pad = startWithAMicrophoneTap();
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(connectedToSoundServer()) << "the program did not connect to the sound server";
        ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
        ASSERT_TRUE(waitFor([&] { return sourceMuted() == true; })) << "a two-finger tap mutes the microphone";
    }

    // A touchpad whose two-finger tap the user bound to the microphone's
    // mute, and the program started and reading it; the pad's node.
    QByteArray startWithAMicrophoneTap() {
        const QByteArray pad =
            devices_->addDevice(recording("CyPS2_Cypress_Trackpad.two_finger_tap").device, kTouchpad);
        EXPECT_FALSE(pad.isEmpty());
        EXPECT_TRUE(devices_->setNodeMode(pad, 0666));
        writeSettings({rule(GestureDescriptor::Kind::tap, 2, GestureAction::toggleMicrophoneMute)});
        if (HasFailure()) return {};
        startProgram();
        if (HasFailure()) return {};
        EXPECT_TRUE(waitFor([&] { return holdsOpen(pad); })) << "the touchpad was not opened";
        return pad;
    }
    // The program has the server's devices a moment after it connects.
    bool connectedToSoundServer() {
        return waitFor([&] {
            return pulse_->pactl({QStringLiteral("list"), QStringLiteral("clients")})
                .value_or(QString())
                .contains(QLatin1String("application.name = \"Glidra\""));
        });
    }

    bool sinkMuted() { return pulse_->muted("sink", "glidra_out") == true; }
    std::optional<bool> sourceMuted() { return pulse_->muted("source", "glidra_in"); }

    // The program's own windows, as the window manager lists them.
    std::vector<std::uint32_t> programWindows() {
        std::vector<std::uint32_t> found;
        for (const std::uint32_t window : linux_platform::ewmh::items32(
                 x11_->property(x11_->root(), "_NET_CLIENT_LIST"), linux_platform::ewmh::kAtomWindow)) {
            const auto pid = linux_platform::ewmh::items32(x11_->property(window, "_NET_WM_PID"),
                                                           linux_platform::ewmh::kAtomCardinal);
            if (!pid.empty() && pid.front() == std::uint32_t(program_.pid())) found.push_back(window);
        }
        return found;
    }
    // Closes a window as its title bar's close button does.
    bool closeWindow(std::uint32_t window) {
        const bool sent = x11_->send(linux_platform::ewmh::closeWindow(x11_->atom("_NET_CLOSE_WINDOW"), window));
        x11_->flush();
        return sent;
    }

    // An ordinary window of an application (`pid`, as the application sets
    // it), mapped and managed by the window manager.
    std::uint32_t openWindow(xcb_connection_t* client, std::uint32_t pid, const QByteArray& wmClass) {
        const xcb_window_t id = xcb_generate_id(client);
        xcb_create_window(client, XCB_COPY_FROM_PARENT, id, x11_->root(), 100, 100, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(client, XCB_PROP_MODE_REPLACE, id, x11_->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        xcb_change_property(client, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            std::uint32_t(wmClass.size()), wmClass.constData());
        xcb_map_window(client, id);
        xcb_flush(client);
        return id;
    }
    bool managed(std::uint32_t window) {
        const auto clients = linux_platform::ewmh::items32(x11_->property(x11_->root(), "_NET_CLIENT_LIST"),
                                                           linux_platform::ewmh::kAtomWindow);
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    }
    std::uint32_t activeWindow() {
        const auto words = linux_platform::ewmh::items32(x11_->property(x11_->root(), "_NET_ACTIVE_WINDOW"),
                                                         linux_platform::ewmh::kAtomWindow);
        return words.empty() ? 0 : words.front();
    }
    // Iconic in the ICCCM's WM_STATE, as the window manager keeps it.
    bool minimised(std::uint32_t window) {
        const std::uint32_t state = x11_->atom("WM_STATE");
        const auto words = linux_platform::ewmh::items32(x11_->property(window, "WM_STATE", state), state);
        return !words.empty() && words.front() == 3;
    }
    std::optional<std::uint32_t> showingDesktop() {
        const auto words = linux_platform::ewmh::items32(x11_->property(x11_->root(), "_NET_SHOWING_DESKTOP"),
                                                         linux_platform::ewmh::kAtomCardinal);
        if (words.empty()) return std::nullopt;
        return words.front();
    }

    const bool asRoot_ = ::geteuid() == 0;
    QTemporaryDir folder_;
    QByteArray preload_;
    QString home_;
    QString runtime_;
    std::unique_ptr<PrivateXServer> x_;
    SpawnedProcess windowManager_;
    std::unique_ptr<linux_platform::XcbConnection> x11_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<PrivatePulseAudio> pulse_;
    QDBusConnection session_{QString()};
    std::unique_ptr<FakeServiceHost> screenSaverHost_;
    FakeScreenSaver* screenSaver_ = nullptr;
    std::unique_ptr<FakeServiceHost> accessibilityHost_;
    std::unique_ptr<UmockdevInput> devices_;
    QByteArray uinput_;
    SpawnedProcess program_;
    // The test killed the windows itself: no orderly quit to check.
    bool killedOnPurpose_ = false;
};

TEST_F(ComposedProgramTest, RecordedGesturesRunTheirBoundActionsOnTheDesktop) {
    const evdev::Recording cypress = recording("CyPS2_Cypress_Trackpad.two_finger_tap");
    const QByteArray pad = devices_->addDevice(cypress.device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    ASSERT_TRUE(devices_->setNodeMode(pad, 0666));
    // A second pad, whose recording is a finger sliding up.
    const evdev::Recording alps = recording("AlpsPS2_ALPS_GlidePoint.right-edge-scroll");
    const QByteArray slidePad = devices_->addDevice(alps.device, kTouchpad);
    ASSERT_FALSE(slidePad.isEmpty());
    ASSERT_TRUE(devices_->setNodeMode(slidePad, 0666));

    using K = GestureDescriptor::Kind;
    GestureRule website = rule(K::click, 3, GestureAction::openURL);
    website.parameters = ActionParameters{std::nullopt, QString::fromLatin1(kWebsite), std::nullopt};
    GestureRule louder = rule(K::swipe, 1, GestureAction::volumeUp);
    louder.gesture.direction = GestureDescriptor::Direction::up;
    writeSettings({rule(K::tap, 2, GestureAction::toggleMute), rule(K::tap, 3, GestureAction::toggleKeepAwake),
                   rule(K::click, 2, GestureAction::showDesktop), website, louder});
    ASSERT_FALSE(HasFatalFailure());
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return holdsOpen(pad) && holdsOpen(slidePad); })) << "the touchpads were not opened";

    // The window is up and, with both pads readable, claims no missing access.
    std::optional<std::set<QString>> texts;
    ASSERT_TRUE(waitFor([&] { return (texts = windowTexts()) && !texts->empty(); })) << "no window to read";
    EXPECT_FALSE(texts->contains(kInputAccessMissing));

    ASSERT_FALSE(sinkMuted());
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return sinkMuted(); })) << "a two-finger tap mutes the sound";

    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.three_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return screenSaver_->inhibits().size() == 1; })) << "a three-finger tap keeps awake";
    const auto inhibits = screenSaver_->inhibits();
    if (!inhibits.empty()) {
        EXPECT_EQ(inhibits.begin()->second.first, QStringLiteral("Glidra"));
    }

    ASSERT_EQ(showingDesktop().value_or(0), 0u);
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_press"));
    EXPECT_TRUE(waitFor([&] { return showingDesktop() == 1u; })) << "a two-finger click shows the desktop";

    const QString opened = home_ + QStringLiteral("/opened");
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.three_finger_press"));
    EXPECT_TRUE(waitFor([&] { return readFile(opened) == kWebsite + "\n"; }))
        << "a three-finger click opens the website: " << readFile(opened).toStdString();

    const std::vector<int> before = pulse_->volumes("sink", "glidra_out");
    ASSERT_EQ(before, (std::vector<int>{32768, 32768}));
    ASSERT_TRUE(play(slidePad, "AlpsPS2_ALPS_GlidePoint.right-edge-scroll"));
    EXPECT_TRUE(waitFor([&] {
        const std::vector<int> now = pulse_->volumes("sink", "glidra_out");
        return now.size() == 2 && now[0] > before[0] && now[0] == now[1];
    })) << "a one-finger swipe up raises the volume";
    EXPECT_FALSE(sinkMuted()) << "raising the volume brings the sound back, as a volume key does";

    // The same gestures again: keep-awake ends, and the tap, whose recording
    // relies on the slot a kernel selects first, mutes once more.
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.three_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return screenSaver_->inhibits().empty(); })) << "a second tap lets the screen sleep";
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return sinkMuted(); })) << "a second two-finger tap mutes again";
}

// The settings window keeps its own copy of the settings: a rule switched
// off there is off for the gestures at once, and on again the same way.
TEST_F(ComposedProgramTest, ARuleSwitchedInTheWindowTakesEffectForTheGestures) {
    const QByteArray pad = devices_->addDevice(recording("CyPS2_Cypress_Trackpad.two_finger_tap").device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    ASSERT_TRUE(devices_->setNodeMode(pad, 0666));
    const GestureRule mute = rule(GestureDescriptor::Kind::tap, 2, GestureAction::toggleMute);
    writeSettings({mute});
    ASSERT_FALSE(HasFatalFailure());
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return holdsOpen(pad); })) << "the touchpad was not opened";
    // The rule's switch, as the rules page names it.
    const QString enabled = QStringLiteral("启用 ") + mute.gesture.title() + QStringLiteral("：") + mute.actionTitle();
    std::optional<std::set<QString>> texts;
    ASSERT_TRUE(waitFor([&] { return (texts = windowTexts()) && texts->contains(enabled); }))
        << "the rules page does not show the rule's switch";

    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    ASSERT_TRUE(waitFor([&] { return sinkMuted(); })) << "a two-finger tap mutes the sound";

    ASSERT_TRUE(actInWindow(enabled, QStringLiteral("Toggle")));
    const QString file = home_ + QStringLiteral("/.config/Glidra/settings.json");
    ASSERT_TRUE(waitFor([&] { return readFile(file).contains("\"isEnabled\":false"); }))
        << "the window did not store the rule switched off: " << readFile(file).toStdString();
    // Switched off, the tap is nobody's gesture.
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    QTest::qWait(500);
    EXPECT_TRUE(sinkMuted()) << "the rule switched off still acted";

    ASSERT_TRUE(actInWindow(enabled, QStringLiteral("Toggle")));
    ASSERT_TRUE(waitFor([&] { return readFile(file).contains("\"isEnabled\":true"); }))
        << "the window did not store the rule switched on";
    // A late action of the tap above would make this one mute again.
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return !sinkMuted(); })) << "the rule switched on again did not act";
}

// The rule editor learns a gesture from the pad through the engine, which
// switches control on for it and off again when the editor closes.
TEST_F(ComposedProgramTest, TheRuleEditorLearnsAGestureWithControlOnOnlyMeanwhile) {
    const QByteArray pad = devices_->addDevice(recording("CyPS2_Cypress_Trackpad.two_finger_tap").device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    ASSERT_TRUE(devices_->setNodeMode(pad, 0666));
    writeSettings({}, false);
    ASSERT_FALSE(HasFatalFailure());
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    const QString paused = QStringLiteral("连接触控板");
    const QString running = QStringLiteral("暂停触控板控制");
    std::optional<std::set<QString>> texts;
    ASSERT_TRUE(waitFor([&] { return (texts = windowTexts()) && texts->contains(paused); }))
        << "the toolbar does not offer to connect while control is off";

    ASSERT_TRUE(actInWindow(QStringLiteral("添加手势"), QStringLiteral("Press")));
    // (waitFor asks once more after the wait: acting in it could press twice.)
    ASSERT_TRUE(waitFor([&] { return (texts = windowTexts()) && texts->contains(QStringLiteral("开始录入")); }))
        << "the editor does not offer to learn a gesture";
    ASSERT_TRUE(actInWindow(QStringLiteral("开始录入"), QStringLiteral("Press")));
    ASSERT_TRUE(waitFor([&] {
        return (texts = windowTexts()) && texts->contains(QStringLiteral("停止录入")) && texts->contains(running);
    })) << "learning did not begin with control on";
    ASSERT_TRUE(holdsOpen(pad));

    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return (texts = windowTexts()) && texts->contains(QStringLiteral("选择动作")); }))
        << "the tap was not learned";

    ASSERT_TRUE(actInWindow(QStringLiteral("取消"), QStringLiteral("Press")));
    EXPECT_TRUE(waitFor([&] {
        return (texts = windowTexts()) && texts->contains(paused) && !texts->contains(running);
    })) << "control stayed on after the editor closed";
}

TEST_F(ComposedProgramTest, HidingAnApplicationMinimisesEveryOneOfItsWindowsOnTheDesktop) {
    const evdev::Recording cypress = recording("CyPS2_Cypress_Trackpad.two_finger_tap");
    const QByteArray pad = devices_->addDevice(cypress.device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    ASSERT_TRUE(devices_->setNodeMode(pad, 0666));
    using K = GestureDescriptor::Kind;
    writeSettings(
        {rule(K::tap, 3, GestureAction::hideOtherApplications), rule(K::tap, 2, GestureAction::hideApplication)});
    ASSERT_FALSE(HasFatalFailure());
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return holdsOpen(pad); })) << "the touchpad was not opened";
    ASSERT_TRUE(waitFor([&] { return windowTexts().has_value(); })) << "no window to read";

    // An editor with two windows in front, and a terminal behind it.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> client(
        xcb_connect(x_->display().toUtf8().constData(), nullptr), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(client.get()), 0);
    const std::uint32_t editor = openWindow(client.get(), 4242, QByteArray("editor\0Editor\0", 14));
    const std::uint32_t editorSecond = openWindow(client.get(), 4242, QByteArray("editor\0Editor\0", 14));
    const std::uint32_t terminal = openWindow(client.get(), 4343, QByteArray("term\0Term\0", 10));
    ASSERT_TRUE(waitFor([&] { return managed(editor) && managed(editorSecond) && managed(terminal); }));
    ASSERT_TRUE(x11_->send(linux_platform::ewmh::activateWindow(x11_->atom("_NET_ACTIVE_WINDOW"), editor, 0)));
    x11_->flush();
    ASSERT_TRUE(waitFor([&] { return activeWindow() == editor; })) << "the editor did not come to the front";

    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.three_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return minimised(terminal); })) << "a three-finger tap hides the other applications";
    EXPECT_FALSE(minimised(editor));
    EXPECT_FALSE(minimised(editorSecond));

    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return minimised(editor) && minimised(editorSecond); }))
        << "a two-finger tap hides both windows of the application in front";
}

// The clipboard belongs to the windows' half: the engine's action asks it
// over the channel, and the formatting another program copied is gone.
TEST_F(ComposedProgramTest, AGestureLeavesTheClipboardItsPlainText) {
    const QByteArray pad = devices_->addDevice(recording("CyPS2_Cypress_Trackpad.two_finger_tap").device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    ASSERT_TRUE(devices_->setNodeMode(pad, 0666));
    writeSettings({rule(GestureDescriptor::Kind::tap, 2, GestureAction::clipboardPlainText)});
    ASSERT_FALSE(HasFatalFailure());
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return holdsOpen(pad); })) << "the touchpad was not opened";
    ASSERT_TRUE(waitFor([&] { return windowTexts().has_value(); })) << "no window to read";

    X11ClipboardClient editor(x_->display());
    ASSERT_TRUE(editor.isConnected());
    const QByteArray copied = QStringLiteral("加粗的 text").toUtf8();
    ASSERT_TRUE(editor.copyFormatted(copied));
    // Each paste is one answer: a condition keeps what it got.
    std::optional<X11ClipboardClient::Contents> pasted;
    ASSERT_TRUE(waitFor([&] {
        if (!pasted) pasted = editor.paste();
        return pasted.has_value();
    }));
    ASSERT_TRUE(pasted->formats.contains("text/html")) << "the editor's copy is formatted";

    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] {
        if (const auto now = editor.paste()) pasted = now;
        return !pasted->formats.contains("text/html") && pasted->text == copied;
    })) << "a two-finger tap leaves the clipboard its plain text";
}

TEST_F(ComposedProgramTest, ATouchpadRemovedAndAddedAgainTakesTheFirstTapAtOnce) {
    const evdev::Recording cypress = recording("CyPS2_Cypress_Trackpad.two_finger_tap");
    QByteArray pad = devices_->addDevice(cypress.device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    ASSERT_TRUE(devices_->setNodeMode(pad, 0666));
    writeSettings({rule(GestureDescriptor::Kind::tap, 2, GestureAction::toggleMute)});
    ASSERT_FALSE(HasFatalFailure());
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return holdsOpen(pad); })) << "the touchpad was not opened";

    // Unplugged and plugged in again (a Bluetooth pad that reconnects), and
    // tapped 0.2 s later.
    devices_->removeDevice(pad);
    ASSERT_TRUE(waitFor([&] { return !holdsOpen(pad); }));
    QTest::qWait(500);
    pad = devices_->addUnannounced(cypress.device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    ASSERT_TRUE(devices_->setNodeMode(pad, 0666));
    devices_->shareWithEveryUser();
    ASSERT_TRUE(devices_->announce(pad));
    QTest::qWait(200);
    ASSERT_FALSE(sinkMuted());
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return sinkMuted(); })) << "the first two-finger tap on the pad back mutes the sound";
}

TEST_F(ComposedProgramTest, ATouchpadTheUserCannotReadMakesTheWindowSayInputAccessIsMissing) {
    const evdev::Recording cypress = recording("CyPS2_Cypress_Trackpad.two_finger_tap");
    const QByteArray pad = devices_->addDevice(cypress.device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    // Readable by nobody: no udev rule has given the user the seat's devices.
    ASSERT_TRUE(devices_->setNodeMode(pad, 0));
    writeSettings({rule(GestureDescriptor::Kind::tap, 2, GestureAction::toggleMute)});
    ASSERT_FALSE(HasFatalFailure());
    startProgram();
    ASSERT_FALSE(HasFatalFailure());

    std::optional<std::set<QString>> texts;
    EXPECT_TRUE(waitFor([&] { return (texts = windowTexts()) && texts->contains(kInputAccessMissing); }))
        << "the window does not say that input access is missing";
    EXPECT_FALSE(holdsOpen(pad));
}

// How a test ends the program: logout's SIGTERM, or the tray menu's quit.
enum class Ending { signal, trayMenu };

struct SoundEnding {
    SoundServer server;
    Ending ending;
};

class ProgramEndTest : public ComposedProgramTest, public ::testing::WithParamInterface<SoundEnding> {
protected:
    SoundServer soundServer() const override { return GetParam().server; }

    // The panel of a desktop whose tray comes after the program, as at
    // login: the StatusNotifier watcher Debian ships, and a host registered
    // with it as a panel registers its own.
    void startLatePanel() {
        if (QStandardPaths::findExecutable(QStringLiteral("status-notifier-watcher")).isEmpty()) {
            GTEST_SKIP() << "status-notifier-watcher is not installed (Debian package "
                            "haskell-status-notifier-item-utils; scripts/test installs it)";
        }
        ASSERT_TRUE(
            watcher_.start("status-notifier-watcher", {},
                           testEnvironment({"DBUS_SESSION_BUS_ADDRESS=" + bus_->address().toUtf8(), "LD_PRELOAD="})));
        host_ = bus_->connect(QStringLiteral("glidra-live-panel"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return host_.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")); },
            kEffectMs));
        ASSERT_TRUE(host_.registerService(QStringLiteral("org.kde.StatusNotifierHost-7")));
        QDBusMessage hosting = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisterStatusNotifierHost"));
        hosting.setArguments({QStringLiteral("org.kde.StatusNotifierHost-7")});
        // The watcher takes its name a moment before it answers on it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return host_.call(hosting).type() == QDBusMessage::ReplyMessage; }, kEffectMs));
    }

    QStringList registeredItems() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments(
            {QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisteredStatusNotifierItems")});
        const QDBusMessage reply = host_.call(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toStringList();
    }

    // Chooses the entry as the panel does when the user clicks it.
    bool chooseInTrayMenu(const QString& item, const QString& label) {
        return test::chooseInTrayMenu(host_, item, label);
    }

    // A panel after the program, as at login, and the bus name of the
    // program's item once it has registered with it; empty on a failure or
    // a skip.
    QString trayItemOnALatePanel() {
        startLatePanel();
        if (IsSkipped() || HasFatalFailure()) return {};
        const QString ours = QStringLiteral("StatusNotifierItem-%1-").arg(program_.pid());
        QString item;
        EXPECT_TRUE(waitFor([&] {
            for (const QString& registered : registeredItems()) {
                if (registered.contains(ours)) item = registered.section(QLatin1Char('/'), 0, 0);
            }
            return !item.isEmpty();
        })) << "the tray item did not register with the watcher: "
            << registeredItems().join(u' ').toStdString();
        return item;
    }

    SpawnedProcess watcher_;
    QDBusConnection host_{QString()};
};

// The unmute that quitting sends reaches the server before the program ends,
// whichever way it ends.
TEST_P(ProgramEndTest, TheMicrophoneAGestureMutedIsBackTheMomentTheProgramHasEnded) {
    const QByteArray pad = startWithAMicrophoneTap();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitFor([&] { return !programWindows().empty(); })) << "no tray yet: the window opens at start";

    const bool viaTray = GetParam().ending == Ending::trayMenu;
    QString item;
    if (viaTray) {
        item = trayItemOnALatePanel();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(item.isEmpty());
        // With the icon in the tray, closing the window leaves the program
        // running.
        for (const std::uint32_t window : programWindows()) ASSERT_TRUE(closeWindow(window));
        ASSERT_TRUE(waitFor([&] { return programWindows().empty(); })) << "the window did not close";
        EXPECT_EQ(program_.waitForExit(1500), std::nullopt) << "closing the window quit the program";
    }

    ASSERT_EQ(sourceMuted(), false);
    ASSERT_TRUE(connectedToSoundServer()) << "the program did not connect to the sound server";
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    ASSERT_TRUE(waitFor([&] { return sourceMuted() == true; })) << "a two-finger tap mutes the microphone";

    if (viaTray) {
        ASSERT_TRUE(chooseInTrayMenu(item, QStringLiteral("退出 Glidra")));
    } else {
        ASSERT_GT(program_.pid(), 0);
        ASSERT_EQ(::kill(program_.pid(), SIGTERM), 0);
    }
    const std::optional<int> status = program_.waitForExit(kEffectMs);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "glidra did not quit cleanly: wait status " << status.value_or(-1);
    EXPECT_EQ(sourceMuted(), false) << "the microphone is still muted once the program has ended";
}

using TrayMenuTest = ProgramEndTest;

// The menu's items follow what the engine tells the windows, and choosing
// one asks the engine: a restore is offered once a gesture has muted the
// microphone, and connecting once control is paused.
TEST_P(TrayMenuTest, TheMenuRestoresTheMicrophoneAndPausesAndResumesControl) {
    const QByteArray pad = startWithAMicrophoneTap();
    ASSERT_FALSE(HasFailure());
    const QString item = trayItemOnALatePanel();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_FALSE(item.isEmpty());
    ASSERT_TRUE(connectedToSoundServer()) << "the program did not connect to the sound server";
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    ASSERT_TRUE(waitFor([&] { return sourceMuted() == true; })) << "a two-finger tap mutes the microphone";

    // A hidden item does nothing when chosen: each choice below acts only
    // once the menu shows it.
    EXPECT_TRUE(waitFor([&] { return chooseInTrayMenu(item, QStringLiteral("恢复麦克风")) && sourceMuted() == false; }))
        << "the menu did not give the microphone back";

    ASSERT_FALSE(test::shownInTrayMenu(host_, item, QStringLiteral("连接触控板"))) << "connecting while connected";
    ASSERT_TRUE(chooseInTrayMenu(item, QStringLiteral("暂停控制")));
    ASSERT_TRUE(waitFor([&] {
        return test::shownInTrayMenu(host_, item, QStringLiteral("连接触控板")) &&
               !test::shownInTrayMenu(host_, item, QStringLiteral("暂停控制"));
    })) << "the menu did not follow the pause";
    // Paused, a tap is nobody's gesture. (A late mute would fail the next
    // step too.)
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    QTest::qWait(500);
    EXPECT_EQ(sourceMuted(), false) << "a tap acted while control was paused";

    ASSERT_TRUE(chooseInTrayMenu(item, QStringLiteral("连接触控板")));
    // Connected again once it listens: the menu stops offering to connect.
    ASSERT_TRUE(waitFor([&] {
        return test::shownInTrayMenu(host_, item, QStringLiteral("暂停控制")) &&
               !test::shownInTrayMenu(host_, item, QStringLiteral("连接触控板"));
    })) << "the menu did not follow the resumption";
    ASSERT_TRUE(play(pad, "CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return sourceMuted() == true; })) << "control did not come back on";
}

INSTANTIATE_TEST_SUITE_P(OnEachSoundServer, TrayMenuTest,
                         ::testing::Values(SoundEnding{SoundServer::pipewire, Ending::trayMenu},
                                           SoundEnding{SoundServer::pulseaudio, Ending::trayMenu}),
                         [](const ::testing::TestParamInfo<SoundEnding>& info) {
                             return std::string(PrivatePulseAudio::nameOf(info.param.server));
                         });

// A kill leaves no moment to give the microphone back; the next start does,
// from what the run kept in the settings as it muted it.
// The engine killed outright gives nothing back itself; the windows start
// it again, and the new one gives back what the killed one held.
TEST_F(ComposedProgramTest, TheMicrophoneAKilledEngineMutedIsBackWhenTheWindowsStartItAgain) {
    muteTheMicrophoneWithATap();
    ASSERT_FALSE(HasFatalFailure());

    const pid_t killed = enginePid();
    ASSERT_GT(killed, 0);
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    EXPECT_TRUE(waitFor([&] {
        const pid_t engine = enginePid();
        return engine > 0 && engine != killed;
    })) << "the windows did not start the engine again";
    EXPECT_TRUE(waitFor([&] { return sourceMuted() == false; })) << "the new engine did not give the microphone back";
    EXPECT_TRUE(waitFor([&] {
        return program_.log().contains("gave back the microphone glidra_in that an earlier run muted");
    })) << program_.log().toStdString();
}

// The windows killed outright hang up the channel: the engine gives back
// what it held and ends, and no engine is left behind without windows.
TEST_F(ComposedProgramTest, WindowsKilledLeaveTheEngineToGiveBackTheMicrophoneAndEnd) {
    muteTheMicrophoneWithATap();
    ASSERT_FALSE(HasFatalFailure());

    const pid_t engine = enginePid();
    ASSERT_GT(engine, 0);
    ASSERT_GT(program_.pid(), 0);
    killedOnPurpose_ = true;
    ASSERT_EQ(::kill(program_.pid(), SIGKILL), 0);
    const std::optional<int> status = program_.waitForExit(kEffectMs);
    ASSERT_TRUE(status && WIFSIGNALED(*status)) << "wait status " << status.value_or(-1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sourceMuted() == false; }, kEffectMs))
        << "the engine did not give the microphone back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(engine, 0) != 0 && errno == ESRCH; }, kEffectMs))
        << "the engine outlived its windows";
}

INSTANTIATE_TEST_SUITE_P(OnEachSoundServer, ProgramEndTest,
                         ::testing::Values(SoundEnding{SoundServer::pipewire, Ending::signal},
                                           SoundEnding{SoundServer::pipewire, Ending::trayMenu},
                                           SoundEnding{SoundServer::pulseaudio, Ending::signal},
                                           SoundEnding{SoundServer::pulseaudio, Ending::trayMenu}),
                         [](const ::testing::TestParamInfo<SoundEnding>& info) {
                             return std::string(PrivatePulseAudio::nameOf(info.param.server)) +
                                    (info.param.ending == Ending::signal ? "_Signal" : "_TrayMenu");
                         });

}  // namespace
}  // namespace glidra::test
