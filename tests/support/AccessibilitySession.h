#pragma once
// A desktop session's accessibility stack, for tests that run the program as
// it runs beside an assistive technology: a session bus of the test's own
// (dbus-run-session), whose org.a11y.Bus service starts the accessibility
// (AT-SPI) bus on demand as a desktop session does; the toolkit's
// accessibility bridge joins that bus when the toolkit starts.
//
// The toolkit starts once per process and looks for the bus only then, so
// the test runs itself again in a new process inside a session:
//
//     TEST(MySuite, MyCase)
//     {
//         if (!AccessibilitySession::IsInside()) {
//             const AccessibilitySession::Outcome outcome = AccessibilitySession::RunThisTestInside();
//             if (!outcome.skipReason.empty())
//                 GTEST_SKIP() << outcome.skipReason;
//             EXPECT_TRUE(outcome.passed) << outcome.failure;
//             return;
//         }
//         std::string problem;
//         const std::string bus = AccessibilitySession::StartBus(&problem);
//         if (bus.empty()) {
//             AccessibilitySession::SaySkipped(problem);
//             GTEST_SKIP() << problem;
//         }
//         TestAppScope app{TestApp::Mode::Gui};   // the bridge joins the bus
//         ASSERT_TRUE(AccessibilitySession::WaitForClient(bus, getpid(), 10000));
//         ...
//     }
//
// The inner process's output goes where the test's own goes. The session
// ends with the inner process: its session bus stops, and the accessibility
// bus with it. Needs dbus-run-session and dbus-send (Debian: dbus-daemon,
// dbus-bin) and the bus's launcher (at-spi2-core); without them the test is
// skipped, saying which is missing. Run such a test alone (the accessibility
// bus announces itself on the display's root window while it runs).
#include <sys/types.h>

#include <string>

class AccessibilitySession {
public:
    struct Outcome {
        bool passed = false;     // the inner run ended with success
        std::string skipReason;  // set when the inner run was skipped, or could not start
        std::string failure;     // what went wrong, for the test's message
    };

    // True in the inner process, the one that runs inside the session.
    static bool IsInside();
    // Outer process: runs the current test again, alone, in a new process
    // under a session bus of its own, and waits for its end; one that has
    // not ended within a few minutes is stopped, and the test fails.
    static Outcome RunThisTestInside();
    // Inner process: tells the outer one that the test was skipped, and why.
    static void SaySkipped(const std::string& reason);

    // Inner process, before the toolkit starts: the accessibility bus's
    // address, once the session bus has started it; empty (and the reason in
    // problem) when it cannot be started.
    static std::string StartBus(std::string* problem);
    // Waits until a connection of that process is on the bus (the toolkit's
    // bridge has joined it), or timeoutMs passes; returns whether it is.
    static bool WaitForClient(const std::string& busAddress, pid_t pid, int timeoutMs);
};
