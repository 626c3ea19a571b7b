#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace glidra::inputd {

// Lets a desktop add-on tell the admitted program from any other program of
// the user on the session bus. The add-on sends a challenge to the bus name
// it means to serve; the program, asked, has the service make a proof for
// that challenge and its own unique bus name; the add-on has the service
// confirm the proof for the name the answer came from. A proof serves once,
// for a short while, and only while the client it was made for is admitted:
// one read off the bus is worth nothing for another name, or later.
class BusNameProofs {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kLifetime{30};
    // Per client; the oldest goes first.
    static constexpr std::size_t kPerClient = 8;

    // A fresh proof for `client` (the connection's key), or nothing when the
    // challenge or the name is not a word of the allowed kind.
    std::optional<std::string> issue(int client, const std::string& challenge, const std::string& busName,
                                     Clock::time_point now = Clock::now());
    // Whether the proof was made for exactly this challenge and name, and is
    // still good; a confirmed proof is used up.
    bool confirm(const std::string& challenge, const std::string& busName, const std::string& proof,
                 Clock::time_point now = Clock::now());
    // The client went or was suspended: its proofs are void.
    void forget(int client);

    // Letters, digits and ".:_-", 1 to 255 characters: a bus name or a
    // challenge.
    static bool isWord(const std::string& text);

private:
    struct Proof {
        int client;
        std::string challenge;
        std::string busName;
        std::string proof;
        Clock::time_point made;
    };
    std::deque<Proof> proofs_;
};

}  // namespace glidra::inputd
