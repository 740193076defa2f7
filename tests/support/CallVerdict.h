#pragma once
// What becomes of a watched system call: it runs, it fails with an errno
// without running, or the child is killed (SIGKILL) before it runs.
#include <string>

struct CallVerdict {
    enum class Kind { Continue, Fail, Kill };

    Kind kind = Kind::Continue;
    int error = 0;  // Fail: the errno the call returns

    static CallVerdict Continue() { return {}; }
    static CallVerdict Fail(int error) { return {Kind::Fail, error}; }
    static CallVerdict Kill() { return {Kind::Kill, 0}; }

    // "continue", "fail EIO", "kill".
    std::string Describe() const;
};
