#pragma once

#include "inputd/BusNameProofs.h"
#include "inputd/InputNodes.h"
#include "inputd/InputdProtocol.h"
#include "inputd/KeyboardSummary.h"
#include "inputd/PeerPolicy.h"
#include "inputd/VirtualDevice.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glidra::inputd {

// The input service: admits the clients the policy allows, hands them
// touchpad descriptors, writes their synthesised input on a virtual device of
// its own, reads keyboards and pointers itself and tells only their summary.
// A client is served only while its session is the active one, and loses
// everything when its process ends, whoever holds the connection then.
class InputServer {
public:
    using NodeLister = std::function<std::vector<InputNode>()>;

    // Bounds on what clients may make the service hold, so that no client can
    // use up its descriptors.
    struct Limits {
        std::size_t connections = 32;  // admitted, in all
        std::size_t connectionsPerProcess = 4;
        std::size_t touchpadsPerClient = 16;  // descriptors handed out at once
        // Refused connections kept for one "verify" (the desktop add-ons');
        // the oldest is closed for a new one.
        std::size_t guests = 8;
        // How long accepting rests after the system ran out of descriptors.
        std::chrono::milliseconds acceptPause{250};
    };

    struct Options {
        NodeLister nodes = listInputNodes;
        VirtualDeviceMaker makeDevice = makeUinputDevice;
        Limits limits;
    };

    InputServer(int listenSocket, PeerPolicy policy, Options options);
    InputServer(int listenSocket, PeerPolicy policy, NodeLister nodes = listInputNodes);
    ~InputServer();
    InputServer(const InputServer&) = delete;
    InputServer& operator=(const InputServer&) = delete;

    // One round: waits up to timeoutMs for work, does it, checks the
    // sessions. Returns false when the listening socket failed.
    bool runOnce(int timeoutMs);
    // Rounds until `stop` (a signal handler's flag) is set, the listening
    // socket fails, or no client has come for `idleExitMs` (negative: never).
    void run(const volatile bool& stop, int idleExitMs = -1);

    std::size_t clientCount() const { return clients_.size(); }
    std::size_t guestCount() const { return guests_.size(); }

private:
    struct Client;
    struct Guest {
        int socket = -1;
        std::unique_ptr<MessageReader> reader;
    };
    struct Device {
        int fd = -1;
        unsigned kinds = 0;
        bool grabbed = false;
        // Asked for, and taken once no key or button of the device is down:
        // grabbed in between, the desktop would never see it rise.
        bool grabWanted = false;
    };

    // InputServer.cpp: connections, sessions and the loop.
    void accept();
    void admit(int socket, const PeerCredentials& peer, int pidfd, const std::string& how);
    void refuse(int socket, const std::string& why);
    void serveGuest(std::size_t index);
    void serve(Client& client);
    void drop(int socket, const char* why);
    void checkSessions();
    void suspend(Client& client);
    void resume(Client& client);
    int pollTimeout(int timeoutMs) const;

    // InputServerRequests.cpp: what a client asks for.
    void handle(Client& client, const std::string& request);
    bool handleTouchpads(Client& client, const std::string& request);
    bool handleVirtualDevice(Client& client, const std::string& request);
    bool handleClasses(Client& client, const std::string& request);
    bool handleProofs(Client& client, const std::string& request);
    void revoke(Client& client);

    // InputServerDevices.cpp: the keyboards and pointers read here.
    void openWatchedDevices();
    void closeWatchedDevices();
    void readDevice(const std::string& path, Device& device);
    void setGrab(unsigned kinds, bool grab);
    void settleGrab(Device& device);
    void releaseGrabsNoOneHolds();
    void broadcast(const std::string& text, unsigned kinds);

    int listen_;
    PeerPolicy policy_;
    Options options_;
    // Tells of a change of the seat's user; null when the sessions are
    // looked at every round instead.
    std::unique_ptr<SeatWatch> seatWatch_;
    std::map<int, std::unique_ptr<Client>> clients_;
    std::deque<Guest> guests_;
    std::map<std::string, Device> watched_;  // keyboards and pointers, by node
    KeyboardSummary keyboards_;
    BusNameProofs proofs_;
    std::chrono::steady_clock::time_point acceptResumes_{};
    bool loggedAcceptPause_ = false;
};

}  // namespace glidra::inputd
