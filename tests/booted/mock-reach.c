/* Carries umockdev's mocked devices to the set-group-ID engine of a booted
 * test root. Listed in that root's /etc/ld.so.preload before umockdev's own
 * preload library (whose recvmsg would otherwise come first), never
 * installed anywhere else.
 *
 * Two things keep the mock from the installed engine, and this library
 * mends them, only in a process whose UMOCKDEV_DIR names a testbed (the
 * test's glidra and the engine it starts):
 * - the engine clears its environment at start (clearenv), and umockdev
 *   reads UMOCKDEV_DIR at every call: it is put back after the clearing;
 * - a touchpad's descriptor comes from the input service over a socket, and
 *   umockdev answers the evdev queries only on descriptors it opened itself:
 *   a received descriptor of a mocked node is swapped for one opened here,
 *   through umockdev, on the same node. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int clearenv(void) {
    static int (*next)(void);
    if (!next) next = (int (*)(void))dlsym(RTLD_NEXT, "clearenv");
    const char* testbed = getenv("UMOCKDEV_DIR");
    char* kept = testbed ? strdup(testbed) : NULL;
    const int result = next();
    if (kept) {
        setenv("UMOCKDEV_DIR", kept, 1);
        free(kept);
    }
    return result;
}

/* The node of the testbed (/dev/input/eventN) whose pseudo-terminal `fd`
 * holds, into `node`; false when it holds none of them. */
static int mockedNode(int fd, char* node, size_t size) {
    const char* testbed = getenv("UMOCKDEV_DIR");
    if (!testbed) return 0;
    char link[64], held[PATH_MAX], folder[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, held, sizeof held - 1);
    if (length <= 0) return 0;
    held[length] = '\0';
    snprintf(folder, sizeof folder, "%s/dev/input", testbed);
    DIR* nodes = opendir(folder);
    if (!nodes) return 0;
    int found = 0;
    for (struct dirent* entry; !found && (entry = readdir(nodes));) {
        char path[PATH_MAX + 256], target[PATH_MAX];
        snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        const ssize_t got = readlink(path, target, sizeof target - 1);
        if (got <= 0) continue;
        target[got] = '\0';
        if (strcmp(target, held) != 0) continue;
        snprintf(node, size, "/dev/input/%s", entry->d_name);
        found = 1;
    }
    closedir(nodes);
    return found;
}

ssize_t recvmsg(int socket, struct msghdr* message, int flags) {
    static ssize_t (*next)(int, struct msghdr*, int);
    if (!next) next = (ssize_t(*)(int, struct msghdr*, int))dlsym(RTLD_NEXT, "recvmsg");
    const ssize_t result = next(socket, message, flags);
    if (result < 0 || !getenv("UMOCKDEV_DIR")) return result;
    for (struct cmsghdr* header = CMSG_FIRSTHDR(message); header; header = CMSG_NXTHDR(message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        int* fds = (int*)CMSG_DATA(header);
        const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            char node[PATH_MAX];
            if (!mockedNode(fds[i], node, sizeof node)) continue;
            const int mode = fcntl(fds[i], F_GETFL);
            const int own = open(node, (mode & (O_ACCMODE | O_NONBLOCK)) | O_CLOEXEC);
            if (own < 0) continue;
            close(fds[i]);
            fds[i] = own;
        }
    }
    return result;
}
