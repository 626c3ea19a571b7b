/*
 * Answers each request line of a connected client by trying four handlers in a fixed order:
 * virtual device, touchpads, keyboard and pointer classes, then proofs. Each handler returns false
 * for a line it does not recognise, and the first to return true has already sent its reply, or
 * none for "post". The handlers read and change state kept on the Client: the suspended flag, the
 * touchpads handed over, the lazily made virtual device, the watch and grab bits, the post rate
 * and the log-once flags. revoke hands every handed touchpad to takeBack and forgets them.
 */
#include "inputd/InputServer.h"

#include "inputd/InputServerClient.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace glidra::inputd {

namespace {

void logLine(const std::string& text) { std::fprintf(stderr, "glidra-inputd: %s\n", text.c_str()); }

constexpr const char* kInactive = "error the session is not the active one";

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

void InputServer::handle(Client& client, const std::string& request) {
    // Short-circuit order matters: handleClasses claims only "keyboards …" and "pointers …" lines,
    // and handleProofs claims every "prove " line.
    if (handleVirtualDevice(client, request) || handleTouchpads(client, request) || handleClasses(client, request) ||
        handleProofs(client, request)) {
        return;
    }
    // Only the first 64 bytes go to the log, so an over-long request line cannot flood it.
    logLine("refused a request: " + request.substr(0, 64));
    sendMessage(client.socket, "error unknown request");
}

bool InputServer::handleTouchpads(Client& client, const std::string& request) {
    const int socket = client.socket;
    // One "touchpad <path>" line per matching node, then "ok" ends the list; with no touchpads the
    // client gets just "ok".
    if (request == "touchpads") {
        for (const InputNode& node : options_.nodes()) {
            if (node.kinds & InputNode::touchpad) sendMessage(socket, "touchpad " + node.path);
        }
        sendMessage(socket, "ok");
        return true;
    }
    if (startsWith(request, "open ")) {
        // "open /dev/input/event5" gives the path "/dev/input/event5" once the five bytes of "open
        // " are dropped.
        const std::string path = request.substr(5);
        if (client.suspended) {
            sendMessage(socket, kInactive);
            return true;
        }
        bool touchpad = false;
        // The path must equal a node the options list as a touchpad, so no other file can be
        // opened through this request.
        for (const InputNode& node : options_.nodes()) {
            if (node.path == path && (node.kinds & InputNode::touchpad)) touchpad = true;
        }
        if (!touchpad) {
            sendMessage(socket, "error not a touchpad: " + path);
            return true;
        }
        // The count includes repeated opens of one path, so with a limit of 4 and four entries
        // handed, a fifth open is refused even for a path already open.
        if (client.handed.size() >= options_.limits.touchpadsPerClient) {
            sendMessage(socket, "error " + std::to_string(client.handed.size()) + " touchpads are open already");
            return true;
        }
        // Read-only: the client reads frames and may grab, never writes.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            sendMessage(socket, "error cannot open " + path + ": " + std::strerror(errno));
            return true;
        }
        // The service keeps its own descriptor in client.handed after sending it, so "close" and
        // revoke can later pass it to takeBack.
        sendMessage(socket, "ok", {fd});
        client.handed.push_back({fd, path});
        return true;
    }
    if (startsWith(request, "close ")) {
        // The client is done with a touchpad (closed, suspended): our copies
        // go too, so that reopening does not pile them up.
        const std::string path = request.substr(6);
        // Every entry with that path is removed, so several opens of one touchpad go at once; a
        // path never opened still gets "ok".
        std::erase_if(client.handed, [&path](const HandedTouchpad& handed) {
            if (handed.path != path) return false;
            takeBack(handed);
            return true;
        });
        sendMessage(socket, "ok");
        return true;
    }
    return false;
}

