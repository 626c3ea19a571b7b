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

// The facts the decision needs, from the system in the service and from the
// test in the unit tests.
struct PeerFacts {
    std::function<SeatState()> seat;
    // Watches for a change of the active user, or says in `failure` why it
    // cannot; empty where there is nothing to watch and the sessions are
    // looked at often.
    std::function<std::unique_ptr<SeatWatch>(std::string& failure)> watchSeat;
};

// Who may be admitted: a process that connected with the group the
// installed program is set-group-ID to, a group of its own with no members
// and no access to anything. The kernel records the group of the process at
// connect(), so no other process can hand on or borrow it, and gives it only
// to a start it trusts of a file it is set on: not under a tracer, not under
// no_new_privs, not in a user namespace that does not map the group (the
// only place where an unprivileged process could mount another file at the
// program's path). So the group alone tells the installed program: what it
// runs and in which namespace need not be read, and the service holds no
// power to read them.
struct AdmittedClient {
    std::string executable;  // /usr/libexec/glidra/glidra-engine, for the log
    gid_t group = 0;
    std::string groupName;  // glidra-client, for the log
};

struct PeerVerdict {
    bool accepted = false;
    std::string reason;  // why, for the log line and the client's error
};

// Admits the installed engine, started set-group-ID, run by the user of the
// active local session.
class PeerPolicy {
public:
    PeerPolicy(PeerFacts facts, AdmittedClient client);

    PeerVerdict judge(const PeerCredentials& peer) const;
    // Whether a client admitted earlier may use its devices now.
    bool stillActive(uid_t uid) const;
    // A watch on the seat, or null (with the reason in `failure` where
    // there was one to make).
    std::unique_ptr<SeatWatch> watchSeat(std::string& failure) const;

    // The facts of this machine: logind.
    static PeerFacts systemFacts();

private:
    PeerFacts facts_;
    AdmittedClient client_;
};

}  // namespace glidra::inputd
