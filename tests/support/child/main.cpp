// The test child program: runs one operation, named by its first argument,
// with the arguments after it; under the call supervisor when the first
// argument is SupervisionChannel::kArgument; as a fork server for the
// supervisor's runs when it is ForkServerChannel::kArgument.
#include "child/ChildOperations.h"
#include "child/ForkServer.h"
#include "child/WatchStart.h"
#include "support/ForkServerChannel.h"
#include "support/SupervisionChannel.h"

#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int RunOperation(std::vector<std::string> arguments, const char* program)
{
    int channel = -1;
    if (!arguments.empty() && arguments[0] == SupervisionChannel::kArgument) {
        channel = SupervisionChannel::kFd;
        // The supervisor's alone, not for what the operation starts.
        ::fcntl(channel, F_SETFD, FD_CLOEXEC);
        arguments.erase(arguments.begin());
    }
    const ChildOperation operation = arguments.empty() ? ChildOperation() : ChildOperations::Find(arguments[0]);
    if (!operation) {
        std::string known;
        for (const std::string& name : ChildOperations::Names())
            known += " " + name;
        std::fprintf(stderr, "usage: %s [%s] OPERATION [ARGUMENT...]; operations:%s\n", program,
                     SupervisionChannel::kArgument, known.c_str());
        return SupervisionChannel::kUsage;
    }
    WatchStart watch(channel);
    const int status = operation(std::vector<std::string>(arguments.begin() + 1, arguments.end()), watch);
    if (channel >= 0 && !watch.Begun())
        std::fprintf(stderr, "%s ended without beginning its watch\n", arguments[0].c_str());
    watch.End();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const char* const program = argv[0];
    if (arguments.size() == 1 && arguments[0] == ForkServerChannel::kArgument)
        return ForkServer::Serve(ForkServerChannel::kFd, [program](const std::vector<std::string>& forked) {
            return RunOperation(forked, program);
        });
    return RunOperation(arguments, program);
}
