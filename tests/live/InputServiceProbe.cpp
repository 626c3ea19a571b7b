// glidra_inputd_probe: a program of the desktop user's that tries to pass for
// Glidra's engine at the input service, the way the attacks the service must
// withstand go. Prints on standard error each answer it gets.
//
//   glidra_inputd_probe SOCKET [--credentials PID] [--hold-and-exec PROGRAM] REQUEST...
//   glidra_inputd_probe --trace PROGRAM
//   glidra_inputd_probe --attach PID
//   glidra_inputd_probe --channel COMMAND [ARGUMENT...]
//
// Connects to SOCKET and sends each REQUEST, printing the lines that come
// until the answer ("ok ..." or "error ...") or "(hung up)". With
// --credentials it sends the first request with SCM_CREDENTIALS naming PID
// (which a process that is root of its own user and PID namespaces may name).
// With --hold-and-exec it first forks: the child keeps the connection and
// sends the requests, the probe itself becomes PROGRAM (the real engine), so
// that the process that connected runs what the service admits.
//
// --trace starts PROGRAM under ptrace, as a debugger of the user's does, and
// lets it run; --attach tries to attach to a running process and says
// whether the kernel let it ("attached", or "cannot attach: <why>").
//
// --channel runs COMMAND with the end of a channel as descriptor 3, as
// Glidra's windows start the engine (which runs only so), and holds the other
// end until COMMAND ends: any program of the user's can start the installed
// engine that way. Descriptor 3 passes on to what COMMAND starts (the probe
// again, setpriv), so that the engine an attack starts in the end runs.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int connectTo(const char* path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "cannot connect: %s\n", std::strerror(errno));
        std::exit(1);
    }
    return fd;
}

bool send(int fd, const std::string& line, pid_t credentials) {
    const std::string text = line + '\n';
    iovec io{const_cast<char*>(text.data()), text.size()};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    if (credentials > 0) {
        const ucred forged{credentials, ::getuid(), ::getgid()};
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_CREDENTIALS;
        header->cmsg_len = CMSG_LEN(sizeof forged);
        std::memcpy(CMSG_DATA(header), &forged, sizeof forged);
    }
    return ::sendmsg(fd, &message, MSG_NOSIGNAL) == ssize_t(text.size());
}

// Prints what comes until an answer, a hang-up or three quiet seconds.
void printAnswer(int fd, std::string& pending) {
    for (;;) {
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::fprintf(stderr, "%s\n", line.c_str());
            if (line.rfind("ok", 0) == 0 || line.rfind("error", 0) == 0) return;
            continue;
        }
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 3000) <= 0) {
            std::fprintf(stderr, "(no answer)\n");
            return;
        }
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            std::fprintf(stderr, "(hung up)\n");
            return;
        }
        pending.append(buffer, std::size_t(n));
    }
}

// Runs `program` traced until it ends, passing its signals on. The program
// goes with the tracer: stopped by the test, it would leave a glidra running.
int trace(const char* program) {
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool bound = false;
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, 0) != child) return 1;
        if (WIFEXITED(status) || WIFSIGNALED(status)) return 0;
        if (!bound) bound = ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_EXITKILL) == 0;
        const int signal = WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP ? WSTOPSIG(status) : 0;
        ::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(long(signal)));
    }
}

// Runs `command` with one end of a SOCK_SEQPACKET pair as descriptor 3 and
// holds the other until it ends; its exit status.
int runWithChannel(char** command) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        std::fprintf(stderr, "no channel: %s\n", std::strerror(errno));
        return 1;
    }
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        // dup2 leaves the copy open across exec; the end already there,
        // it is only made to stay open.
        if (ends[1] == 3) {
            ::fcntl(3, F_SETFD, 0);
        } else if (::dup2(ends[1], 3) != 3) {
            ::_exit(127);
        }
        ::execvp(command[0], command);
        std::fprintf(stderr, "cannot start %s: %s\n", command[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int attach(pid_t pid) {
    if (::ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "cannot attach: %s\n", std::strerror(errno));
        return 0;
    }
    std::fprintf(stderr, "attached\n");
    ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--trace") == 0) return trace(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--attach") == 0) return attach(pid_t(std::atoi(argv[2])));
    if (argc >= 3 && std::strcmp(argv[1], "--channel") == 0) return runWithChannel(argv + 2);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOCKET [--credentials PID] [--hold-and-exec PROGRAM] REQUEST...\n", argv[0]);
        return 2;
    }
    pid_t credentials = 0;
    const char* program = nullptr;
    std::vector<std::string> requests;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--credentials" && i + 1 < argc) {
            credentials = pid_t(std::atoi(argv[++i]));
        } else if (argument == "--hold-and-exec" && i + 1 < argc) {
            program = argv[++i];
        } else {
            requests.push_back(argument);
        }
    }
    const int fd = connectTo(argv[1]);
    if (credentials > 0) {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    }
    if (program) {
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child > 0) {
            // The process that connected becomes the real engine; its
            // connection stays with the child.
            ::close(fd);
            ::execl(program, program, static_cast<char*>(nullptr));
            std::fprintf(stderr, "cannot start %s: %s\n", program, std::strerror(errno));
            return 1;
        }
        // Give the program the time to be the one the service looks at.
        ::sleep(2);
    }
    std::string pending;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (!send(fd, requests[i], i == 0 ? credentials : 0)) {
            std::fprintf(stderr, "(hung up)\n");
            break;
        }
        printAnswer(fd, pending);
    }
    std::fprintf(stderr, "(done)\n");
    return 0;
}
