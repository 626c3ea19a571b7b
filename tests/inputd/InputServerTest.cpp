#include "inputd/InputServer.h"

#include "EvdevGrabLog.h"
#include "support/ChildProcess.h"
#include "support/PassDescriptors.h"
#include "support/UmockdevInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace glidra::inputd {
namespace {

using test::UmockdevInput;

// A virtual device that keeps what is written on it, for the test to read.
struct WrittenEvents {
    std::vector<std::vector<PostedEvent>> packets;
    int devices = 0;  // alive now
    int made = 0;
};

class RecordingDevice final : public VirtualDevice {
public:
    explicit RecordingDevice(WrittenEvents& written) : written_(written) { ++written_.devices; }
    ~RecordingDevice() override { --written_.devices; }
    bool write(const std::vector<PostedEvent>& events) override {
        written_.packets.push_back(events);
        return true;
    }

private:
    WrittenEvents& written_;
};

// logind's news of a seat change, as an eventfd the test writes.
class EventSeatWatch final : public SeatWatch {
public:
    explicit EventSeatWatch(int fd) : fd_(fd) {}
    int descriptor() const override { return fd_; }
    void flush() override {
        std::uint64_t count = 0;
        while (::read(fd_, &count, sizeof count) > 0) {
        }
    }

private:
    int fd_;
};

// What a client sends below are memfds of this name, so that they can be
// counted apart from everything else the process holds: the mock's threads
// open eventfds of their own whenever they start.
constexpr char kSentName[] = "glidra-test-sent";

// The descriptors of those this process holds.
int openSentFds() {
    const QDir folder(QStringLiteral("/proc/self/fd"));
    const QString sent = QStringLiteral("/memfd:") + QLatin1String(kSentName);
    int count = 0;
    // A memfd's link leads to a regular file.
    for (const QString& fd : folder.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(folder.filePath(fd)).symLinkTarget().startsWith(sent)) ++count;
    }
    return count;
}

int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// A connection made by a child of the test as another user or group, handed
// to the test. The child lives on until ended, as a client's process would;
// `fd` is -1 where the test may not change its user or group.
class ChildConnection {
public:
    ChildConnection(const std::string& path, uid_t uid, gid_t gid) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            // Nothing of the test's but its own end: another child's end
            // kept here would keep that child from ever seeing its end.
            const unsigned own = unsigned(pair[1]);
            ::close_range(3, own - 1, 0);
            ::close_range(own + 1, ~0u, 0);
            if (::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) ::_exit(1);
            const int fd = connectTo(path);
            char byte = 0;
            // Then lives until the test closes its end.
            if (!sendMessage(pair[1], "x", {fd}) || ::read(pair[1], &byte, 1) < 0) ::_exit(1);
            ::_exit(0);
        }
        ::close(pair[1]);
        control_ = pair[0];
        MessageReader reader(control_);
        Message handed;
        while (!reader.next(handed)) {
            pollfd entry{control_, POLLIN, 0};
            if (::poll(&entry, 1, 30'000) != 1 || !reader.fill()) break;
        }
        if (!handed.fds.empty()) fd = handed.fds[0];
    }
    ~ChildConnection() {
        end();
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        if (fd >= 0) ::close(fd);
    }
    // The child's process ends; it is left unreaped, its number still its own.
    void end() {
        if (control_ < 0) return;
        ::close(control_);
        control_ = -1;
        siginfo_t info{};
        ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT);
    }

    int fd = -1;
    pid_t pid = -1;

private:
    int control_ = -1;
};

