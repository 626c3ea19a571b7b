/*
 * Issues and checks one-use random proofs that bind a challenge to a bus name for one client.
 * Proofs sit in one deque in issue order: issue prunes expired entries and caps each client,
 * confirm consumes a match whether or not it is still fresh, and forget drops all of a client's
 * entries.
 */
#include "inputd/BusNameProofs.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>

namespace glidra::inputd {

namespace {

// 128 random bits, as hexadecimal digits; empty when the kernel has none to
// give.
std::string randomProof() {
    unsigned char bytes[16];
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted, so it is called again for the
    // rest; any other failure or a zero return gives the empty string, which issue treats as
    // failure.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        got += std::size_t(n);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // High nibble first, two digits per byte: 16 bytes make a 32-character proof.
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

}  // namespace

bool BusNameProofs::isWord(const std::string& text) {
    if (text.empty() || text.size() > 255) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
               c == '_' || c == '-';
    });
}

std::optional<std::string> BusNameProofs::issue(int client, const std::string& challenge, const std::string& busName,
                                                Clock::time_point now) {
    if (!isWord(challenge) || !isWord(busName)) return std::nullopt;
    std::string proof = randomProof();
    if (proof.empty()) return std::nullopt;
    // Expired proofs go before counting, so stale ones take no place under the per-client cap.
    std::erase_if(proofs_, [now](const Proof& p) { return now - p.made > kLifetime; });
    const auto ofClient =
        std::count_if(proofs_.begin(), proofs_.end(), [client](const Proof& p) { return p.client == client; });
    // The deque is in issue order, so the first match is the client's oldest; with kPerClient 8,
    // its ninth live proof pushes out its first.
    if (std::size_t(ofClient) >= kPerClient) {
        proofs_.erase(
            std::find_if(proofs_.begin(), proofs_.end(), [client](const Proof& p) { return p.client == client; }));
    }
    proofs_.push_back({client, challenge, busName, proof, now});
    return proof;
}

bool BusNameProofs::confirm(const std::string& challenge, const std::string& busName, const std::string& proof,
                            Clock::time_point now) {
    const auto found = std::find_if(proofs_.begin(), proofs_.end(), [&](const Proof& p) {
        return p.proof == proof && p.challenge == challenge && p.busName == busName;
    });
    if (found == proofs_.end()) return false;
    const bool fresh = now - found->made <= kLifetime;
    // Erased even when stale, so a proof that was found once can never be tried again.
    proofs_.erase(found);
    return fresh;
}

void BusNameProofs::forget(int client) {
    std::erase_if(proofs_, [client](const Proof& p) { return p.client == client; });
}

}  // namespace glidra::inputd
