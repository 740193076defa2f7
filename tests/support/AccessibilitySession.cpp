#include "support/AccessibilitySession.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Names the file through which the inner process says why it skipped; its
// presence in the environment marks the inner process.
const char* const kSessionVariable = "QUORVELIX_ACCESSIBILITY_SESSION";

constexpr std::chrono::seconds kBusCallBound{40};
// Far beyond what the inner run takes, the bus's start (its call's 20 s) and
// the bridge's arrival (the test's 10 s) included.
constexpr std::chrono::seconds kInnerRunBound{150};

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Runs a program to its end; its output (standard and error) in *output.
// False when it could not start, did not end with status 0, or did not end
// within the bound (a bus call gives up by itself after its reply time-out:
// the bound only stops one that does not).
bool Run(std::vector<std::string> arguments, std::string* output)
{
    ChildProcess program(std::move(arguments), ChildProcess::Output::Kept);
    const bool ended = program.WaitForEnd(kBusCallBound);
    *output = program.KeptOutput();
    return ended && program.Succeeded();
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The words of a "dbus-send --print-reply=literal" answer.
std::vector<std::string> Words(const std::string& text)
{
    std::stringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

std::vector<std::string> BusCall(const std::string& address, const std::string& method,
                                 const std::string& argument = {})
{
    std::vector<std::string> call = {"dbus-send", "--bus=" + address, "--print-reply=literal",
                                     "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus." + method};
    if (!argument.empty())
        call.push_back("string:" + argument);
    std::string output;
    return Run(call, &output) ? Words(output) : std::vector<std::string>{};
}

bool HasClientNow(const std::string& address, pid_t pid)
{
    for (const std::string& name : BusCall(address, "ListNames")) {
        if (name.empty() || name[0] != ':')
            continue;  // well-known names belong to a unique one, listed too
        const std::vector<std::string> answer = BusCall(address, "GetConnectionUnixProcessID", name);
        if (answer.size() == 2 && answer[0] == "uint32" && answer[1] == std::to_string(pid))
            return true;
    }
    return false;
}

}  // namespace

bool AccessibilitySession::IsInside()
{
    return std::getenv(kSessionVariable) != nullptr;
}

AccessibilitySession::Outcome AccessibilitySession::RunThisTestInside()
{
    Outcome outcome;
    if (FindProgram("dbus-run-session").empty()) {
        outcome.skipReason = "dbus-run-session is not installed (Debian: dbus-daemon): "
                             "no session bus to start the accessibility bus on";
        return outcome;
    }
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (length <= 0 || test == nullptr) {
        outcome.failure = "cannot tell which program and test to run again";
        return outcome;
    }
    char skipFile[] = "/tmp/quorvelix-a11y-XXXXXX";
    const int skipDescriptor = mkstemp(skipFile);
    if (skipDescriptor < 0) {
        outcome.failure = "cannot make a file for the inner run's word";
        return outcome;
    }
    close(skipDescriptor);

    // The inner run's environment: marked as inside, and nothing that keeps
    // the toolkit's bridge off.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry(*variable);
        const std::string name = entry.substr(0, entry.find('='));
        if (name != kSessionVariable && name != "NO_AT_BRIDGE" && name != "GTK_A11Y")
            variables.push_back(entry);
    }
    variables.push_back(std::string(kSessionVariable) + "=" + skipFile);

    ChildProcess inner({"dbus-run-session", "--", self,
                        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name(),
                        "--gtest_color=no"},
                       ChildProcess::Output::Shared, std::move(variables));
    if (!inner.Started()) {
        std::remove(skipFile);
        outcome.failure = "dbus-run-session did not start";
        return outcome;
    }
    const bool ended = inner.WaitForEnd(kInnerRunBound);
    std::ifstream said(skipFile);
    std::stringstream reason;
    reason << said.rdbuf();
    std::remove(skipFile);
    outcome.skipReason = Trimmed(reason.str());
    outcome.passed = inner.Succeeded();
    if (!ended)
        outcome.failure = "the run inside the accessibility session did not end within " +
                          std::to_string(kInnerRunBound.count()) + " s: it was stopped (its output is above)";
    else if (!outcome.passed)
        outcome.failure = "the run inside the accessibility session failed (its output is above)";
    return outcome;
}

void AccessibilitySession::SaySkipped(const std::string& reason)
{
    if (const char* file = std::getenv(kSessionVariable)) {
        std::ofstream(file) << reason << "\n";
    }
}

std::string AccessibilitySession::StartBus(std::string* problem)
{
    if (FindProgram("dbus-send").empty()) {
        *problem = "dbus-send is not installed (Debian: dbus-bin): cannot ask for the accessibility bus";
        return {};
    }
    // As the toolkit's bridge asks for it: the session bus starts the
    // launcher (org.a11y.Bus) on the first call, and the launcher the bus.
    std::string output;
    if (!Run({"dbus-send", "--session", "--print-reply=literal", "--reply-timeout=20000", "--dest=org.a11y.Bus",
              "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
             &output) ||
        Trimmed(output).empty()) {
        *problem = "the accessibility bus cannot be started (Debian: at-spi2-core): " + Trimmed(output);
        return {};
    }
    return Trimmed(output);
}

bool AccessibilitySession::WaitForClient(const std::string& busAddress, pid_t pid, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!HasClientNow(busAddress, pid)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