// The real service on a socket of the test's, over mocked devices, with
// logind's and /proc's answers and the list of nodes from the test. This
// process connects with its own group, which the service admits unless the
// test names another.
class InputServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asked before the testbed is made: the probe's own testbed, gone,
        // would take the mock away from ours.
        if (!UmockdevInput::available()) GTEST_SKIP() << "umockdev's preload library is not loaded";
        input_ = std::make_unique<UmockdevInput>();
        ASSERT_TRUE(folder_.isValid());
        path_ = folder_.filePath("inputd.sock").toStdString();
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.size());
        ASSERT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listen_, 64), 0);
        // Open to the other users some tests connect as, as the real one is.
        ::chmod(path_.c_str(), 0666);
        ::chmod(QFile::encodeName(folder_.path()).constData(), 0755);
        touchpad_ =
            input_->addDevice(UmockdevInput::touchpad("Mock Touchpad", 2), {"ID_INPUT=1", "ID_INPUT_TOUCHPAD=1"});
        keyboard_ = input_->addDevice(UmockdevInput::keyboard("Mock Keyboard"), {"ID_INPUT=1", "ID_INPUT_KEYBOARD=1"});
    }
    void TearDown() override {
        server_.reset();
        if (listen_ >= 0) ::close(listen_);
        ::close(seatChanged_);
    }

    void startServer(gid_t clientGroup = ::getegid(), InputServer::Limits limits = {}, bool watchSeat = false) {
        PeerFacts facts;
        if (watchSeat) {
            facts.watchSeat = [this](std::string&) -> std::unique_ptr<SeatWatch> {
                return std::make_unique<EventSeatWatch>(seatChanged_);
            };
        }
        facts.seat = [this] { return SeatState{activeUser_, {}}; };
        InputServer::Options options;
        options.nodes = [this] {
            std::vector<InputNode> nodes{{touchpad_.toStdString(), InputNode::touchpad},
                                         {keyboard_.toStdString(), InputNode::keyboard}};
            nodes.insert(nodes.end(), pluggedNodes_.begin(), pluggedNodes_.end());
            return nodes;
        };
        options.makeDevice = [this](std::string&) -> std::unique_ptr<VirtualDevice> {
            ++written_.made;
            return std::make_unique<RecordingDevice>(written_);
        };
        options.limits = limits;
        server_ = std::make_unique<InputServer>(
            listen_, PeerPolicy(facts, AdmittedClient{"/usr/bin/glidra", clientGroup, "glidra-client"}),
            std::move(options));
    }

    int connectClient() const { return connectTo(path_); }

    // Turns the service until the client has a line, or gives up.
    Message nextLine(int client, MessageReader& reader) {
        Message message;
        for (int round = 0; round < 200; ++round) {
            if (reader.next(message)) return message;
            server_->runOnce(10);
            pollfd entry{client, POLLIN, 0};
            if (::poll(&entry, 1, 0) > 0 && !reader.fill()) break;
        }
        if (reader.next(message)) return message;
        return {"(nothing)", {}};
    }

    Message ask(int client, MessageReader& reader, const std::string& request) {
        EXPECT_TRUE(sendMessage(client, request));
        return nextLine(client, reader);
    }

    // The file a descriptor of the mocked node is open on.
    std::string fileOf(const QByteArray& devnode) const {
        return QFileInfo(input_->rootDirectory() + QFile::decodeName(devnode)).canonicalFilePath().toStdString();
    }

    // How many descriptors of this process (the service's and the client's
    // alike) hold the mocked node open.
    int openCopies(const QByteArray& devnode) const {
        const QString target = QString::fromStdString(fileOf(devnode));
        int copies = 0;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System)) {
            if (fd.symLinkTarget() == target) ++copies;
        }
        return copies;
    }

    // The client's first request, which shows it admitted.
    void listTouchpads(int client, MessageReader& reader) {
        ASSERT_EQ(ask(client, reader, "touchpads").text, "touchpad " + touchpad_.toStdString());
        ASSERT_EQ(nextLine(client, reader).text, "ok");
    }

    // Turns the service until `done`, or a few seconds passed.
    bool turnUntil(const std::function<bool()>& done) {
        for (int round = 0; round < 500 && !done(); ++round) server_->runOnce(10);
        return done();
    }

    std::unique_ptr<UmockdevInput> input_;
    QTemporaryDir folder_;
    std::string path_;
    int listen_ = -1;
    QByteArray touchpad_;
    QByteArray keyboard_;
    std::optional<uid_t> activeUser_ = ::getuid();
    int seatChanged_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Devices plugged in after the service started, which its listing
    // finds from then on.
    std::vector<InputNode> pluggedNodes_;
    test::EvdevGrabLog grabs_;
    WrittenEvents written_;
    std::unique_ptr<InputServer> server_;
};

TEST_F(InputServerTest, HandsOverTheTouchpadButNeverAKeyboard) {
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    EXPECT_EQ(ask(client, reader, "touchpads").text, "touchpad " + touchpad_.toStdString());
    EXPECT_EQ(nextLine(client, reader).text, "ok");

    Message opened = ask(client, reader, "open " + touchpad_.toStdString());
    ASSERT_EQ(opened.text, "ok");
    ASSERT_EQ(opened.fds.size(), 1u);
    const int pad = opened.fds[0];
    // Read-only, and the node the service opened: the frames come through it.
    EXPECT_EQ(::fcntl(pad, F_GETFL) & O_ACCMODE, O_RDONLY);
    ASSERT_TRUE(input_->write(touchpad_, {{0, EV_KEY, BTN_LEFT, 1}, {0, EV_SYN, SYN_REPORT, 0}}));
    input_event event{};
    pollfd entry{pad, POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 2000), 1);
    ASSERT_EQ(::read(pad, &event, sizeof event), ssize_t(sizeof event));
    EXPECT_EQ(event.code, BTN_LEFT);

    const Message refused = ask(client, reader, "open " + keyboard_.toStdString());
    EXPECT_EQ(refused.text, "error not a touchpad: " + keyboard_.toStdString());
    EXPECT_TRUE(refused.fds.empty());
    EXPECT_EQ(ask(client, reader, "open /dev/uinput").text, "error not a touchpad: /dev/uinput");
    EXPECT_EQ(ask(client, reader, "read /etc/shadow").text, "error unknown request");
    ::close(pad);
    ::close(client);
}

