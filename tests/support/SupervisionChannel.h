#pragma once
// How the call supervisor and the child program it starts meet. The child
// finds a socket at kFd when its first argument is kArgument; once its
// operation's set-up is done it reads the filter program (the raw
// sock_filter instructions, one message), installs it with a listener, and
// sends the listener back (SCM_RIGHTS, one byte of data), or a message that
// begins with kUnavailable and says why the system refused the filter.
// When its operation returns, the child sends kEnded before it goes on to
// its exit: the calls after that (a sanitizer's at its exit) run unseen.
namespace SupervisionChannel {

constexpr int kFd = 3;
constexpr const char* kArgument = "--supervised";
constexpr const char* kUnavailable = "unavailable: ";
constexpr const char* kEnded = "ended";
// Exit statuses of the child's own, apart from its operation's.
constexpr int kUsage = 2;
constexpr int kWatchRefused = 3;

}  // namespace SupervisionChannel
