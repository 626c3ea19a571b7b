#pragma once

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
// one space apart. A client posts what its own virtual device declares and
// nothing else: keys and buttons going down, repeating and up, relative
// motion and wheels, and the report that ends a packet.
std::string formatPostedEvents(const std::vector<PostedEvent>& events);
// The events, or nothing when a word is malformed or names an event the
// device does not declare.
std::optional<std::vector<PostedEvent>> parsePostedEvents(std::string_view words);

}  // namespace glidra::inputd