TEST_F(InputServerTest, TellsTheKeyboardsSummaryWithoutKeyCodes) {
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    EXPECT_EQ(ask(client, reader, "keyboards watch").text, "ok");
    EXPECT_EQ(nextLine(client, reader).text, "modifiers 0");
    EXPECT_EQ(nextLine(client, reader).text, "capslock 0");
    ASSERT_TRUE(input_->write(keyboard_, {{0, EV_KEY, KEY_LEFTCTRL, 1},
                                          {0, EV_SYN, SYN_REPORT, 0},
                                          {0, EV_KEY, KEY_Q, 1},
                                          {0, EV_SYN, SYN_REPORT, 0},
                                          {0, EV_KEY, KEY_Q, 0},
                                          {0, EV_KEY, KEY_LEFTCTRL, 0},
                                          {0, EV_SYN, SYN_REPORT, 0}}));
    EXPECT_EQ(nextLine(client, reader).text, "modifiers 2");
    EXPECT_EQ(nextLine(client, reader).text, "press");
    EXPECT_EQ(nextLine(client, reader).text, "modifiers 0");
    // The keyboard lock: taken and given back on request.
    EXPECT_EQ(ask(client, reader, "keyboards grab").text, "ok");
    EXPECT_EQ(ask(client, reader, "keyboards release").text, "ok");
    ::close(client);
}

// A process that connected without the client group (another program, or the
// real one started so that the kernel left the group off) hears why and gets
// nothing: no summary, no device, whatever it asks.
TEST_F(InputServerTest, RefusesAConnectionWithoutTheGroupAndTellsItNothing) {
    startServer(::getegid() + 1);
    const int client = connectClient();
    MessageReader reader(client);
    const Message refused = nextLine(client, reader);
    EXPECT_EQ(refused.text.rfind("error refused: process " + std::to_string(::getpid()) + " connected with group", 0),
              0u)
        << refused.text;
    EXPECT_EQ(server_->clientCount(), 0u);
    sendMessage(client, "keyboards watch");
    ASSERT_TRUE(input_->write(keyboard_, {{0, EV_KEY, KEY_A, 1}, {0, EV_SYN, SYN_REPORT, 0}}));
    EXPECT_EQ(nextLine(client, reader).text, "error refused");
    EXPECT_EQ(nextLine(client, reader).text, "(nothing)");
    EXPECT_EQ(written_.made, 0);
    ::close(client);
}

// The device is the service's: the client gets no descriptor of it, posts
// what its device declares and nothing else, and leaves nothing behind.
TEST_F(InputServerTest, TheVirtualDeviceStaysInTheService) {
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    listTouchpads(client, reader);
    const Message made = ask(client, reader, "uinput");
    EXPECT_EQ(made.text, "ok");
    EXPECT_TRUE(made.fds.empty()) << "the client holds something to make a device with";
    ASSERT_EQ(written_.devices, 1);

    ASSERT_TRUE(sendMessage(client, "post 1:29:1 0:0:0 1:46:1 0:0:0 1:46:0 1:29:0 0:0:0"));
    // Not the device's to send: an absolute axis, a switch, a key beyond it,
    // a value a key never has.
    for (const std::string& foreign : std::initializer_list<std::string>{"post 3:0:100 0:0:0", "post 5:0:1 0:0:0", "post 1:767:1", "post 1:30:7",
                                      "post 1:30", "post 1:x:1", "post 1:116:1 0:0:0",
                                      std::string("post 1:30:1 0:0:0\0 1:116:1 0:0:0", 32)}) {
        ASSERT_TRUE(sendMessage(client, foreign));
    }
    ASSERT_TRUE(sendMessage(client, "post 2:8:-1 0:0:0"));
    ASSERT_TRUE(turnUntil([&] { return written_.packets.size() >= 2; }));
    for (int round = 0; round < 5; ++round) server_->runOnce(10);
    ASSERT_EQ(written_.packets.size(), 2u) << "posted what the device does not declare";
    EXPECT_EQ(
        written_.packets[0],
        (std::vector<PostedEvent>{{1, 29, 1}, {0, 0, 0}, {1, 46, 1}, {0, 0, 0}, {1, 46, 0}, {1, 29, 0}, {0, 0, 0}}));
    EXPECT_EQ(written_.packets[1], (std::vector<PostedEvent>{{2, 8, -1}, {0, 0, 0}}));

    ::close(client);
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 0; }));
    EXPECT_EQ(written_.devices, 0) << "the device outlived its client";
}

