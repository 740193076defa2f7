/*
 * Answers a test's questions about one watched call: is it a given call or family, does it name a
 * path, and how it reads in a failure message.
 */
#include "support/WatchedCall.h"

bool WatchedCall::Is(const std::string& wanted) const
{
    return wanted == name || wanted == family;
}

bool WatchedCall::Touches(const std::string& part) const
{
    for (const std::string& path : paths)
        if (path.find(part) != std::string::npos)
            return true;
    return !fdPath.empty() && fdPath.find(part) != std::string::npos;
}

std::string WatchedCall::Describe() const
{
    std::string text = "#" + std::to_string(order) + " " + name;
    for (const std::string& path : paths)
        text += " " + path;
    // fd is -1 for a call without a descriptor, so that part is left out; the descriptor's path is
    // added only when it is known.
    if (fd >= 0)
        text += " fd " + std::to_string(fd) + (fdPath.empty() ? "" : " (" + fdPath + ")");
    return text + ": " + verdict.Describe();
}
