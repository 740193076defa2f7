#pragma once
// The moment an operation of the test child begins to be watched: it takes
// the filter program from the supervisor, installs it on the calling thread
// (and so on the threads it starts from then on) with a listener, and hands
// the listener over. Main thread of the child.
class WatchStart {
public:
    // channel: the socket to the supervisor; -1 when there is none.
    explicit WatchStart(int channel) : channel(channel) {}

    // From its return on, every watched call of this thread waits for the
    // supervisor's verdict. True at once without a supervisor (nothing is
    // watched) and when begun already; false, with the reason sent to the
    // supervisor and written on standard error, when the system refused
    // the filter.
    bool Begin();
    bool Begun() const { return begun; }
    // Tells the supervisor that the operation is over: the calls that
    // follow (the program's exit, a sanitizer's) run unwatched.
    void End();

private:
    bool Refuse(const char* what, int error);

    int channel;
    bool begun = false;
};
