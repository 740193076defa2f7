// The tests' stand-in for an ordinary user: whoever runs the tests gets one,
// and afterwards the thread has what it had before (a test after it, and a
// core file of a crash after it, must not depend on what an earlier test did).
#include "support/ActAsUser.h"
#include "support/ObeyFilePermissions.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// What the calling thread is and has.
struct Credentials {
    // Real, effective and saved IDs in getresuid's order; the tests read index 1, the effective
    // one.
    uid_t uid[3] = {};
    gid_t gid[3] = {};
    std::vector<gid_t> groups;
    unsigned effectiveCapabilities = 0;
    int dumpable = -1;
    int deathSignal = -1;

    static Credentials Now() {
        Credentials now;
        EXPECT_EQ(0, ::getresuid(&now.uid[0], &now.uid[1], &now.uid[2]));
        EXPECT_EQ(0, ::getresgid(&now.gid[0], &now.gid[1], &now.gid[2]));
        // getgroups(0, nullptr) returns the count, and a negative count is clamped to 0. Sorting
        // lets == compare the group lists regardless of order.
        now.groups.resize(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        EXPECT_LE(0, ::getgroups(static_cast<int>(now.groups.size()), now.groups.data()));
        std::sort(now.groups.begin(), now.groups.end());
        // Version 3 fills two data structs. Only the first struct's effective mask, the lower 32
        // capabilities, is compared.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        EXPECT_EQ(0, ::syscall(SYS_capget, &header, data));
        now.effectiveCapabilities = data[0].effective;
        now.dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        EXPECT_EQ(0, ::prctl(PR_GET_PDEATHSIG, &now.deathSignal, 0, 0, 0));
        return now;
    }
    bool operator==(const Credentials& other) const {
        return std::equal(uid, uid + 3, other.uid) && std::equal(gid, gid + 3, other.gid) &&
               groups == other.groups && effectiveCapabilities == other.effectiveCapabilities &&
               dumpable == other.dumpable && deathSignal == other.deathSignal;
    }
};

// gtest uses this overload to print Credentials when an EXPECT_EQ on them fails.
void PrintTo(const Credentials& c, std::ostream* out) {
    *out << "uid " << c.uid[0] << "/" << c.uid[1] << "/" << c.uid[2] << ", gid " << c.gid[0] << "/" << c.gid[1]
         << "/" << c.gid[2] << ", groups";
    for (gid_t group : c.groups)
        *out << " " << group;
    *out << ", capabilities " << std::hex << c.effectiveCapabilities << std::dec << ", dumpable " << c.dumpable
         << ", parent-death signal " << c.deathSignal;
}

// Under root: the thread starts from a group, groups and signal of its own
// (not root's defaults, which a careless way back would give), and gets
// root's back afterwards.
class Unusual {
public:
    Unusual() {
        EXPECT_EQ(0, ::syscall(SYS_setgroups, groups.size(), groups.data()));
        EXPECT_EQ(0, ::syscall(SYS_setresgid, 4720, 4721, 4722));
        // Set after the change of group, which clears both.
        EXPECT_EQ(0, ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0));
        EXPECT_EQ(0, ::prctl(PR_SET_PDEATHSIG, SIGCONT, 0, 0, 0));
    }
    ~Unusual() {
        ::syscall(SYS_setresgid, 0, 0, 0);
        ::syscall(SYS_setgroups, 0, nullptr);
        ::prctl(PR_SET_PDEATHSIG, 0, 0, 0, 0);
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    }

private:
    // Initialized before the constructor body passes it to setgroups.
    std::vector<gid_t> groups{4723, 4724};
};

TEST(ActAsUserTest, AnOrdinaryUserIsTheTestsOwnUserOrUnderRootTheTestUser) {
    // Under root the user is kUser with kUserGroup. Otherwise it is the test's own effective IDs,
    // and acting as it changes nothing. Inside, the effective capabilities are zero either way.
    const Credentials before = Credentials::Now();
    const bool root = ActAsUser::Available();
    const uid_t uid = ActAsUser::User();
    const gid_t gid = ActAsUser::UserGroup();
    EXPECT_EQ(root ? ActAsUser::kUser : before.uid[1], uid);
    EXPECT_EQ(root ? ActAsUser::kUserGroup : before.gid[1], gid);
    {
        const ActAsUser user;
        ASSERT_TRUE(user.Active());
        const Credentials now = Credentials::Now();
        EXPECT_EQ(uid, now.uid[1]);
        EXPECT_EQ(gid, now.gid[1]);
        EXPECT_EQ(0u, now.effectiveCapabilities);
        if (!root) {
            EXPECT_EQ(before, now);  // stays as it is
        }
    }
    EXPECT_EQ(before, Credentials::Now());
}

TEST(ActAsUserTest, AGivenUserIsTakenUnderRootAlone) {
    const Credentials before = Credentials::Now();
    {
        const ActAsUser other(ActAsUser::kOtherUser, ActAsUser::kOtherGroup, {ActAsUser::kSharedGroup});
        // Another user is taken only under root, or when the test already is that user; otherwise
        // nothing changes.
        EXPECT_EQ(ActAsUser::Available() || ::geteuid() == ActAsUser::kOtherUser, other.Active());
        if (other.Active()) {
            const Credentials now = Credentials::Now();
            EXPECT_EQ(ActAsUser::kOtherUser, now.uid[1]);
            EXPECT_EQ(ActAsUser::kOtherGroup, now.gid[1]);
            EXPECT_NE(now.groups.end(), std::find(now.groups.begin(), now.groups.end(), ActAsUser::kSharedGroup));
        } else {
            EXPECT_EQ(before, Credentials::Now());
        }
    }
    EXPECT_EQ(before, Credentials::Now());
}

TEST(ActAsUserTest, TheThreadGetsBackWhatItHad) {
    if (!ActAsUser::Available())
        GTEST_SKIP() << "needs root to give the thread other groups first";
    // Unusual and a reduced capability set make the starting state differ from root's defaults, so
    // a return to those defaults is caught.
    const Unusual start;
    const ObeyFilePermissions fewerCapabilities;  // nor root's whole set
    const Credentials before = Credentials::Now();
    // The dumpable flag that Unusual sets after its group change.
    ASSERT_EQ(1, before.dumpable);
    for (const bool ordinary : {true, false}) {
        SCOPED_TRACE(ordinary ? "an ordinary user" : "a given user");
        {
            // The inner scope destroys each ActAsUser before the comparison, for both the ordinary
            // and the given user.
            std::unique_ptr<ActAsUser> user =
                ordinary ? std::make_unique<ActAsUser>()
                         : std::make_unique<ActAsUser>(ActAsUser::kOtherUser, ActAsUser::kOtherGroup,
                                                       std::vector<gid_t>{ActAsUser::kSharedGroup});
            ASSERT_TRUE(user->Active());
        }
        EXPECT_EQ(before, Credentials::Now());
    }
}

}  // namespace
