/*
 * Runs the service's loop and the life of its connections. Each round polls the listening socket,
 * the seat watch, every client's socket and process descriptor, the refused guests and the watched
 * devices, then handles them in a fixed order: devices, ended processes, client requests, guests,
 * new connections, sessions. Admission checks credentials, the connection limits and the policy,
 * and pins the peer process with a pidfd; a refused socket may stay as a guest for one verify
 * request. Session changes suspend or resume clients, and dropping one takes back its devices and
 * proofs and releases grabs no one holds.
 */
#include "inputd/InputServer.h"

#include "inputd/InputServerClient.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Older C library headers lack the kernel's 6.5 option.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace glidra::inputd {

namespace {

using Clock = std::chrono::steady_clock;

void logLine(const std::string& text) { std::fprintf(stderr, "glidra-inputd: %s\n", text.c_str()); }

// A descriptor of the process that connected. The kernel gives the one it
// recorded at connect() where it can (6.5 and later); otherwise the process
// that has the pid now, which the caller checks is the one judged.
int peerProcess(int socket, pid_t pid) {
    int pidfd = -1;
    socklen_t size = sizeof pidfd;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &size) == 0 && pidfd >= 0) return pidfd;
    // pidfd_open returns -1 and sets errno on failure, which accept reports in its refusal.
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

bool hasExited(int pidfd) {
    // A zero timeout makes this a check, not a wait: a pidfd turns readable once its process
    // exits, and a poll error also counts as exited.
    pollfd entry{pidfd, POLLIN, 0};
    return ::poll(&entry, 1, 0) != 0;
}

}  // namespace

// Ungrabs, then revokes so the client's copy of the same open file stops working, then closes the
// service's own descriptor.
void takeBack(const HandedTouchpad& handed) {
    ::ioctl(handed.fd, EVIOCGRAB, 0);
    ::ioctl(handed.fd, EVIOCREVOKE, 0);
    ::close(handed.fd);
}

InputServer::InputServer(int listenSocket, PeerPolicy policy, NodeLister nodes)
    : InputServer(listenSocket, std::move(policy), Options{std::move(nodes), makeUinputDevice, Limits{}}) {}

InputServer::InputServer(int listenSocket, PeerPolicy policy, Options options)
    : listen_(listenSocket), policy_(std::move(policy)), options_(std::move(options)) {
    // Waiting for logind to tell of a change costs no wake-ups while nothing
    // happens.
    std::string failure;
    // A null watch means the sessions are checked every round, with rounds of at most 500 ms while
    // clients are there; only a non-empty failure is logged.
    seatWatch_ = policy_.watchSeat(failure);
    if (!seatWatch_ && !failure.empty()) logLine("cannot watch seat0 (" + failure + "): looks at it twice a second");
}

InputServer::~InputServer() {
    while (!clients_.empty()) drop(clients_.begin()->first, "the service stops");
    for (const Guest& guest : guests_) ::close(guest.socket);
    closeWatchedDevices();
}

void InputServer::run(const volatile bool& stop, int idleExitMs) {
    auto idleSince = Clock::now();
    while (!stop) {
        // Without a watch on the seat, the sessions are looked at this often
        // while a client is there.
        int timeout = seatWatch_ ? -1 : 500;
        // While clients exist, idleSince keeps being reset, so only time without clients counts;
        // with idleExitMs 5000 and 2000 ms idle, the round waits 3000 ms and wakes just when the
        // limit falls due.
        if (!clients_.empty()) {
            idleSince = Clock::now();
        } else if (idleExitMs >= 0) {
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - idleSince);
            if (idle.count() >= idleExitMs) {
                logLine("no client for a while: stops (the socket starts it again)");
                return;
            }
            timeout = int(idleExitMs - idle.count());
        } else {
            timeout = -1;
        }
        const bool served = !clients_.empty();
        if (!runOnce(timeout)) return;
        // The idle time starts when the last client went, not when the
        // round that saw it go began.
        if (served) idleSince = Clock::now();
    }
}