// The connection belongs to the process the service admitted: when that
// process ends, the connection ends, even in another process's hands (a
// child that connected and handed it on, as a fork would keep it).
TEST_F(InputServerTest, AConnectionEndsWithTheProcessItWasAdmittedFor) {
    startServer();
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Connects, hands the connection over, and ends when told.
        ::close(pair[0]);
        const int fd = connectClient();
        char byte = 0;
        if (!sendMessage(pair[1], "x", {fd}) || ::read(pair[1], &byte, 1) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(pair[1]);
    // The child's connection, in this process's hands from now on.
    pollfd entry{pair[0], POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 5000), 1);
    MessageReader handedOver(pair[0]);
    Message handed;
    ASSERT_TRUE(handedOver.fill() && handedOver.next(handed));
    ASSERT_EQ(handed.fds.size(), 1u);
    const int held = handed.fds[0];
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 1; }));
    MessageReader reader(held);
    EXPECT_EQ(ask(held, reader, "keyboards watch").text, "ok");

    ::close(pair[0]);  // the child ends
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 0; })) << "the connection outlived its process";
    ASSERT_TRUE(input_->write(keyboard_, {{0, EV_KEY, KEY_LEFTCTRL, 1}, {0, EV_SYN, SYN_REPORT, 0}}));
    Message told;
    while ((told = nextLine(held, reader)).text.rfind("modifiers 0", 0) == 0 || told.text == "capslock 0") {
    }
    EXPECT_EQ(told.text, "(nothing)") << "the keyboards were told after the admitted process ended";
    ::close(held);
}

// Another user at the seat: the client holds nothing and hears nothing until
// its user is back; its connection stays, since it could not be made again.
TEST_F(InputServerTest, ASeatSwitchSuspendsTheClientUntilItsUserIsBack) {
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    listTouchpads(client, reader);
    Message opened = ask(client, reader, "open " + touchpad_.toStdString());
    ASSERT_EQ(opened.fds.size(), 1u);
    ASSERT_EQ(openCopies(touchpad_), 2);
    ASSERT_EQ(ask(client, reader, "uinput").text, "ok");
    ASSERT_EQ(ask(client, reader, "keyboards grab").text, "ok");
    ASSERT_EQ(ask(client, reader, "keyboards watch").text, "ok");
    ASSERT_EQ(nextLine(client, reader).text, "modifiers 0");
    ASSERT_EQ(nextLine(client, reader).text, "capslock 0");

    activeUser_ = ::getuid() + 1;
    server_->runOnce(0);
    EXPECT_EQ(nextLine(client, reader).text, "suspended");
    EXPECT_EQ(server_->clientCount(), 1u);
    EXPECT_EQ(written_.devices, 0) << "the virtual device stayed while another user has the seat";
    EXPECT_EQ(openCopies(touchpad_), 1) << "the service kept its copy of the touchpad";
    EXPECT_EQ(ask(client, reader, "open " + touchpad_.toStdString()).text, "error the session is not the active one");
    ASSERT_TRUE(input_->write(keyboard_, {{0, EV_KEY, KEY_LEFTSHIFT, 1}, {0, EV_SYN, SYN_REPORT, 0}}));
    EXPECT_EQ(nextLine(client, reader).text, "(nothing)") << "told another user's keyboard";
    ASSERT_TRUE(sendMessage(client, "post 1:30:1 0:0:0"));
    for (int round = 0; round < 5; ++round) server_->runOnce(10);
    EXPECT_TRUE(written_.packets.empty());

    activeUser_ = ::getuid();
    server_->runOnce(0);
    EXPECT_EQ(nextLine(client, reader).text, "resumed");
    // The summary starts again from what the keyboards hold now.
    EXPECT_EQ(nextLine(client, reader).text, "modifiers 0");
    EXPECT_EQ(nextLine(client, reader).text, "capslock 0");
    ASSERT_TRUE(sendMessage(client, "open " + touchpad_.toStdString()));
    Message answer;
    // The mock kept the Shift written meanwhile, which the summary now tells.
    while ((answer = nextLine(client, reader)).text.rfind("modifiers ", 0) == 0) {
    }
    EXPECT_EQ(answer.text, "ok");
    for (const int fd : answer.fds) ::close(fd);
    ::close(opened.fds[0]);
    ::close(client);
}

// Told of the seat's changes, the service looks at the sessions only when
// told, as logind tells at a user switch.
TEST_F(InputServerTest, ASeatSwitchIsSeenWhenTheSeatWatchTellsOfIt) {
    startServer(::getegid(), {}, true);
    const int client = connectClient();
    MessageReader reader(client);
    server_->runOnce(10);
    ASSERT_EQ(server_->clientCount(), 1u);
    activeUser_ = ::getuid() + 1;
    server_->runOnce(0);
    pollfd entry{client, POLLIN, 0};
    EXPECT_EQ(::poll(&entry, 1, 0), 0) << "looked without being told of a change";
    const std::uint64_t one = 1;
    ASSERT_EQ(::write(seatChanged_, &one, sizeof one), ssize_t(sizeof one));
    server_->runOnce(100);
    EXPECT_EQ(nextLine(client, reader).text, "suspended");
    std::uint64_t count = 0;
    EXPECT_EQ(::read(seatChanged_, &count, sizeof count), -1) << "the news were not taken in";
    ::close(client);
}

