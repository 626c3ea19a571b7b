#include "inputd/PeerPolicy.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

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
    if (!seat.failure.empty()) return {false, "logind's seat file cannot be read: " + seat.failure};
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

std::optional<uid_t> PeerPolicy::activeUserInSeatFile(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    const std::string key = "ACTIVE_UID=";
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) != 0) continue;
        const char* begin = line.data() + key.size();
        const char* end = line.data() + line.size();
        unsigned long value = 0;
        const auto [rest, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || rest != end || begin == end) return std::nullopt;
        return uid_t(value);
    }
    return std::nullopt;
}

PeerFacts PeerPolicy::systemFacts(std::string seatFile) {
    PeerFacts facts;
    facts.seatFile = seatFile;
    facts.seat = [seatFile]() -> SeatState {
        const int fd = ::open(seatFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // No file: logind knows no session on the seat.
            if (errno == ENOENT) return {};
            return {std::nullopt, seatFile + ": " + std::strerror(errno)};
        }
        std::string text;
        char buffer[1024];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0) text.append(buffer, std::size_t(n));
        }
        const int error = errno;
        ::close(fd);
        if (n < 0) return {std::nullopt, seatFile + ": " + std::strerror(error)};
        return {activeUserInSeatFile(text), {}};
    };
    return facts;
}

}  // namespace glidra::inputd
