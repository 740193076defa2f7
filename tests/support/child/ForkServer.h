#pragma once
// The test child program made ready once and forked for each run
// (support/ChildForkServer.h says why): it reads requests from the test
// process until that closes its end, and for each forks a child that takes
// the request's folder, environment, umask, limits and signals, its
// descriptors, and a process group of its own, then runs the operation as a
// fresh start would. The child is forked twice, the first fork ending at
// once, so that it becomes the test's own child (the test is a subreaper):
// the test waits for it and kills it as one it started. Single-threaded: a
// fork copies the calling thread alone.
#include <functional>
#include <string>
#include <vector>

namespace ForkServer {

// run: the program's work for the arguments after its name, returning its
// exit status. Returns the server's own exit status.
int Serve(int control, const std::function<int(const std::vector<std::string>& arguments)>& run);

}  // namespace ForkServer