// A touchpad the client is done with, or all it had when it goes, is taken
// back: the service's copy revoked, so that the client's own reads nothing
// more, and only the touchpad named.
TEST_F(InputServerTest, TakingBackRevokesTheCopiesOfTheTouchpadNamedAndOfAllWhenTheClientGoes) {
    const QByteArray second =
        input_->addDevice(UmockdevInput::touchpad("Second Touchpad", 2), {"ID_INPUT=1", "ID_INPUT_TOUCHPAD=1"});
    pluggedNodes_.push_back({second.toStdString(), InputNode::touchpad});
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    std::vector<int> handed;
    for (const QByteArray& pad : {touchpad_, second}) {
        const Message opened = ask(client, reader, "open " + pad.toStdString());
        ASSERT_EQ(opened.text, "ok");
        ASSERT_EQ(opened.fds.size(), 1u);
        handed.push_back(opened.fds[0]);
    }
    ASSERT_EQ(openCopies(touchpad_), 2);
    ASSERT_EQ(openCopies(second), 2);

    EXPECT_EQ(ask(client, reader, "close " + touchpad_.toStdString()).text, "ok");
    EXPECT_EQ(grabs_.revocations(fileOf(touchpad_)), 1) << "the client's copy still reads the touchpad";
    EXPECT_EQ(openCopies(touchpad_), 1);
    EXPECT_EQ(grabs_.revocations(fileOf(second)), 0) << "took back a touchpad the client still uses";
    EXPECT_EQ(openCopies(second), 2);

    ::close(client);
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 0; }));
    EXPECT_EQ(grabs_.revocations(fileOf(second)), 1) << "the copy outlived its client";
    EXPECT_EQ(openCopies(second), 1);
    for (const int fd : handed) ::close(fd);
}

// The keyboards stay grabbed while any client holds the grab, also one
// plugged in meanwhile; one whose key is down is left alone, or the key
// would never rise for the desktop.
TEST_F(InputServerTest, TheKeyboardsStayGrabbedWhileAnyClientHoldsThemButNotOneWhoseKeyIsDown) {
    startServer();
    const int first = connectClient();
    MessageReader firstReader(first);
    const int second = connectClient();
    MessageReader secondReader(second);
    ASSERT_EQ(ask(first, firstReader, "keyboards grab").text, "ok");
    ASSERT_EQ(ask(second, secondReader, "keyboards grab").text, "ok");
    ASSERT_TRUE(grabs_.grabbed(fileOf(keyboard_)));

    ::close(first);
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 1; }));
    EXPECT_TRUE(grabs_.grabbed(fileOf(keyboard_))) << "one client's leaving let go of another's grab";

    const QStringList keyboard{"ID_INPUT=1", "ID_INPUT_KEYBOARD=1"};
    const QByteArray plugged = input_->addDevice(UmockdevInput::keyboard("Plugged Keyboard"), keyboard);
    const QByteArray pressed = input_->addDevice(UmockdevInput::keyboard("Pressed Keyboard"), keyboard, {KEY_A});
    pluggedNodes_.push_back({plugged.toStdString(), InputNode::keyboard});
    pluggedNodes_.push_back({pressed.toStdString(), InputNode::keyboard});
    // The program asks again whenever it learns of a new device.
    ASSERT_EQ(ask(second, secondReader, "keyboards watch").text, "ok");
    EXPECT_TRUE(grabs_.grabbed(fileOf(plugged))) << "a keyboard plugged in during the grab types on";
    EXPECT_EQ(grabs_.grabsTaken(fileOf(pressed)), 0) << "grabbed a keyboard while its key is down";

    ASSERT_TRUE(sendMessage(second, "keyboards release"));
    Message released;
    // After the summary the watch brought.
    while ((released = nextLine(second, secondReader)).text.rfind("modifiers ", 0) == 0 ||
           released.text.rfind("capslock ", 0) == 0) {
    }
    ASSERT_EQ(released.text, "ok");
    EXPECT_FALSE(grabs_.grabbed(fileOf(keyboard_)));
    EXPECT_FALSE(grabs_.grabbed(fileOf(plugged)));
    ::close(second);
}

