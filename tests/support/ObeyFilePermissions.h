#pragma once
// While it lives, the calling thread obeys file permissions even when the
// tests run as root: it lowers the two capabilities that let root read and
// write past them (capabilities belong to a thread on Linux, so other threads
// keep theirs). A read-only folder or a file without read permission then
// fails for the test as it does for a user.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class ObeyFilePermissions {
public:
    ObeyFilePermissions()
    {
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~ObeyFilePermissions()
    {
        if (lowered)
            ::syscall(SYS_capset, &header, saved);
    }
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    bool lowered = false;
};
