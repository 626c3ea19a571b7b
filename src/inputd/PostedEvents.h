#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glidra::inputd {

// One kernel event for the service to write on its own virtual device.
struct PostedEvent {
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;

    friend bool operator==(const PostedEvent&, const PostedEvent&) = default;
};

// The events of a "post" request after its verb: "type:code:value" words,
// one space apart, decimal numbers (the value alone may be negative). A
// client posts what its own virtual device declares and nothing else: keys
// and buttons going down (1), repeating (2) and up (0), relative motion and
// wheels within kMaxRelativeValue, and the report that ends a packet (0).
std::string formatPostedEvents(const std::vector<PostedEvent>& events);
// The events, or nothing when any byte of the line is not of that form (a
// NUL, another separator, a sign, an empty word) or a word names an event the
// device does not declare: a line is written whole or not at all.
std::optional<std::vector<PostedEvent>> parsePostedEvents(std::string_view words);

// How often a client may post. No gesture comes near it: one action per
// touchpad frame (some 100 to 250 a second) at a few packets each; a client
// above it is not the program's actions. Releases pass beyond it, so that no
// key is left down.
class PostRate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kPacketsPerSecond = 2000;
    // Taken at once after a quiet while.
    static constexpr int kBurst = 2000;

    // Whether a packet may be written now; counts it when it may.
    bool take(const std::vector<PostedEvent>& events, Clock::time_point now = Clock::now());

private:
    // Time's worth of posts in hand, in nanoseconds: each post costs a
    // second's share, and no more than the burst is kept.
    static constexpr std::int64_t kCost = 1'000'000'000 / kPacketsPerSecond;
    std::int64_t credit_ = kBurst * kCost;
    Clock::time_point refilled_{};
};

}  // namespace glidra::inputd