// What a client may make the service hold is bounded: descriptors sent to
// it are closed at once, a line never ended is cut off, and connections and
// handed touchpads are counted.
TEST_F(InputServerTest, NoClientCanUseUpTheServicesDescriptors) {
    InputServer::Limits limits;
    limits.connectionsPerProcess = 3;
    limits.touchpadsPerClient = 2;
    startServer(::getegid(), limits);
    const int client = connectClient();
    MessageReader reader(client);
    listTouchpads(client, reader);
    // One-byte messages without a newline, eight descriptors on each: more
    // than the service could hold, were it to keep them for the line.
    int spare[8];
    for (int& fd : spare) {
        fd = ::memfd_create(kSentName, MFD_CLOEXEC);
        ASSERT_GE(fd, 0) << std::strerror(errno);
    }
    int before = 0;
    for (int i = 0; i < 600 && server_->clientCount() == 1; ++i) {
        ASSERT_EQ(test::sendWithDescriptors(client, "x", spare), 1);
        server_->runOnce(0);
        if (i == 0) before = openSentFds();
        ASSERT_LE(openSentFds(), before) << "kept descriptors a client sent, at message " << i;
    }
    for (const int fd : spare) ::close(fd);
    // A line that never ends is not kept either.
    const std::string endless(5000, 'x');
    ASSERT_EQ(::send(client, endless.data(), endless.size(), MSG_NOSIGNAL), ssize_t(endless.size()));
    EXPECT_TRUE(turnUntil([&] { return server_->clientCount() == 0; })) << "kept a line that never ends";
    ::close(client);

    std::vector<int> connections;
    for (int i = 0; i < 4; ++i) connections.push_back(connectClient());
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 3; }));
    MessageReader fourth(connections[3]);
    EXPECT_EQ(nextLine(connections[3], fourth).text,
              "error refused: process " + std::to_string(::getpid()) + " has 3 connections already");
    MessageReader first(connections[0]);
    std::vector<int> handed;
    for (int i = 0; i < 2; ++i) {
        const Message opened = ask(connections[0], first, "open " + touchpad_.toStdString());
        ASSERT_EQ(opened.text, "ok");
        handed.insert(handed.end(), opened.fds.begin(), opened.fds.end());
    }
    EXPECT_EQ(ask(connections[0], first, "open " + touchpad_.toStdString()).text, "error 2 touchpads are open already");
    EXPECT_EQ(ask(connections[0], first, "close " + touchpad_.toStdString()).text, "ok");
    EXPECT_EQ(ask(connections[0], first, "open " + touchpad_.toStdString()).fds.size(), 1u);
    for (const int fd : handed) ::close(fd);
    for (const int fd : connections) ::close(fd);
}

// Out of descriptors, the service rests from accepting rather than being
// woken for the same waiting connection again and again.
TEST_F(InputServerTest, AcceptingRestsWhileDescriptorsRunOut) {
    InputServer::Limits limits;
    limits.acceptPause = std::chrono::milliseconds(300);
    startServer(::getegid(), limits);
    const int waiting = connectClient();
    // The limit is the whole process's: lowered here, GLib's threads and
    // the mock's would run out too.
    const ::testing::AssertionResult inChild = test::inChildProcess([&] {
        rlimit tight{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &tight), 0);
        // No room for one more: the lowest free number is the limit.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const rlimit saved = tight;
        tight.rlim_cur = rlim_t(lowestFree);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        timespec cpuBefore{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
        const auto start = std::chrono::steady_clock::now();
        int rounds = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250)) {
            server_->runOnce(100);
            ++rounds;
        }
        timespec cpuAfter{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        const double cpu =
            double(cpuAfter.tv_sec - cpuBefore.tv_sec) + double(cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e9;
        EXPECT_LE(rounds, 6) << "woke for the waiting connection again and again";
        EXPECT_LT(cpu, 0.1);
        // With descriptors again, the waiting client is served.
        EXPECT_TRUE(turnUntil([&] { return server_->clientCount() == 1; }));
    });
    EXPECT_TRUE(inChild);
    ::close(waiting);
}

// A client posts no faster than a gesture could: beyond a second's burst,
// at the rate, and the releases that let its keys up still pass.
TEST_F(InputServerTest, PostsBeyondTheRateAreNotWrittenButReleasesAre) {
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    listTouchpads(client, reader);
    ASSERT_EQ(ask(client, reader, "uinput").text, "ok");
    const int sent = 3 * PostRate::kBurst;
    const auto start = std::chrono::steady_clock::now();
    std::thread poster([&] {
        for (int i = 0; i < sent; ++i) sendMessage(client, "post 1:30:1 0:0:0");
        sendMessage(client, "post 1:30:0 0:0:0");
    });
    const std::vector<PostedEvent> release{{1, 30, 0}, {0, 0, 0}};
    while ((written_.packets.empty() || written_.packets.back() != release) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        server_->runOnce(10);
    }
    poster.join();
    ASSERT_EQ(written_.packets.back(), release) << written_.packets.size() << " written";
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const auto allowed = std::size_t(PostRate::kBurst + took.count() * PostRate::kPacketsPerSecond) + 1;
    EXPECT_LE(written_.packets.size(), allowed) << "in " << took.count() << " s";
    EXPECT_GE(written_.packets.size(), std::size_t(PostRate::kBurst) + 1);
    ::close(client);
}

