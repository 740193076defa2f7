/*
 * Keeps two name-keyed registries for the child program: the operations, filled during static
 * initialisation, and their optional one-time readyings, which MakeReady runs and drops.
 */
#include "child/ChildOperations.h"

#include <cstdio>
#include <map>
#include <utility>

namespace {

// Filled by the operations' own files as the program starts, in whatever
// order they come: so a map made on first use.
std::map<std::string, ChildOperation>& Registered()
{
    static std::map<std::string, ChildOperation> operations;
    return operations;
}

// Each operation's readying, until it ran.
std::map<std::string, std::function<void()>>& Readyings()
{
    static std::map<std::string, std::function<void()>> readyings;
    return readyings;
}

}  // namespace

bool ChildOperations::Register(const std::string& name, ChildOperation operation)
{
    // emplace keeps the first operation under a name; a second is reported and left out.
    if (!Registered().emplace(name, std::move(operation)).second) {
        std::fprintf(stderr, "two operations are named \"%s\"\n", name.c_str());
        return false;
    }
    return true;
}

ChildOperation ChildOperations::Find(const std::string& name)
{
    const auto found = Registered().find(name);
    // Returns a copy of the stored function, or an empty one for a name not registered.
    return found != Registered().end() ? found->second : ChildOperation();
}

std::vector<std::string> ChildOperations::Names()
{
    std::vector<std::string> names;
    // std::map keeps its keys sorted, so the names come out in order whatever the registration
    // order.
    for (const auto& entry : Registered())
        names.push_back(entry.first);
    return names;
}

bool ChildOperations::RegisterReadying(const std::string& name, std::function<void()> readying)
{
    if (!Readyings().emplace(name, std::move(readying)).second) {
        std::fprintf(stderr, "the operation \"%s\" is made ready twice\n", name.c_str());
        return false;
    }
    return true;
}

void ChildOperations::MakeReady(const std::string& name)
{
    const auto found = Readyings().find(name);
    if (found == Readyings().end())
        return;
    // Moved out and erased before it runs, so a second MakeReady of that name does nothing, even
    // one made from within the readying.
    const std::function<void()> readying = std::move(found->second);
    Readyings().erase(found);
    readying();
}