// While accepting is paused, the wait is capped so that the round after the pause polls the
// listening socket again; the +1 rounds up the truncated milliseconds, so 120.4 ms left gives 121,
// and a timeoutMs of 50 stays 50.
int InputServer::pollTimeout(int timeoutMs) const {
    const auto now = Clock::now();
    if (acceptResumes_ <= now) return timeoutMs;
    const int pause = int(std::chrono::duration_cast<std::chrono::milliseconds>(acceptResumes_ - now).count()) + 1;
    return timeoutMs < 0 ? pause : std::min(timeoutMs, pause);
}

bool InputServer::runOnce(int timeoutMs) {
    // After the system ran out of descriptors the listening socket stays
    // readable; it is left out of the poll for a while rather than woken on
    // again and again.
    const bool accepting = acceptResumes_ <= Clock::now();
    std::vector<pollfd> polled;
    // With no events asked, poll still reports POLLERR and POLLNVAL on the listening socket, which
    // the round treats as failure.
    polled.push_back({listen_, short(accepting ? POLLIN : 0), 0});
    // poll ignores a negative descriptor, so slot 1 is held either way and the later offsets stay
    // fixed.
    polled.push_back({seatWatch_ ? seatWatch_->descriptor() : -1, POLLIN, 0});
    // Each client takes two slots, socket then pidfd: client c's socket is at clientBegin + 2c and
    // its process at the next slot.
    const std::size_t clientBegin = polled.size();
    // Keys are copied because serving and dropping erase map entries while the round still walks
    // its slots.
    std::vector<int> clientSockets;
    for (const auto& [socket, client] : clients_) {
        polled.push_back({socket, POLLIN, 0});
        polled.push_back({client->pidfd, POLLIN, 0});
        clientSockets.push_back(socket);
    }
    const std::size_t guestBegin = polled.size();
    for (const Guest& guest : guests_) polled.push_back({guest.socket, POLLIN, 0});
    const std::size_t deviceBegin = polled.size();
    // Paths are copied because reading one device can close it or every watched device.
    std::vector<std::string> devicePaths;
    for (const auto& [path, device] : watched_) {
        polled.push_back({device.fd, POLLIN, 0});
        devicePaths.push_back(path);
    }
    const int ready = ::poll(polled.data(), polled.size(), pollTimeout(timeoutMs));
    // Without a seat watch the sessions are checked every round, timeouts included.
    bool seatChanged = !seatWatch_;
    // EINTR leaves ready at -1, so nothing is handled, but the sessions are still checked.
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
        if (polled[0].revents & (POLLERR | POLLNVAL)) return false;
        if (seatWatch_ && polled[1].revents) {
            seatWatch_->flush();
            seatChanged = true;
        }
        // Each device is looked up again by path, since an earlier read may have closed it.
        for (std::size_t d = 0; d < devicePaths.size(); ++d) {
            const auto found = watched_.find(devicePaths[d]);
            if (polled[deviceBegin + d].revents && found != watched_.end()) readDevice(found->first, found->second);
        }
        // A process that ended loses its connection at once, before anything
        // else it sent is served.
        for (std::size_t c = 0; c < clientSockets.size(); ++c) {
            if (polled[clientBegin + 2 * c + 1].revents) drop(clientSockets[c], "its process ended");
        }
        for (std::size_t c = 0; c < clientSockets.size(); ++c) {
            const auto found = clients_.find(clientSockets[c]);
            // Looked up again because a drop above, or serving an earlier client, may already have
            // erased it.
            if (polled[clientBegin + 2 * c].revents && found != clients_.end()) serve(*found->second);
        }
        // Guests are collected by descriptor and found again each time, because serveGuest erases
        // entries and shifts their positions.
        std::vector<int> readyGuests;
        for (std::size_t g = guestBegin; g < deviceBegin; ++g) {
            if (polled[g].revents) readyGuests.push_back(polled[g].fd);
        }
        for (const int socket : readyGuests) {
            const auto found = std::find_if(guests_.begin(), guests_.end(),
                                            [socket](const Guest& guest) { return guest.socket == socket; });
            if (found != guests_.end()) serveGuest(std::size_t(found - guests_.begin()));
        }
        // Last: a new client is judged after the ones that went have gone.
        if (polled[0].revents & POLLIN) accept();
    }
    if (seatChanged) checkSessions();
    return true;
}

