// Every test program, and every program it starts (the program under test,
// the test child), keeps its state (XDG_STATE_HOME, and HOME, where the
// program looks too: the copies and notes of saves in place, which start-up
// lists) in a scratch folder of its own, made as the program starts and
// removed as it ends: no test reads a note that the user's own saves, or
// another test program, left in the real one. The user's cache, settings
// and data folders stay where they were (the fonts' cache among them). A
// test that lays out a state folder of its own (ScratchStateHome) sets it
// over this one while it runs. A test program that a test starts again (a
// death test's child) keeps its parent's folder, which only its maker
// removes. Linked into each test program as an object of its own, so that
// it runs without being called.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

class TestStateHome {
public:
    TestStateHome()
    {
        if (std::getenv(kMadeBy) != nullptr)
            return;
        char pattern[] = "/tmp/quorvelix-state-home-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            Refuse(pattern);
        folder = pattern;
        maker = ::getpid();
        const std::string state = folder + "/state";
        const std::string home = folder + "/home";
        if (::mkdir(state.c_str(), 0700) != 0)
            Refuse(state.c_str());
        if (::mkdir(home.c_str(), 0700) != 0)
            Refuse(home.c_str());
        if (const char* realHome = std::getenv("HOME")) {
            KeepUnder("XDG_CACHE_HOME", realHome, ".cache");
            KeepUnder("XDG_CONFIG_HOME", realHome, ".config");
            KeepUnder("XDG_DATA_HOME", realHome, ".local/share");
        }
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv(kMadeBy, std::to_string(::getpid()).c_str(), 1);
    }
    ~TestStateHome()
    {
        // A forked child that ends by exit() runs this too.
        if (folder.empty() || ::getpid() != maker)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TestStateHome(const TestStateHome&) = delete;
    TestStateHome& operator=(const TestStateHome&) = delete;

private:
    // Set for the programs a test program starts: the folder is its maker's.
    static constexpr const char* kMadeBy = "QUORVELIX_TEST_STATE_HOME_BY";

    // Without a scratch folder the tests would read and write the user's
    // real one: the program does not run.
    [[noreturn]] void Refuse(const char* path)
    {
        std::fprintf(stderr, "cannot make the tests' state folder %s: %s\n", path, std::strerror(errno));
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        std::_Exit(1);
    }

    // The folder the XDG rules give without the variable, named by it.
    static void KeepUnder(const char* variable, const std::string& home, const char* below)
    {
        if (std::getenv(variable) == nullptr)
            ::setenv(variable, (home + "/" + below).c_str(), 1);
    }

    std::string folder;
    pid_t maker = 0;
};

const TestStateHome testStateHome;

}  // namespace
