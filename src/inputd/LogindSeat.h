#pragma once

#include "inputd/PeerPolicy.h"

#include <memory>
#include <string>

namespace glidra::inputd {

// Who has a seat, as logind says through sd-login: the user of its active
// session, and a watch that wakes when that may have changed.
class LogindSeat {
public:
    explicit LogindSeat(std::string seat) : seat_(std::move(seat)) {}

    SeatState state() const;
    // Null, with the reason in `failure`, where logind's data cannot be
    // watched.
    std::unique_ptr<SeatWatch> watch(std::string& failure) const;

private:
    std::string seat_;
};

}  // namespace glidra::inputd
