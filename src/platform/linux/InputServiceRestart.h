#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace glidra::linux_platform {

// A process admitted by the input service cannot be admitted again once the
// service went (stopped for an upgrade, restarted): it gave up the group it
// connected with. So the program starts itself again from the file it was
// started from (the new version after an upgrade), which connects anew. A
// service that keeps going away soon after admitting it is given up after a
// few tries, each after a longer wait, so that the program never starts
// itself again and again.
class InputServiceRestart {
public:
    struct Plan {
        int attempt = 1;  // tries in a row, this one included
        std::chrono::milliseconds delay{0};
    };

    // A service that served this long before it went did not go because of
    // us: the count starts again.
    static constexpr std::chrono::seconds kSteadyService{60};
    static constexpr int kMaxAttempts = 5;

    // The next start, or nothing when the program should run on without the
    // service. `previousAttempts` counts the starts in a row before this
    // process.
    static std::optional<Plan> after(int previousAttempts, std::chrono::steady_clock::duration servedFor);
    // The count this process was started with (GLIDRA_INPUTD_RESTARTS).
    static int previousAttempts();
    // Whether a set-group-ID start the program made of itself should end at
    // once: it started again only to be admitted anew, and the service's
    // socket stayed away for as long as it waited (`connectError` ENOENT).
    // Removing the package stops and removes the socket before the
    // program's file goes, so a start that came between the two would
    // otherwise run on, unserved, after removal.
    static bool cameBackToNoService(int previousAttempts, bool setGroupIdStart, int connectError);
    // Waits, then replaces the process with `executable` and the same
    // arguments; returns only when that failed.
    static void execute(const Plan& plan, const std::string& executable, char** argv);
};

}  // namespace glidra::linux_platform