// While its session is not the active one, a client grabs nothing and hears
// nothing of the keyboards, even while another user's client (the active
// one) keeps them read.
TEST_F(InputServerTest, ASuspendedClientGrabsNothingAndHearsNothing) {
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    listTouchpads(client, reader);
    ASSERT_EQ(ask(client, reader, "keyboards watch").text, "ok");
    ASSERT_EQ(nextLine(client, reader).text, "modifiers 0");
    ASSERT_EQ(nextLine(client, reader).text, "capslock 0");

    const uid_t other = 65534;
    activeUser_ = other;
    server_->runOnce(0);
    ASSERT_EQ(nextLine(client, reader).text, "suspended");
    const ChildConnection active(path_, other, ::getegid());
    if (active.fd < 0) GTEST_SKIP() << "the test cannot connect as another user (not root)";
    MessageReader activeReader(active.fd);
    ASSERT_EQ(ask(active.fd, activeReader, "keyboards watch").text, "ok");
    ASSERT_EQ(nextLine(active.fd, activeReader).text, "modifiers 0");
    ASSERT_EQ(server_->clientCount(), 2u);

    EXPECT_EQ(ask(client, reader, "keyboards grab").text, "error the session is not the active one");
    EXPECT_EQ(ask(client, reader, "pointers swallow").text, "error the session is not the active one");
    EXPECT_FALSE(grabs_.grabbed(fileOf(keyboard_)));
    EXPECT_EQ(ask(client, reader, "keyboards watch").text, "ok");
    ASSERT_TRUE(input_->write(keyboard_, {{0, EV_KEY, KEY_LEFTSHIFT, 1}, {0, EV_SYN, SYN_REPORT, 0}}));
    Message told;
    while ((told = nextLine(active.fd, activeReader)).text == "capslock 0") {
    }
    EXPECT_EQ(told.text, "modifiers 1") << "the active client was not told";
    EXPECT_EQ(nextLine(client, reader).text, "(nothing)") << "a suspended client heard the keyboards";
    ::close(client);
}

// A process that ended before it was judged is not admitted: its number may
// be another process's by now.
TEST_F(InputServerTest, AProcessThatEndedBeforeItsAdmissionIsRefused) {
    startServer();
    ChildConnection gone(path_, ::getuid(), ::getegid());
    ASSERT_GE(gone.fd, 0);
    gone.end();
    MessageReader reader(gone.fd);
    EXPECT_EQ(nextLine(gone.fd, reader).text,
              "error refused: process " + std::to_string(gone.pid) + " ended before it was admitted");
    EXPECT_EQ(server_->clientCount(), 0u);
}

// The service holds at most the connections its limit says, in all.
TEST_F(InputServerTest, TheServiceHoldsNoMoreConnectionsThanItsLimit) {
    InputServer::Limits limits;
    limits.connections = 2;
    startServer(::getegid(), limits);
    std::vector<int> connections;
    for (int i = 0; i < 3; ++i) connections.push_back(connectClient());
    MessageReader third(connections[2]);
    EXPECT_EQ(nextLine(connections[2], third).text, "error refused: the service serves 2 connections already");
    EXPECT_EQ(server_->clientCount(), 2u);
    for (const int fd : connections) ::close(fd);
}

// A desktop add-on asks whether the process behind the owner of Glidra's
// bus name is the program served: only a served process is, while it is
// served, and a pidfd that came along must stand for that very process.
// Anyone may ask, once per connection.
TEST_F(InputServerTest, AnAddOnLearnsWhetherAProcessIsTheProgramServed) {
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    listTouchpads(client, reader);
    const std::string self = std::to_string(::getpid());
    // `line` from a process that is no client, with `pidfd` sent as GLib
    // sends one: on a NUL byte of its own before the line.
    const auto askAsGuest = [&](const std::string& line, int pidfd = -1) {
        const ChildConnection addOn(path_, ::getuid(), ::getegid() + 1);
        if (addOn.fd < 0) return std::string("(no connection)");
        MessageReader answers(addOn.fd);
        EXPECT_EQ(nextLine(addOn.fd, answers).text.rfind("error refused: ", 0), 0u);
        if (pidfd >= 0) {
            EXPECT_EQ(test::sendWithDescriptors(addOn.fd, {"", 1}, {&pidfd, 1}), 1);
        }
        return ask(addOn.fd, answers, line).text;
    };
    EXPECT_EQ(askAsGuest("admitted " + self), "ok");
    EXPECT_EQ(askAsGuest("admitted " + std::to_string(::getppid())), "error not the program served");
    for (const char* malformed : {"admitted", "admitted ", "admitted 0", "admitted -1", "admitted 12x", "admitted +5",
                                  "admitted 99999999999", "verify c0ffee :1.42 0000", "prove c0ffee :1.42"}) {
        EXPECT_EQ(askAsGuest(malformed), "error refused") << malformed;
    }
    const int own = int(::syscall(SYS_pidfd_open, ::getpid(), 0));
    const int parent = int(::syscall(SYS_pidfd_open, ::getppid(), 0));
    ASSERT_GE(own, 0);
    ASSERT_GE(parent, 0);
    EXPECT_EQ(askAsGuest("admitted " + self, own), "ok");
    EXPECT_EQ(askAsGuest("admitted " + self, parent), "error not the program served") << "another process's pidfd";
    const int notAPidfd = ::eventfd(0, EFD_CLOEXEC);
    EXPECT_EQ(askAsGuest("admitted " + self, notAPidfd), "error not the program served");
    ::close(notAPidfd);
    // An admitted client asks nothing of the kind.
    EXPECT_EQ(ask(client, reader, "admitted " + self).text, "error unknown request");

    activeUser_ = ::getuid() + 1;
    server_->runOnce(0);
    ASSERT_EQ(nextLine(client, reader).text, "suspended");
    EXPECT_EQ(askAsGuest("admitted " + self), "error not the program served") << "served while suspended";
    activeUser_ = ::getuid();
    server_->runOnce(0);
    ASSERT_EQ(nextLine(client, reader).text, "resumed");
    ::close(client);
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 0; }));
    EXPECT_EQ(askAsGuest("admitted " + self, own), "error not the program served") << "served after it went";
    ::close(own);
    ::close(parent);
}

