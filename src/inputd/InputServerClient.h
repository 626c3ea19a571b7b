#pragma once

// The service's record of one admitted connection, shared by the files that
// define InputServer's members.

#include "inputd/InputServer.h"
#include "inputd/PostedEvents.h"

#include <memory>
#include <string>
#include <vector>

namespace glidra::inputd {

// A touchpad descriptor handed to the client, and our own copy of the same
// open file: a grab can be taken back and the descriptor revoked whatever
// the client does with its copy.
struct HandedTouchpad {
    int fd = -1;
    std::string path;
};

struct InputServer::Client {
    int socket = -1;
    PeerCredentials peer;
    // The admitted process itself: it ends the connection when it exits,
    // whoever holds the socket then.
    int pidfd = -1;
    MessageReader reader;
    std::vector<HandedTouchpad> handed;
    std::unique_ptr<VirtualDevice> device;
    bool wantsDevice = false;
    bool loggedPostFailure = false;
    PostRate postRate;
    bool loggedRate = false;
    unsigned watching = 0;  // InputNode kinds whose summary the client asked for
    unsigned grabbing = 0;  // InputNode kinds the client holds grabbed
    // Its session is not the active one: it holds nothing and hears nothing
    // until it is again.
    bool suspended = false;

    Client(int s, PeerCredentials p, int process) : socket(s), peer(p), pidfd(process), reader(s, false) {}
};

// Closes the service's copy after taking the client's access away.
void takeBack(const HandedTouchpad& handed);

}  // namespace glidra::inputd
