#pragma once

#include <gtest/gtest.h>

#include <functional>

namespace glidra::test {

// Runs `body` in a child process of its own: for a test that changes what
// the whole process shares (a resource limit, the umask, a signal's
// handling), which the test process's other threads and libraries would
// meet too. The child's failures are printed as they happen; the result
// says whether there were any, or how the child ended otherwise. A child
// still running after `seconds` is killed.
::testing::AssertionResult inChildProcess(const std::function<void()>& body, unsigned seconds = 120);

}  // namespace glidra::test
