#pragma once

#include <string>

namespace glidra::test {

// Stands between the input service and the kernel's ioctl() (the inputd
// tests are linked with --wrap for it) and notes, by the file a descriptor
// is open on, each grab taken, each let go and each descriptor revoked.
// Every call goes on unchanged: umockdev, which answers it under the preload
// library, takes any grab and holds none, so the log is where a test sees
// whether a device is held. It refuses a revocation, which the kernel
// takes: one asked for is noted all the same. While no log lives nothing is
// noted.
class EvdevGrabLog {
public:
    EvdevGrabLog();
    ~EvdevGrabLog();

    EvdevGrabLog(const EvdevGrabLog&) = delete;
    EvdevGrabLog& operator=(const EvdevGrabLog&) = delete;

    // `file` as /proc/self/fd names it: the real path of the node opened.
    // Whether a descriptor of it holds a grab now.
    bool grabbed(const std::string& file) const;
    // How many grabs were taken of it so far, and how many descriptors of
    // it revoked.
    int grabsTaken(const std::string& file) const;
    int revocations(const std::string& file) const;
};

}  // namespace glidra::test
