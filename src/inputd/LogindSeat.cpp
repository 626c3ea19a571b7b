#include "inputd/LogindSeat.h"

#include <systemd/sd-login.h>

#include <cerrno>
#include <cstring>

namespace glidra::inputd {

namespace {

class LoginMonitor final : public SeatWatch {
public:
    explicit LoginMonitor(sd_login_monitor* monitor) : monitor_(monitor) {}
    ~LoginMonitor() override { sd_login_monitor_unref(monitor_); }
    LoginMonitor(const LoginMonitor&) = delete;
    LoginMonitor& operator=(const LoginMonitor&) = delete;

    int descriptor() const override { return sd_login_monitor_get_fd(monitor_); }
    void flush() override { sd_login_monitor_flush(monitor_); }

private:
    sd_login_monitor* monitor_;
};

}  // namespace

SeatState LogindSeat::state() const {
    uid_t uid = 0;
    const int result = sd_seat_get_active(seat_.c_str(), nullptr, &uid);
    if (result >= 0) return {uid, {}};
    // No such seat (nobody ever sat down, or no logind) and a seat without an
    // active session (a greeter between users) both mean nobody has it.
    if (result == -ENXIO || result == -ENODATA) return {};
    return {std::nullopt, std::strerror(-result)};
}

std::unique_ptr<SeatWatch> LogindSeat::watch(std::string& failure) const {
    sd_login_monitor* monitor = nullptr;
    const int result = sd_login_monitor_new("seat", &monitor);
    if (result < 0) {
        failure = std::strerror(-result);
        return nullptr;
    }
    return std::make_unique<LoginMonitor>(monitor);
}

}  // namespace glidra::inputd