void InputServer::accept() {
    // SOCK_NONBLOCK keeps a slow client's reads from blocking the loop.
    const int socket = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) {
        // Out of descriptors or memory: accepting pauses for acceptPause and is logged once per
        // run of such failures; the flag is reset by the next success. Other errors return without
        // a pause.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            acceptResumes_ = Clock::now() + options_.limits.acceptPause;
            if (!std::exchange(loggedAcceptPause_, true)) {
                logLine(std::string("cannot accept a client (") + std::strerror(errno) + "): waits a moment");
            }
        }
        return;
    }
    loggedAcceptPause_ = false;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the pid, uid and gid the peer had when it connected.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        refuse(socket, "its credentials cannot be read");
        return;
    }
    const PeerCredentials peer{credentials.pid, credentials.uid, credentials.gid};
    const Limits& limits = options_.limits;
    // The counts are checked before a pidfd is opened, so a refused connection costs no more
    // descriptors.
    if (clients_.size() >= limits.connections) {
        refuse(socket, "the service serves " + std::to_string(clients_.size()) + " connections already");
        return;
    }
    const auto ofProcess = std::count_if(clients_.begin(), clients_.end(),
                                         [&peer](const auto& entry) { return entry.second->peer.pid == peer.pid; });
    // A pid that is not positive skips the per-process count but is refused just below, since no
    // pidfd is opened for it.
    if (peer.pid > 0 && std::size_t(ofProcess) >= limits.connectionsPerProcess) {
        refuse(socket,
               "process " + std::to_string(peer.pid) + " has " + std::to_string(ofProcess) + " connections already");
        return;
    }
    const int pidfd = peer.pid > 0 ? peerProcess(socket, peer.pid) : -1;
    if (pidfd < 0) {
        refuse(socket, "process " + std::to_string(peer.pid) + " cannot be followed: " + std::strerror(errno));
        return;
    }
    // The pidfd is opened before judging, so the exit check below concerns the very process whose
    // pid was judged.
    const PeerVerdict verdict = policy_.judge(peer);
    // The process judged must be the one that is still there: had it ended,
    // its number could belong to another process by now.
    if (verdict.accepted && hasExited(pidfd)) {
        ::close(pidfd);
        refuse(socket, "process " + std::to_string(peer.pid) + " ended before it was admitted");
        return;
    }
    // Both refusal paths close the pidfd first; only an admitted client keeps it.
    if (!verdict.accepted) {
        ::close(pidfd);
        refuse(socket, verdict.reason);
        return;
    }
    // admit takes ownership of both the socket and the pidfd.
    admit(socket, peer, pidfd, verdict.reason);
}

// The error reply goes out first; then the socket is closed, or kept as a guest, the oldest guest
// being closed when the limit is reached: with 8 guests held and a limit of 8, the front one goes
// and the new one joins at the back.
void InputServer::refuse(int socket, const std::string& why) {
    logLine("refused a client: " + why);
    sendMessage(socket, "error refused: " + why);
    // Kept a moment for the one request anyone may make.
    if (options_.limits.guests == 0) {
        ::close(socket);
        return;
    }
    if (guests_.size() >= options_.limits.guests) {
        ::close(guests_.front().socket);
        guests_.pop_front();
    }
    guests_.push_back({socket, std::make_unique<MessageReader>(socket, false)});
}

void InputServer::admit(int socket, const PeerCredentials& peer, int pidfd, const std::string& how) {
    logLine("accepted a client: " + how);
    clients_.emplace(socket, std::make_unique<Client>(socket, peer, pidfd));
}

