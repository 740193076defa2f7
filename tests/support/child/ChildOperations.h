#pragma once
// The operations of the test child program, which the call supervisor
// starts (support/CallSupervisor.h). Each registers itself by name from a
// file of its own in this folder, so that adding one touches nothing else:
//
//     namespace {
//     int SaveSettings(const std::vector<std::string>& arguments, WatchStart& watch)
//     {
//         // Set-up, unwatched: the arguments, what the work needs.
//         if (!watch.Begin())
//             return SupervisionChannel::kWatchRefused;
//         // The work: its watched calls wait for the supervisor's plan.
//         return saved ? 0 : 1;
//     }
//     [[maybe_unused]] const bool registered = ChildOperations::Register("settings-save", SaveSettings);
//     }  // namespace
//
// An operation says what the test is to see (a result, a message) on its
// standard output or error, which the test gets whole; its return value is
// the program's exit status (SupervisionChannel.h keeps 2 and 3); it
// returns rather than calling exit(), which would end the program still
// watched. Started without the supervisor, Begin() does nothing and the
// work runs unwatched.
//
// Set-up that is the same for every run of an operation and costly (a
// store filled under a sanitizer) may be made ready once in the fork
// server (ForkServer.h), before the first of that operation's runs is
// forked, so that its runs share it: registered with RegisterReadying, and
// made on first use by the operation itself, so that a fresh start makes
// it too.
#include "child/WatchStart.h"

#include <functional>
#include <string>
#include <vector>

using ChildOperation = std::function<int(const std::vector<std::string>& arguments, WatchStart& watch)>;

namespace ChildOperations {

// False, and a word on standard error, when the name is taken already.
bool Register(const std::string& name, ChildOperation operation);
// Empty for a name not registered.
ChildOperation Find(const std::string& name);
std::vector<std::string> Names();

// readying: what the fork server runs once before the first run of the
// operation named. False, and a word on standard error, when that
// operation has one already.
bool RegisterReadying(const std::string& name, std::function<void()> readying);
// Runs the readying of the operation named, the first time it is asked.
void MakeReady(const std::string& name);

}  // namespace ChildOperations
