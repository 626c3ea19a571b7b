// glidra-inputd: hands Glidra its touchpads and virtual device, and tells it
// only a summary of the keyboards and pointers, so that the user's other
// programs need no access to any input node.
//
// Started by systemd on the first connection to its socket (the socket comes
// as descriptor 3). Outside systemd: --socket PATH binds one. The tests'
// build alone also takes --client PATH, --client-group GID and --seat-file
// PATH; the installed service admits only the installed engine, started
// set-group-ID to its group, run by the user logind says has seat0.

#include "inputd/InputServer.h"
#include "inputd/PeerPolicy.h"

#ifdef GLIDRA_INPUTD_TEST_OPTIONS
#include "SeatFileForTests.h"
#endif

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

volatile bool stopRequested = false;

void requestStop(int) { stopRequested = true; }

// The socket systemd passes (sd_listen_fds's rule: LISTEN_PID is us,
// LISTEN_FDS counts from descriptor 3).
int inheritedSocket() {
    const char* pid = std::getenv("LISTEN_PID");
    const char* count = std::getenv("LISTEN_FDS");
    if (!pid || !count || std::atol(pid) != long(::getpid()) || std::atoi(count) != 1) return -1;
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    return 3;
}

int boundSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ::unlink(path.c_str());
    // Open to everyone from the moment it exists, as systemd's socket is.
    const mode_t mask = ::umask(0);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The group the installed engine is set-group-ID to, from the system's
// group database.
std::optional<glidra::inputd::AdmittedClient> installedClient(std::string executable) {
    const group* entry = ::getgrnam(GLIDRA_CLIENT_GROUP);
    if (!entry) return std::nullopt;
    return glidra::inputd::AdmittedClient{std::move(executable), entry->gr_gid, GLIDRA_CLIENT_GROUP};
}

}  // namespace

int main(int argc, char** argv) {
    std::string socketPath;
    std::string client = GLIDRA_CLIENT;
    std::optional<gid_t> clientGroup;
    glidra::inputd::PeerFacts facts = glidra::inputd::PeerPolicy::systemFacts();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--socket") {
            socketPath = argv[i + 1];
#ifdef GLIDRA_INPUTD_TEST_OPTIONS
        } else if (option == "--client") {
            client = argv[i + 1];
        } else if (option == "--client-group") {
            const std::string value = argv[i + 1];
            unsigned long gid = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), gid);
            if (error != std::errc() || end != value.data() + value.size()) {
                std::fprintf(stderr, "glidra-inputd: --client-group takes a number\n");
                return 2;
            }
            clientGroup = gid_t(gid);
        } else if (option == "--seat-file") {
            useSeatFile(facts, argv[i + 1]);
#endif
        } else {
            std::fprintf(stderr, "glidra-inputd: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if ((argc - 1) % 2 != 0) {
        std::fprintf(stderr, "usage: glidra-inputd [--socket PATH]\n");
        return 2;
    }
    std::optional<glidra::inputd::AdmittedClient> admitted =
        clientGroup ? glidra::inputd::AdmittedClient{client, *clientGroup, "the test's group"}
                    : installedClient(client);
    if (!admitted) {
        std::fprintf(stderr, "glidra-inputd: the group %s does not exist: reinstall the package\n",
                     GLIDRA_CLIENT_GROUP);
        return 1;
    }
    const int listen = socketPath.empty() ? inheritedSocket() : boundSocket(socketPath);
    if (listen < 0) {
        std::fprintf(stderr, "glidra-inputd: no socket: start it through glidra-inputd.socket or give --socket\n");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = requestStop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    glidra::inputd::InputServer server(listen, glidra::inputd::PeerPolicy(std::move(facts), std::move(*admitted)));
    // Started by its socket, it need not wait for clients that may never come.
    server.run(stopRequested, socketPath.empty() ? 60'000 : -1);
    return 0;
}