// The guest leaves the deque at once, so every return closes it, unless nothing complete has
// arrived and it is still open; it is then put back at the same place, keeping the deque ordered
// by age.
void InputServer::serveGuest(std::size_t index) {
    Guest guest = std::move(guests_[index]);
    guests_.erase(guests_.begin() + std::ptrdiff_t(index));
    const bool open = guest.reader->fill();
    Message message;
    if (guest.reader->next(message)) {
        // One request, then the guest goes.
        if (message.text.rfind("verify ", 0) == 0) {
            // The words are "challenge name proof", split at the first two spaces, the proof being
            // the rest: "c n p" confirms ("c", "n", "p"); with fewer than two spaces nothing is
            // confirmed.
            const std::string words = message.text.substr(7);
            const auto first = words.find(' ');
            const auto second = first == std::string::npos ? first : words.find(' ', first + 1);
            const bool confirmed = second != std::string::npos &&
                                   proofs_.confirm(words.substr(0, first), words.substr(first + 1, second - first - 1),
                                                   words.substr(second + 1));
            sendMessage(guest.socket, confirmed ? "ok" : "error no such proof");
        } else {
            sendMessage(guest.socket, "error refused");
        }
        ::close(guest.socket);
        return;
    }
    if (!open) {
        ::close(guest.socket);
        return;
    }
    guests_.insert(guests_.begin() + std::ptrdiff_t(index), std::move(guest));
}

// fill reads what is there; messages are handled until none are left or a request dropped the
// client, whose Client object drop destroys, so the count check must come before each use.
void InputServer::serve(Client& client) {
    const int socket = client.socket;
    const bool open = client.reader.fill();
    Message message;
    while (clients_.count(socket) && client.reader.next(message)) handle(client, message.text);
    if (!open && clients_.count(socket)) drop(socket, "the client went away");
}

// Takes back touchpads, the virtual device and proofs, closes the pidfd and socket, then erases
// the entry, which destroys the Client: no caller may use it afterwards.
void InputServer::drop(int socket, const char* why) {
    const auto found = clients_.find(socket);
    if (found == clients_.end()) return;
    Client& client = *found->second;
    logLine("took the devices back from process " + std::to_string(client.peer.pid) + ": " + why);
    revoke(client);
    client.device.reset();
    proofs_.forget(socket);
    ::close(client.pidfd);
    ::close(socket);
    clients_.erase(found);
    // After the erase, so the leaving client's grabs and watches no longer count.
    releaseGrabsNoOneHolds();
}

// Only changes act: a client already suspended and still inactive, or active and not suspended, is
// left as it is.
void InputServer::checkSessions() {
    // A user switch: the client of a session no longer active loses its
    // devices at once, and has them again when its user comes back.
    for (auto& [socket, client] : clients_) {
        const bool active = policy_.stillActive(client->peer.uid);
        if (!active && !client->suspended) suspend(*client);
        if (active && client->suspended) resume(*client);
    }
}

// The connection and the watched kinds are kept, so resume can serve the client again; only what
// it held is taken.
void InputServer::suspend(Client& client) {
    logLine("took the devices back from process " + std::to_string(client.peer.pid) +
            ": its session is no longer the active one");
    client.suspended = true;
    revoke(client);
    client.device.reset();
    // Grabs are not restored on resume: the client must ask again.
    client.grabbing = 0;
    proofs_.forget(client.socket);
    // Runs after suspended is set, because the release skips suspended clients, so this one's
    // watches no longer keep devices open.
    releaseGrabsNoOneHolds();
    sendMessage(client.socket, "suspended");
}

void InputServer::resume(Client& client) {
    logLine("serves process " + std::to_string(client.peer.pid) + " again: its session is the active one");
    client.suspended = false;
    sendMessage(client.socket, "resumed");
    if (client.watching & InputNode::keyboard) {
        // The devices may have closed when nothing was watched; reopening skips any path already
        // open, and the current keyboard summary is then replayed to this client alone.
        openWatchedDevices();
        for (const std::string& line : keyboards_.current()) sendMessage(client.socket, line);
    }
}

}  // namespace glidra::inputd
