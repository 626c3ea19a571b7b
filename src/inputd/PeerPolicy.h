#pragma once

#include <sys/types.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glidra::inputd {

// What the kernel recorded of the process at the other end of a connection
// when it connected (SO_PEERCRED): a set-group-ID start shows in `gid`.
struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// A file as the kernel knows it, whatever path leads to it: a namespace, an
// executable. Names are never compared: a mount namespace can put any file
// under any name.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// logind's word on seat0: the user of its active session, or why it cannot
// be asked.
struct SeatState {
    std::optional<uid_t> activeUser;
    std::string failure;  // empty when logind answered
};

// A descriptor that turns readable when the seat's active user may have
// changed.
class SeatWatch {
public:
    virtual ~SeatWatch() = default;
    virtual int descriptor() const = 0;
    // Takes in what made the descriptor readable, so that it waits again.
    virtual void flush() = 0;
};

// The facts the decision needs, each from the system in the service and from
// the test in the unit tests.
struct PeerFacts {
    std::function<SeatState()> seat;
    // The user namespace a process runs in, and the system's own (the
    // service's, which runs in no other).
    std::function<std::optional<FileIdentity>(pid_t)> userNamespaceOf;
    std::function<std::optional<FileIdentity>()> systemUserNamespace;
    // The executable a process runs, and the file at a path now.
    std::function<std::optional<FileIdentity>(pid_t)> executableOf;
    std::function<std::optional<FileIdentity>(const std::string&)> fileAt;
    // Watches for a change of the active user, or says in `failure` why it
    // cannot; empty where there is nothing to watch and the sessions are
    // looked at often.
    std::function<std::unique_ptr<SeatWatch>(std::string& failure)> watchSeat;
};

// Who may be admitted: the installed program, started set-group-ID to its
// own group, which has no members and no access to anything. The kernel
// leaves the group off for a start it does not trust (traced, under
// no_new_privs, in a user namespace that does not map the group), and
// records the group of the process at connect(), so no other process can
// hand on or borrow it.
struct AdmittedClient {
    std::string executable;  // /usr/bin/glidra
    gid_t group = 0;
    std::string groupName;  // glidra-client, for the log
};

struct PeerVerdict {
    bool accepted = false;
    std::string reason;  // why, for the log line and the client's error
};

// Admits the installed glidra, started set-group-ID in the system's own
// namespaces, run by the user of the active local session.
class PeerPolicy {
public:
    PeerPolicy(PeerFacts facts, AdmittedClient client);

    PeerVerdict judge(const PeerCredentials& peer) const;
    // Whether a client admitted earlier may use its devices now.
    bool stillActive(uid_t uid) const;
    // A watch on the seat, or null (with the reason in `failure` where
    // there was one to make).
    std::unique_ptr<SeatWatch> watchSeat(std::string& failure) const;

    // The facts of this machine: logind, /proc.
    static PeerFacts systemFacts();

private:
    PeerFacts facts_;
    AdmittedClient client_;
};

}  // namespace glidra::inputd
