#include "inputd/PeerPolicy.h"

#include "inputd/LogindSeat.h"

namespace glidra::inputd {

PeerPolicy::PeerPolicy(PeerFacts facts, AdmittedClient client) : facts_(std::move(facts)), client_(std::move(client)) {}

PeerVerdict PeerPolicy::judge(const PeerCredentials& peer) const {
    // A process of a PID namespace the service cannot see has no number here.
    if (peer.pid <= 0) return {false, "the connecting process is in a PID namespace the service cannot see"};
    const std::string process = "process " + std::to_string(peer.pid);
    if (peer.gid != client_.group) {
        return {false, process + " connected with group " + std::to_string(peer.gid) + ", not " + client_.groupName +
                           " (" + std::to_string(client_.group) + "): it is no set-group-ID start of " +
                           client_.executable + " (a traced start, one under no_new_privs or in a user namespace, " +
                           "and a copy are not)"};
    }
    const SeatState seat = facts_.seat();
    if (!seat.failure.empty()) return {false, "logind cannot say who has seat0: " + seat.failure};
    if (!seat.activeUser) return {false, "no session is active on seat0"};
    if (*seat.activeUser != peer.uid) {
        return {false, "user " + std::to_string(peer.uid) + " is not the user of the active session on seat0"};
    }
    return {true, process + " of user " + std::to_string(peer.uid) + " started " + client_.executable + " as " +
                      client_.groupName};
}

bool PeerPolicy::stillActive(uid_t uid) const {
    const SeatState seat = facts_.seat();
    return seat.failure.empty() && seat.activeUser && *seat.activeUser == uid;
}

std::unique_ptr<SeatWatch> PeerPolicy::watchSeat(std::string& failure) const {
    return facts_.watchSeat ? facts_.watchSeat(failure) : nullptr;
}

PeerFacts PeerPolicy::systemFacts() {
    PeerFacts facts;
    const auto seat = std::make_shared<LogindSeat>("seat0");
    facts.seat = [seat] { return seat->state(); };
    facts.watchSeat = [seat](std::string& failure) { return seat->watch(failure); };
    return facts;
}

}  // namespace glidra::inputd