bool InputServer::handleVirtualDevice(Client& client, const std::string& request) {
    // Makes the device only on the first successful call and reuses client.device after that; on
    // failure, makeDevice's reason is left in `failure`.
    const auto make = [this, &client](std::string& failure) {
        if (!client.device) client.device = options_.makeDevice(failure);
        return client.device != nullptr;
    };
    if (startsWith(request, "post ")) {
        // No answer: a shortcut waits for nothing. What fails is logged once.
        const auto events = parsePostedEvents(std::string_view(request).substr(5));
        std::string failure;
        bool overRate = false;
        // Checks run in this order, so a suspended client's posts still spend rate credit, and the
        // rate is charged before the device's existence is checked.
        if (!events) {
            failure = "a malformed line, or events the device does not declare";
        } else if ((overRate = !client.postRate.take(*events))) {
            failure = "it posts faster than any gesture (" + std::to_string(PostRate::kPacketsPerSecond) +
                      " packets a second)";
        } else if (client.suspended) {
            failure = "its session is not the active one";
        } else if (!client.wantsDevice) {
            failure = "it made no virtual device";
        } else if (make(failure) && !client.device->write(*events)) {
            failure = std::string("the kernel took no events: ") + std::strerror(errno);
        }
        // Told once a run of failures, and a client over the rate once at
        // all: its posts in between would start a run again and again.
        if (!failure.empty() && !client.loggedRate && !std::exchange(client.loggedPostFailure, true)) {
            logLine("posted nothing for process " + std::to_string(client.peer.pid) + ": " + failure);
        }
        if (overRate) client.loggedRate = true;
        // Any success ends the run, so the next failure is logged again.
        if (failure.empty()) client.loggedPostFailure = false;
        return true;
    }
    if (request == "uinput") {
        if (client.suspended) {
            sendMessage(client.socket, kInactive);
            return true;
        }
        // Set even when creation fails, so a later "post" retries making the device through make.
        client.wantsDevice = true;
        std::string failure;
        // The device stays ours: the client gets no descriptor of it.
        sendMessage(client.socket, make(failure) ? "ok" : "error cannot create the virtual device: " + failure);
        return true;
    }
    return false;
}

bool InputServer::handleClasses(Client& client, const std::string& request) {
    // Maps the request's first word to a node kind bit; any other first word is left to the next
    // handler.
    const std::map<std::string, unsigned> classes = {{"keyboards", InputNode::keyboard},
                                                     {"pointers", InputNode::pointer}};
    const auto space = request.find(' ');
    const auto kind = classes.find(request.substr(0, space));
    // Both checks are needed: "keyboards" alone finds its class through substr(0, npos), but with
    // no space it falls through and ends as an unknown request.
    if (kind == classes.end() || space == std::string::npos) return false;
    const std::string verb = request.substr(space + 1);
    const int socket = client.socket;
    // The watch bit is kept even while suspended, but devices are opened only when active. For
    // keyboards, the lines of keyboards_.current() follow the "ok".
    if (verb == "watch") {
        client.watching |= kind->second;
        sendMessage(socket, "ok");
        if (client.suspended) return true;
        openWatchedDevices();
        if (kind->second == InputNode::keyboard) {
            for (const std::string& line : keyboards_.current()) sendMessage(socket, line);
        }
        return true;
    }
    // "grab" and "swallow" are handled alike for both classes, so "keyboards swallow" is accepted
    // too.
    if (verb == "grab" || verb == "swallow") {
        if (client.suspended) {
            sendMessage(socket, kInactive);
            return true;
        }
        client.grabbing |= kind->second;
        openWatchedDevices();
        setGrab(kind->second, true);
        sendMessage(socket, "ok");
        return true;
    }
    // Allowed while suspended; it clears only this client's bit and leaves releaseGrabsNoOneHolds
    // to act on the other clients' bits.
    if (verb == "release") {
        client.grabbing &= ~kind->second;
        releaseGrabsNoOneHolds();
        sendMessage(socket, "ok");
        return true;
    }
    return false;
}

bool InputServer::handleProofs(Client& client, const std::string& request) {
    if (!startsWith(request, "prove ")) return false;
    const std::string words = request.substr(6);
    const auto space = words.find(' ');
    std::optional<std::string> proof;
    // "prove a b c" issues for the word "a" with the rest "b c". A suspended client or a single
    // word gets the error without asking proofs_.
    if (!client.suspended && space != std::string::npos) {
        proof = proofs_.issue(client.socket, words.substr(0, space), words.substr(space + 1));
    }
    sendMessage(client.socket, proof ? "ok " + *proof : "error no proof for that");
    return true;
}

void InputServer::revoke(Client& client) {
    for (const HandedTouchpad& handed : client.handed) takeBack(handed);
    client.handed.clear();
}

}  // namespace glidra::inputd
