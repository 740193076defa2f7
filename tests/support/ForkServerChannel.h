#pragma once
// How a test process and the test child's fork server meet (ChildForkServer.h).
// The server finds a socket (SOCK_SEQPACKET) at kFd when its first argument
// is kArgument. A request is one message: a ForkRequest's fields, each ended
// by a NUL byte, and three descriptors (SCM_RIGHTS): the test's current
// folder, where the child's standard output and error go, and the
// supervision channel (SupervisionChannel::kFd in the child). The answer is
// one message: "pid <n>" or "error <errno> <what failed>".
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace ForkServerChannel {

constexpr int kFd = 3;
constexpr const char* kArgument = "--fork-server";
constexpr int kDescriptors = 3;
// Room for a request: a test's environment is a few kilobytes.
constexpr std::size_t kLargestRequest = 128 * 1024;

}  // namespace ForkServerChannel

// What a fresh start of the child program takes from the test at that
// moment, beside its descriptors: a forked child takes it over instead.
struct ForkRequest {
    // The child's arguments after the program's name.
    std::vector<std::string> arguments;
    // Entered from the test's current folder; empty: stays there.
    std::string folder;
    // The child's whole environment.
    std::vector<std::string> environment;
    mode_t umask = 022;
    std::vector<rlimit> limits;
    // Signals the test ignores (kept ignored over an exec) and those its
    // calling thread blocks (a child inherits the mask).
    std::vector<int> ignored;
    std::vector<int> blocked;

    std::string Encode() const
    {
        std::string text;
        const auto field = [&text](const std::string& value) { text += value + '\0'; };
        const auto list = [&field](const std::vector<std::string>& values) {
            field(std::to_string(values.size()));
            for (const std::string& value : values)
                field(value);
        };
        list(arguments);
        field(folder);
        list(environment);
        field(std::to_string(umask));
        field(std::to_string(limits.size()));
        for (const rlimit& limit : limits) {
            field(std::to_string(limit.rlim_cur));
            field(std::to_string(limit.rlim_max));
        }
        for (const std::vector<int>* signals : {&ignored, &blocked}) {
            field(std::to_string(signals->size()));
            for (int signal : *signals)
                field(std::to_string(signal));
        }
        return text;
    }

    // False for a text that Encode() did not make.
    bool Decode(const std::string& text)
    {
        std::size_t at = 0;
        bool good = true;
        const auto field = [&]() {
            const std::size_t end = text.find('\0', at);
            if (end == std::string::npos) {
                good = false;
                return std::string();
            }
            std::string value = text.substr(at, end - at);
            at = end + 1;
            return value;
        };
        const auto number = [&]() -> unsigned long long {
            const std::string digits = field();
            char* end = nullptr;
            errno = 0;
            const unsigned long long value = std::strtoull(digits.c_str(), &end, 10);
            if (digits.empty() || *end != '\0' || errno != 0)
                good = false;
            return value;
        };
        // A count no message could hold is a garbled one.
        const auto count = [&]() -> std::size_t {
            const unsigned long long value = number();
            if (value > text.size())
                good = false;
            return good ? static_cast<std::size_t>(value) : 0;
        };
        const auto list = [&](std::vector<std::string>& values) {
            values.resize(count());
            for (std::string& value : values)
                value = field();
        };
        list(arguments);
        folder = field();
        list(environment);
        umask = static_cast<mode_t>(number());
        limits.resize(count());
        for (rlimit& limit : limits) {
            limit.rlim_cur = static_cast<rlim_t>(number());
            limit.rlim_max = static_cast<rlim_t>(number());
        }
        for (std::vector<int>* signals : {&ignored, &blocked}) {
            signals->resize(count());
            for (int& signal : *signals)
                signal = static_cast<int>(number());
        }
        return good && at == text.size();
    }
};
