/*
 * Decides whether a connecting process may be a client, from its SO_PEERCRED credentials and facts
 * it gets through the PeerFacts functions. judge runs its checks in order and refuses at the first
 * that fails, giving the reason. The process must have a visible PID, share the service's user
 * namespace, carry the admitted group ID, and run the same file as the installed executable. Its
 * user must also be the one with the active session on seat0. stillActive repeats only the seat
 * check. systemFacts binds the facts to /proc and logind, sharing one LogindSeat between the seat
 * query and the watch.
 */
#include "inputd/PeerPolicy.h"

#include "inputd/LogindSeat.h"

#include <sys/stat.h>

namespace glidra::inputd {

namespace {

std::string processName(pid_t pid) { return "process " + std::to_string(pid); }

// Files are compared by device and inode; stat follows links, so "/proc/<pid>/exe" and "ns/user"
// give the identity of their targets.
std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

PeerPolicy::PeerPolicy(PeerFacts facts, AdmittedClient client) : facts_(std::move(facts)), client_(std::move(client)) {}

PeerVerdict PeerPolicy::judge(const PeerCredentials& peer) const {
    // A process of a PID namespace the service cannot see has no number here.
    if (peer.pid <= 0) return {false, "the connecting process is in a PID namespace the service cannot see"};
    const std::string process = processName(peer.pid);
    // Where an unprivileged process gets a mount namespace of its own, and
    // with it any file under any name: only inside a user namespace.
    const std::optional<FileIdentity> system = facts_.systemUserNamespace();
    const std::optional<FileIdentity> own = facts_.userNamespaceOf(peer.pid);
    // If either namespace cannot be read, the process is refused rather than assumed to be in the
    // system's.
    if (!system || !own) return {false, "the user namespace of " + process + " cannot be read"};
    if (*own != *system) return {false, process + " runs in a user namespace of its own, not the system's"};
    if (peer.gid != client_.group) {
        return {false, process + " connected with group " + std::to_string(peer.gid) + ", not " + client_.groupName +
                           " (" + std::to_string(client_.group) + "): it is no set-group-ID start of " +
                           client_.executable + " (a traced start, one under no_new_privs and a copy are not)"};
    }
    const std::optional<FileIdentity> running = facts_.executableOf(peer.pid);
    if (!running) return {false, "the executable of " + process + " cannot be read"};
    const std::optional<FileIdentity> installed = facts_.fileAt(client_.executable);
    if (!installed) return {false, client_.executable + " cannot be read"};
    // A file replaced at the installed path has a new inode, so a process still running the old
    // file is refused.
    if (*running != *installed) {
        return {false, process + " runs another file than " + client_.executable +
                           " (an older version replaced since it started, or another program)"};
    }
    const SeatState seat = facts_.seat();
    // A logind failure refuses the client instead of being read as "nobody".
    if (!seat.failure.empty()) return {false, "logind cannot say who has seat0: " + seat.failure};
    if (!seat.activeUser) return {false, "no session is active on seat0"};
    if (*seat.activeUser != peer.uid) {
        return {false, "user " + std::to_string(peer.uid) + " is not the user of the active session on seat0"};
    }
    return {true, process + " of user " + std::to_string(peer.uid) + " runs " + client_.executable + " as " +
                      client_.groupName};
}

bool PeerPolicy::stillActive(uid_t uid) const {
    const SeatState seat = facts_.seat();
    // False on a logind failure, with no active session, or when another user is active.
    return seat.failure.empty() && seat.activeUser && *seat.activeUser == uid;
}

std::unique_ptr<SeatWatch> PeerPolicy::watchSeat(std::string& failure) const {
    // An empty watchSeat function gives null and leaves `failure` untouched.
    return facts_.watchSeat ? facts_.watchSeat(failure) : nullptr;
}

PeerFacts PeerPolicy::systemFacts() {
    PeerFacts facts;
    // Shared so both lambdas use one LogindSeat, which lives as long as any copy of the facts.
    const auto seat = std::make_shared<LogindSeat>("seat0");
    facts.seat = [seat] { return seat->state(); };
    facts.watchSeat = [seat](std::string& failure) { return seat->watch(failure); };
    // For PID 1234 and "exe", stats "/proc/1234/exe".
    const auto ofProcess = [](pid_t pid, const char* entry) {
        return identityOf("/proc/" + std::to_string(pid) + "/" + entry);
    };
    facts.userNamespaceOf = [ofProcess](pid_t pid) { return ofProcess(pid, "ns/user"); };
    // The service's own: its unit gives it no user namespace of its own, so
    // this is the system's (PID 1's, which the service may not be allowed
    // to look at).
    facts.systemUserNamespace = [] { return identityOf("/proc/self/ns/user"); };
    facts.executableOf = [ofProcess](pid_t pid) { return ofProcess(pid, "exe"); };
    facts.fileAt = identityOf;
    return facts;
}

}  // namespace glidra::inputd
