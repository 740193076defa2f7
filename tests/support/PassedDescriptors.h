#pragma once
// Descriptors handed from one process to another over a Unix socket
// (SCM_RIGHTS), with one message of data: the supervisor's listener, the
// fork server's requests. Either process; any thread.
#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace PassedDescriptors {

// At most this many in one message.
constexpr std::size_t kMost = 4;

// Sends size bytes of data with fds as one message. Returns what sendmsg
// returns (errno set on -1; EINTR is tried again). Never raises SIGPIPE.
inline ssize_t Send(int socket, const void* data, std::size_t size, const std::vector<int>& fds)
{
    iovec part = {const_cast<void*>(data), size};
    alignas(cmsghdr) char rights[CMSG_SPACE(sizeof(int) * kMost)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (!fds.empty()) {
        message.msg_control = rights;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    }
    ssize_t sent = -1;
    do
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent;
}

// Receives one message into data (at most size bytes) and the descriptors
// that came with it (close-on-exec) into fds. Returns what recvmsg returns
// (EINTR is tried again); truncated: the data or the descriptors did not
// all fit (those that came are in fds all the same, for the caller to close).
inline ssize_t Receive(int socket, void* data, std::size_t size, std::vector<int>& fds, bool& truncated)
{
    iovec part = {data, size};
    alignas(cmsghdr) char rights[CMSG_SPACE(sizeof(int) * kMost)];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = rights;
    message.msg_controllen = sizeof rights;
    ssize_t got = -1;
    do
        got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    fds.clear();
    truncated = got >= 0 && (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0;
    if (got < 0)
        return got;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            fds.push_back(fd);
        }
    }
    return got;
}

}  // namespace PassedDescriptors
