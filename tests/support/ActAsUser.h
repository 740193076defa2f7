#pragma once
// While it lives, the calling thread acts as an ordinary user, so that a
// file's owner, mode and ACL decide for the test as they do for a user of the
// program. Two ways to ask:
//
//   "an ordinary user, whoever runs the tests": ActAsUser user; with files
//   given to ActAsUser::User() and ActAsUser::UserGroup(). Under root (as CI
//   runs) the thread takes kUser's part; run by an ordinary user it stays as
//   it is, that user being the ordinary one. Active() is true either way, so
//   such a test never skips.
//
//   "a given user, beside files of other users": ActAsUser user(uid, gid,
//   groups); with files given to kOtherUser and the like. Only root can hand
//   files to another user and take any user's part, so such a test asks
//   Available() first and skips elsewhere, saying it needs root. Where the
//   process already is the user asked for (its own user and group, the
//   groups among its own), the thread stays as it is and Active() is true.
//
// Under root the thread takes the user, group and supplementary groups given
// and loses root's capabilities. Credentials belong to a thread on Linux: the
// raw system calls change the calling thread's alone (the C library's wrappers
// would change every thread's), and the saved user ID stays root's, so the
// destructor can put back what the thread had: its user and group IDs, its
// groups and capabilities, and the process's dumpable flag and the thread's
// parent-death signal, which the kernel clears on such a change (so a crash
// after the test still leaves a core file). Threads started meanwhile act as
// that user too. Available(), User() and UserGroup() answer for the thread as
// it is: ask them before acting (while acting, it is no longer root).
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

class ActAsUser {
public:
    // Numbers no account needs to have: the test's user under root, another
    // user, and a group the test's user belongs to beside its own.
    static constexpr uid_t kUser = 4711;
    static constexpr uid_t kOtherUser = 4712;
    static constexpr gid_t kUserGroup = 4711;
    static constexpr gid_t kOtherGroup = 4712;
    static constexpr gid_t kSharedGroup = 4713;

    // Whether any user's part can be taken (the tests run as root).
    static bool Available() { return ::geteuid() == 0; }

    // The ordinary user that ActAsUser() acts as, and its group: kUser and
    // kUserGroup under root, the process's own user and group elsewhere.
    static uid_t User() { return Available() ? kUser : ::geteuid(); }
    static gid_t UserGroup() { return Available() ? kUserGroup : ::getegid(); }

    // Acts as an ordinary user, whoever runs the tests.
    ActAsUser() : ActAsUser(User(), UserGroup()) {}

    // Acts as the user given: any under root, only itself elsewhere.
    ActAsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups = {}) {
        if (!Available()) {
            active = IsAlready(uid, gid, groups);
            return;
        }
        if (!Save())
            return;
        if (::syscall(SYS_setgroups, groups.size(), groups.data()) != 0) {
            Restore();
            return;
        }
        // The saved user ID stays root's: the way back.
        if (::syscall(SYS_setresgid, gid, gid, saved.gid[2]) != 0 || ::syscall(SYS_setresuid, uid, uid, 0) != 0) {
            Restore();
            return;
        }
        changed = true;
        active = true;
    }
    ~ActAsUser() {
        if (changed)
            Restore();
    }
    ActAsUser(const ActAsUser&) = delete;
    ActAsUser& operator=(const ActAsUser&) = delete;

    // False where the thread could not become the user asked for: the test
    // is then not the one it claims to be.
    bool Active() const { return active; }

private:
    struct Credentials {
        uid_t uid[3] = {};  // real, effective, saved
        gid_t gid[3] = {};
        std::vector<gid_t> groups;
        __user_cap_data_struct capabilities[2] = {};
        int dumpable = 1;
        int deathSignal = 0;
    };

    // The process's own user and group, and groups it has.
    static bool IsAlready(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
        if (uid != ::geteuid() || gid != ::getegid())
            return false;
        std::vector<gid_t> own(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        if (::getgroups(static_cast<int>(own.size()), own.data()) < 0)
            return false;
        own.push_back(::getegid());
        return std::all_of(groups.begin(), groups.end(), [&own](gid_t group) {
            return std::find(own.begin(), own.end(), group) != own.end();
        });
    }

    bool Save() {
        if (::getresuid(&saved.uid[0], &saved.uid[1], &saved.uid[2]) != 0 ||
            ::getresgid(&saved.gid[0], &saved.gid[1], &saved.gid[2]) != 0)
            return false;
        saved.groups.resize(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        if (::getgroups(static_cast<int>(saved.groups.size()), saved.groups.data()) < 0)
            return false;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, saved.capabilities) != 0)
            return false;
        saved.dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        if (saved.dumpable < 0 || ::prctl(PR_GET_PDEATHSIG, &saved.deathSignal, 0, 0, 0) != 0)
            return false;
        return true;
    }

    void Restore() {
        // Root's effective user first: groups and group IDs take CAP_SETGID,
        // and capabilities a root thread lowered return from the permitted set.
        static_cast<void>(::syscall(SYS_setresuid, kUnchanged, 0, kUnchanged));
        static_cast<void>(::syscall(SYS_setgroups, saved.groups.size(), saved.groups.data()));
        static_cast<void>(::syscall(SYS_setresgid, saved.gid[0], saved.gid[1], saved.gid[2]));
        static_cast<void>(::syscall(SYS_setresuid, saved.uid[0], saved.uid[1], saved.uid[2]));
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        static_cast<void>(::syscall(SYS_capset, &header, saved.capabilities));
        // Last: each change of credentials above clears both again.
        static_cast<void>(::prctl(PR_SET_DUMPABLE, saved.dumpable, 0, 0, 0));
        static_cast<void>(::prctl(PR_SET_PDEATHSIG, saved.deathSignal, 0, 0, 0));
    }

    static constexpr uid_t kUnchanged = static_cast<uid_t>(-1);

    Credentials saved;
    bool changed = false;
    bool active = false;
};
