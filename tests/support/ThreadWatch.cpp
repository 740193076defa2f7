/*
 * Answers questions about this process's threads by reading the kernel's per-thread files under
 * /proc/self/task. It can give the calling thread's id, find the one thread with a given name,
 * tell whether a thread sleeps, and tell whether it sleeps on a given lock address. Each question
 * opens the file anew, so an answer holds only for the moment it was read.
 */
#include "support/ThreadWatch.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string TaskFile(int threadId, const char* file)
{
    return "/proc/self/task/" + std::to_string(threadId) + "/" + file;
}

// A file that cannot be opened, as for a thread that has ended, gives an empty line.
std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

int ThreadWatch::CurrentThreadId()
{
    return static_cast<int>(syscall(SYS_gettid));
}

int ThreadWatch::ThreadNamed(const std::string& name)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return 0;
    int found = 0;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        const int id = std::atoi(entry->d_name);
        if (id > 0 && FirstLine(TaskFile(id, "comm")) == name) {
            found = id;
            ++count;
        }
    }
    closedir(tasks);
    // Two threads with the same name give 0, just as none does, so a test never watches the wrong
    // one.
    return count == 1 ? found : 0;
}

bool ThreadWatch::IsAsleep(int threadId)
{
    if (threadId <= 0)
        return false;
    // "<id> (<name>) <state> ...": the name may hold spaces and brackets.
    const std::string stat = FirstLine(TaskFile(threadId, "stat"));
    // rfind finds the last bracket, so a name such as "a) b" does not end the name early. The
    // state letter sits two characters after that bracket, past its space.
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'S';
}

bool ThreadWatch::IsBlockedOnLock(int threadId, const void* lock)
{
    if (!IsAsleep(threadId))
        return false;
    // "<syscall number> <first argument> ...", in hexadecimal after the
    // number; "running" when the thread is not in a system call.
    std::istringstream call(FirstLine(TaskFile(threadId, "syscall")));
    long number = -1;
    std::string first;
    // A failed parse, such as the word "running", leaves the stream failed, and any call other
    // than futex is not a lock wait.
    if (!(call >> number >> first) || number != SYS_futex)
        return false;
    return std::strtoull(first.c_str(), nullptr, 16) == reinterpret_cast<std::uintptr_t>(lock);
}
