#include "child/WatchStart.h"

#include "support/PassedDescriptors.h"
#include "support/SupervisionChannel.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

bool WatchStart::Begin()
{
    if (channel < 0 || begun)
        return true;
    std::vector<sock_filter> program(BPF_MAXINSNS);
    ssize_t got = -1;
    do
        got = ::recv(channel, program.data(), program.size() * sizeof(sock_filter), 0);
    while (got < 0 && errno == EINTR);
    if (got <= 0 || got % static_cast<ssize_t>(sizeof(sock_filter)) != 0) {
        std::fprintf(stderr, "no filter program came from the supervisor\n");
        return false;
    }
    sock_fprog filter{static_cast<unsigned short>(static_cast<std::size_t>(got) / sizeof(sock_filter)), program.data()};
    // What an unprivileged process must promise before it may filter.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return Refuse("PR_SET_NO_NEW_PRIVS was refused", errno);
    const int listener =
        static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
    if (listener < 0)
        return Refuse("the system refused a seccomp filter with a listener", errno);

    // From here on this thread is filtered: only calls the supervisor never
    // watches (sendmsg, send) on the channel.
    const char sign = 1;
    if (PassedDescriptors::Send(channel, &sign, 1, {listener}) != 1) {
        std::fprintf(stderr, "the listener could not be handed over: %s\n", std::strerror(errno));
        // With no listener left, a watched call fails at once instead of
        // waiting for an answer.
        ::close(listener);
        return false;
    }
    // The listener stays open (close-on-exec) until the end: closing it
    // would be a call of its own, and one a set of a test's may watch.
    begun = true;
    return true;
}

void WatchStart::End()
{
    // send, which no set watches; before any call that follows, so the
    // supervisor finds it waiting when that call comes.
    if (begun)
        ::send(channel, SupervisionChannel::kEnded, std::strlen(SupervisionChannel::kEnded), MSG_NOSIGNAL);
}

bool WatchStart::Refuse(const char* what, int error)
{
    const std::string reason = std::string(what) + ": " + std::strerror(error);
    const std::string message = SupervisionChannel::kUnavailable + reason;
    ::send(channel, message.data(), message.size(), MSG_NOSIGNAL);
    std::fprintf(stderr, "%s\n", reason.c_str());
    return false;
}
