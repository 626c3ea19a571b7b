/*
 * Carries the count of restarts in a row across execv in an environment variable. previousAttempts
 * reads it, after picks the next attempt and its delay, and execute writes the count and replaces
 * the process. cameBackToNoService lets such a restarted set-group-ID start end when the socket
 * never came back.
 */
#include "platform/linux/InputServiceRestart.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace glidra::linux_platform {

namespace {

constexpr const char* kVariable = "GLIDRA_INPUTD_RESTARTS";

}  // namespace

int InputServiceRestart::previousAttempts() {
    const char* value = std::getenv(kVariable);
    if (!value) return 0;
    const std::string_view text(value);
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Anything other than a whole non-negative decimal counts as 0, including "3x", "-1", an empty
    // value and an overflowing one; larger counts are capped at kMaxAttempts.
    if (error != std::errc() || end != text.data() + text.size() || count < 0) return 0;
    return std::min(count, kMaxAttempts);
}

bool InputServiceRestart::cameBackToNoService(int previousAttempts, bool setGroupIdStart, int connectError) {
    return previousAttempts > 0 && setGroupIdStart && connectError == ENOENT;
}

std::optional<InputServiceRestart::Plan> InputServiceRestart::after(int previousAttempts,
                                                                    std::chrono::steady_clock::duration servedFor) {
    // Served 90 s gives attempt 1 after 500 ms. Served 10 s after 2 previous tries gives attempt 3
    // after 2 s. A sixth attempt gives nothing, so the longest wait is 8 s.
    const int attempt = servedFor >= kSteadyService ? 1 : previousAttempts + 1;
    if (attempt > kMaxAttempts) return std::nullopt;
    // Half a second gives systemd the time to take the socket back; then
    // twice as long each time.
    return Plan{attempt, std::chrono::milliseconds(500) * (1 << (attempt - 1))};
}

void InputServiceRestart::execute(const Plan& plan, const std::string& executable, char** argv) {
    std::this_thread::sleep_for(plan.delay);
    char count[16];
    // One byte is held back for the terminator.
    const auto end = std::to_chars(count, count + sizeof count - 1, plan.attempt).ptr;
    *end = '\0';
    ::setenv(kVariable, count, 1);
    ::execv(executable.c_str(), argv);
    std::fprintf(stderr, "Glidra cannot start %s again: %s\n", executable.c_str(), std::strerror(errno));
}

}  // namespace glidra::linux_platform
