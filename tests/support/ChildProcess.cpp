/*
 * Forks a child process to run a test body apart from the test process, then turns how the child
 * ended into a gtest assertion result: success only on exit status zero, otherwise a failure
 * naming the signal (and the alarm timeout) or the exit status.
 */
#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace glidra::test {

::testing::AssertionResult inChildProcess(const std::function<void()>& body, unsigned seconds) {
    // Flushing every stream first keeps output buffered before the fork from being written twice,
    // once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        ::alarm(seconds);
        body();
        std::fflush(nullptr);
        // No exit handlers: they belong to the parent's objects.
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    if (WIFSIGNALED(status)) {
        return ::testing::AssertionFailure() << "the child process ended on signal " << WTERMSIG(status)
                                             << (WTERMSIG(status) == SIGALRM ? " (it ran out of time)" : "");
    }
    return ::testing::AssertionFailure() << "the child process failed (exit status " << WEXITSTATUS(status)
                                         << "): see its failures above";
}

}  // namespace glidra::test
