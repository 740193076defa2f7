// The one removal of a file of ours, in the test child under the call
// supervisor: the file asked for goes; anything else under its name (a
// file put there, a link to the file) stays, under its name or, where yet
// another file took that name meanwhile, under the aside name; a removal
// that fails leaves the file, named by the outcome; a removal stopped
// after its move is finished from the aside name.
#include "support/CallSupervisor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(CheckedRemoval, RemovesTheFileAskedForAndNothingElse)
{
    struct Case {
        const char* what;
        // Lays the folder out; the file asked for is "asked" (none where
        // absent), the name removed "page", the aside name "page.going".
        std::function<void(const ScratchFolder&)> lay;
        bool alreadyAside;  // removed from the aside name itself
        std::function<CallPlan(const ScratchFolder&)> plan;
        std::string said;
        // Every name left with its bytes ("->" for a link's target).
        std::vector<std::string> left;
    };
    const auto asked = [](const ScratchFolder& folder) {
        ScratchFolder::Write(folder.File("page"), "ours");
        ASSERT_EQ(0, ::link(folder.File("page").c_str(), folder.File("asked").c_str()));
    };
    const auto another = [](const ScratchFolder& folder) {
        ScratchFolder::Write(folder.File("asked"), "ours, elsewhere");
        ScratchFolder::Write(folder.File("page"), "another program's");
    };
    const auto none = [](const ScratchFolder&) { return CallPlan(); };
    const std::vector<Case> cases = {
        {"the file asked for", asked, false, none, "removed 0", {"asked=ours"}},
        {"nothing under the name", [](const ScratchFolder& folder) { ScratchFolder::Write(folder.File("asked"), "x"); },
         false, none, "absent 0", {"asked=x"}},
        {"another file under the name", another, false, none, "not-it 0",
         {"asked=ours, elsewhere", "page=another program's"}},
        {"a link to the file asked for under the name",
         [](const ScratchFolder& folder) {
             ScratchFolder::Write(folder.File("asked"), "ours");
             ASSERT_EQ(0, ::symlink(folder.File("asked").c_str(), folder.File("page").c_str()));
         },
         false, none, "not-it 0", {"asked=ours", "page->asked"}},
        {"another file, whose name a third takes meanwhile", another, false,
         [](const ScratchFolder& folder) {
             const std::string page = folder.File("page");
             auto renames = std::make_shared<int>(0);
             return CallPlan().On(
                 [page, renames](const WatchedCall& call) {
                     if (call.Is("rename") && ++*renames == 2) {
                         ScratchFolder::Write(page, "a third program's");
                     }
                     return false;
                 },
                 1, CallVerdict::Continue());
         },
         "not-it-aside 17", {"asked=ours, elsewhere", "page=a third program's", "page.going=another program's"}},
        {"the aside name taken",
         [asked](const ScratchFolder& folder) {
             asked(folder);
             ScratchFolder::Write(folder.File("page.going"), "another program's");
         },
         false, none, "stayed 17", {"asked=ours", "page=ours", "page.going=another program's"}},
        {"the file asked for, whose unlink fails", asked, false,
         [](const ScratchFolder&) { return CallPlan().FailNth("unlink", 1, EIO); }, "kept 5",
         {"asked=ours", "page=ours"}},
        {"the file asked for, whose unlink and way back fail", asked, false,
         [](const ScratchFolder&) { return CallPlan().FailNth("unlink", 1, EIO).FailNth("rename", 2, EIO); },
         "kept-aside 5", {"asked=ours", "page.going=ours"}},
        {"the file asked for, left aside by a removal stopped after its move",
         [](const ScratchFolder& folder) {
             ScratchFolder::Write(folder.File("page.going"), "ours");
             ASSERT_EQ(0, ::link(folder.File("page.going").c_str(), folder.File("asked").c_str()));
         },
         true, none, "removed 0", {"asked=ours"}},
        {"another file under the aside name, removed from there",
         [](const ScratchFolder& folder) {
             ScratchFolder::Write(folder.File("asked"), "ours");
             ScratchFolder::Write(folder.File("page.going"), "another program's");
         },
         true, none, "not-it 0", {"asked=ours", "page.going=another program's"}},
    };
    const CallSupervisor supervisor(WatchedCalls::FileWriting());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        c.lay(folder);
        const std::string from = folder.File(c.alreadyAside ? "page.going" : "page");
        const SupervisedRun run =
            supervisor.Run({"checked-removal", from, folder.File("page.going"), folder.File("asked")}, c.plan(folder));
        if (!run.unavailable.empty()) {
            GTEST_SKIP() << run.unavailable;
        }
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        EXPECT_EQ(c.said + "\n", run.output);
        std::vector<std::string> left;
        for (const std::string& name : ScratchFolder::EntriesOf(folder.path)) {
            char target[4096];
            const ssize_t length = ::readlink(folder.File(name).c_str(), target, sizeof target);
            left.push_back(length > 0 ? name + "->" + std::string(target, static_cast<std::size_t>(length))
                                                          .substr(folder.path.size() + 1)
                                      : name + "=" + ScratchFolder::Read(folder.File(name)));
        }
        EXPECT_EQ(c.left, left);
    }
}

}  // namespace
