#pragma once
// While it lives, the calling thread acts as an ordinary user: the user, group
// and supplementary groups given, and none of root's capabilities, so that a
// file's owner, mode and ACL decide for the test as they do for a user of the
// program. CI runs as root; only root can take another user's part, so a
// test that needs it asks Available() first and is skipped elsewhere.
// Credentials belong to a thread on Linux: the raw system calls change the
// calling thread's alone (the C library's wrappers would change every
// thread's), and the saved user ID stays root's, so the destructor takes
// root's part back. Threads started meanwhile act as that user too.
#include <grp.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

class ActAsUser {
public:
    // Numbers no account needs to have: the test's user, another user, and a
    // group the test's user belongs to beside its own.
    static constexpr uid_t kUser = 4711;
    static constexpr uid_t kOtherUser = 4712;
    static constexpr gid_t kUserGroup = 4711;
    static constexpr gid_t kOtherGroup = 4712;
    static constexpr gid_t kSharedGroup = 4713;

    static bool Available() { return ::geteuid() == 0; }

    ActAsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups = {}) {
        if (!Available())
            return;
        savedGroups.resize(static_cast<size_t>(::getgroups(0, nullptr)));
        if (::getgroups(static_cast<int>(savedGroups.size()), savedGroups.data()) < 0)
            return;
        if (::syscall(SYS_setgroups, groups.size(), groups.data()) != 0)
            return;
        if (::syscall(SYS_setresgid, gid, gid, 0) != 0 || ::syscall(SYS_setresuid, uid, uid, 0) != 0) {
            Restore();
            return;
        }
        active = true;
    }
    ~ActAsUser() {
        if (active)
            Restore();
    }
    ActAsUser(const ActAsUser&) = delete;
    ActAsUser& operator=(const ActAsUser&) = delete;

    // False where root's part could not be left (not root): the test is
    // then not the one it claims to be.
    bool Active() const { return active; }

private:
    void Restore() {
        // Root's effective user first: the groups take CAP_SETGID.
        static_cast<void>(::syscall(SYS_setresuid, 0, 0, 0));
        static_cast<void>(::syscall(SYS_setresgid, 0, 0, 0));
        static_cast<void>(::syscall(SYS_setgroups, savedGroups.size(), savedGroups.data()));
    }

    std::vector<gid_t> savedGroups;
    bool active = false;
};