// One program per user is served: a second process of the user that
// connects with the group is refused while the first is there, and the
// first's trust is not the second's to use; once the first went, a new one
// is served.
TEST_F(InputServerTest, ASecondProgramOfTheSameUserIsRefusedWhileTheFirstIsServed) {
    startServer();
    const int first = connectClient();
    MessageReader reader(first);
    listTouchpads(first, reader);
    {
        const ChildConnection second(path_, ::getuid(), ::getegid());
        ASSERT_GE(second.fd, 0);
        MessageReader answers(second.fd);
        EXPECT_EQ(nextLine(second.fd, answers).text,
                  "error refused: user " + std::to_string(::getuid()) + " is served already: process " +
                      std::to_string(::getpid()) + " runs the program for them");
        EXPECT_EQ(server_->clientCount(), 1u);
    }
    ::close(first);
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 0; }));
    const ChildConnection next(path_, ::getuid(), ::getegid());
    ASSERT_GE(next.fd, 0);
    MessageReader answers(next.fd);
    listTouchpads(next.fd, answers);
}

// Refused connections kept for their one request are bounded: the oldest
// goes for a new one.
TEST_F(InputServerTest, TheServiceKeepsNoMoreGuestsThanItsLimit) {
    InputServer::Limits limits;
    limits.guests = 2;
    startServer(::getegid() + 1, limits);
    std::vector<std::unique_ptr<ChildConnection>> guests;
    std::vector<std::unique_ptr<MessageReader>> readers;
    for (int i = 0; i < 3; ++i) {
        guests.push_back(std::make_unique<ChildConnection>(path_, ::getuid(), ::getegid()));
        ASSERT_GE(guests.back()->fd, 0);
        readers.push_back(std::make_unique<MessageReader>(guests.back()->fd));
        ASSERT_EQ(nextLine(guests.back()->fd, *readers.back()).text.rfind("error refused: ", 0), 0u);
    }
    EXPECT_EQ(server_->guestCount(), 2u);
    // The oldest was closed when the third came.
    pollfd entry{guests[0]->fd, POLLIN, 0};
    EXPECT_EQ(::poll(&entry, 1, 0), 1) << "the oldest guest was kept";
    EXPECT_FALSE(readers[0]->fill()) << "the oldest guest was kept";
    EXPECT_EQ(ask(guests[2]->fd, *readers[2], "admitted 1").text, "error not the program served");
}

TEST_F(InputServerTest, ListsTheTouchpadsAndKeyboardsUdevKnows) {
    const std::vector<InputNode> nodes = listInputNodes();
    const auto kindsOf = [&](const QByteArray& path) {
        for (const InputNode& node : nodes) {
            if (node.path == path.toStdString()) return node.kinds;
        }
        return 0u;
    };
    EXPECT_EQ(kindsOf(touchpad_), unsigned(InputNode::touchpad));
    EXPECT_EQ(kindsOf(keyboard_), unsigned(InputNode::keyboard));
}

// Started by its socket, the service goes when no client has come for a
// while, never while one is there.
TEST_F(InputServerTest, StopsOnlyWhenNoClientIsThere) {
    startServer();
    const volatile bool stop = false;
    const int client = connectClient();
    server_->runOnce(10);
    ASSERT_EQ(server_->clientCount(), 1u);
    std::thread closer([client] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(client);
    });
    const auto start = std::chrono::steady_clock::now();
    server_->run(stop, 100);
    closer.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(server_->clientCount(), 0u);
}

}  // namespace
}  // namespace glidra::inputd
