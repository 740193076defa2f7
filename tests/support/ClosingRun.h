#pragma once
// One run of the whole program, QuorvelApp::OnInit with its modal main
// window, closed as the close box closes it: idle, or while the simulated box
// streams (the port opened as the port dialog opens it, then REALTIME). Times
// the close, from the close request to OnInit's return: the window's workers
// joined and every window destroyed. For the tests of the shutdown and the
// close benchmark; real windows (Xvfb), GUI thread. A close that does not
// end the run fails the test (LoopDeadline).
#include <chrono>

class QuorvelApp;
class SimulatedBox;

struct ClosingRun {
    // Closes a few ticks after the window is up, the port never opened.
    static ClosingRun CloseIdle(QuorvelApp& app);
    // Closes once blocks flow and the scope has drawn them; the box must be
    // linked as COM3 in the current folder.
    static ClosingRun CloseWhileStreaming(QuorvelApp& app, SimulatedBox& box);

    bool ranToEnd = false;         // OnInit returned true
    bool closedAsPlanned = false;  // not given up waiting for the moment to close
    std::chrono::steady_clock::duration close{};
};
