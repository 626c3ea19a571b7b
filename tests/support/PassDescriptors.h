#pragma once

#include <sys/socket.h>
#include <sys/uio.h>

#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace glidra::test {

// Sends `bytes` with `fds` attached in one message, as a peer passes
// descriptors (the GNOME extension sends one NUL byte with its pidfd): the
// count of bytes sent, or -1.
inline ssize_t sendWithDescriptors(int socket, std::string_view bytes, std::span<const int> fds) {
    iovec part{const_cast<char*>(bytes.data()), bytes.size()};
    std::vector<char> control(CMSG_SPACE(sizeof(int) * fds.size()));
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
    std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    return ::sendmsg(socket, &message, MSG_NOSIGNAL);
}

}  // namespace glidra::test
