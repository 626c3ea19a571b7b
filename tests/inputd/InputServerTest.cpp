#include "inputd/InputServer.h"

#include "EvdevGrabLog.h"
#include "support/ChildProcess.h"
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
#include <sys/resource.h>
#include <sys/socket.h>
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

const FileIdentity kSystemNamespace{4, 1};
const FileIdentity kInstalled{8, 100};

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

// The eventfds this process holds: what a client sends below, and nothing
// the mock's own threads open while the test runs.
int openEventFds() {
    const QDir folder(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString& fd : folder.entryList(QDir::System)) {
        if (QFileInfo(folder.filePath(fd)).symLinkTarget().endsWith(QStringLiteral("[eventfd]"))) ++count;
    }
    return count;
}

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
        facts.userNamespaceOf = [](pid_t) { return std::optional<FileIdentity>(kSystemNamespace); };
        facts.systemUserNamespace = [] { return std::optional<FileIdentity>(kSystemNamespace); };
        facts.executableOf = [this](pid_t) {
            return admitting_ ? std::optional<FileIdentity>(kInstalled) : std::optional<FileIdentity>(FileIdentity{});
        };
        facts.fileAt = [](const std::string&) { return std::optional<FileIdentity>(kInstalled); };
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

    int connectClient() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.size());
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    }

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
    // Connections judged now run the installed program.
    bool admitting_ = true;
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
    for (const char* foreign :
         {"post 3:0:100 0:0:0", "post 5:0:1 0:0:0", "post 1:767:1", "post 1:30:7", "post 1:30", "post 1:x:1"}) {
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
    char byte = 0;
    iovec io{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ASSERT_EQ(::recvmsg(pair[0], &message, MSG_CMSG_CLOEXEC), 1);
    int held = -1;
    std::memcpy(&held, CMSG_DATA(CMSG_FIRSTHDR(&message)), sizeof held);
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
    for (int& fd : spare) fd = ::eventfd(0, EFD_CLOEXEC);
    alignas(cmsghdr) unsigned char rights[CMSG_SPACE(sizeof spare)] = {};
    const cmsghdr header{CMSG_LEN(sizeof spare), SOL_SOCKET, SCM_RIGHTS};
    std::memcpy(rights, &header, sizeof header);
    std::memcpy(rights + CMSG_LEN(0), spare, sizeof spare);
    int before = 0;
    for (int i = 0; i < 600 && server_->clientCount() == 1; ++i) {
        char byte = 'x';
        iovec io{&byte, 1};
        const msghdr message{nullptr, 0, &io, 1, &rights, sizeof rights, 0};
        ASSERT_EQ(::sendmsg(client, &message, MSG_NOSIGNAL), 1);
        server_->runOnce(0);
        if (i == 0) before = openEventFds();
        ASSERT_LE(openEventFds(), before) << "kept descriptors a client sent, at message " << i;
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

// A desktop add-on tells the admitted program from others on the bus: the
// program has the service make a proof for the add-on's challenge and its
// own bus name, and the add-on (any process, admitted or not) has it
// confirmed, once, while the program is served.
TEST_F(InputServerTest, ConfirmsAProofOnceForTheNameAndChallengeItWasMadeFor) {
    startServer();
    const int client = connectClient();
    MessageReader reader(client);
    const auto prove = [&](const std::string& words) {
        const std::string answer = ask(client, reader, "prove " + words).text;
        return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : answer;
    };
    const std::string proof = prove("c0ffee :1.42");
    ASSERT_EQ(proof.size(), 32u) << proof;
    EXPECT_NE(prove("c0ffee :1.42"), proof);
    EXPECT_EQ(prove("c0ffee :1.42 extra"), "error no proof for that");
    EXPECT_EQ(prove("c0ffee /etc/passwd"), "error no proof for that");

    const auto verify = [&](const std::string& words) {
        admitting_ = false;  // the add-on is no client
        const int addOn = connectClient();
        MessageReader answers(addOn);
        EXPECT_EQ(nextLine(addOn, answers).text.rfind("error refused", 0), 0u);
        const std::string answer = ask(addOn, answers, "verify " + words).text;
        ::close(addOn);
        admitting_ = true;
        return answer;
    };
    EXPECT_EQ(verify("c0ffee :1.43 " + proof), "error no such proof") << "another bus name";
    EXPECT_EQ(verify("c0ffef :1.42 " + proof), "error no such proof") << "another challenge";
    EXPECT_EQ(verify("c0ffee :1.42 " + proof), "ok");
    EXPECT_EQ(verify("c0ffee :1.42 " + proof), "error no such proof") << "a proof serves once";

    const std::string orphan = prove("beef :1.42");
    ::close(client);
    ASSERT_TRUE(turnUntil([&] { return server_->clientCount() == 0; }));
    EXPECT_EQ(verify("beef :1.42 " + orphan), "error no such proof") << "a proof outlived its program";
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
