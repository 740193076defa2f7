#pragma once
// A pseudo-terminal for serial tests that need no box logic: the test plays
// the far end of the line on the master side, the code under test opens the
// slave.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

class PtyPair {
public:
    PtyPair()
    {
        char name[PATH_MAX] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        slavePath = name;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair()
    {
        CloseMaster();
        if (slave >= 0)
            close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    void CloseMaster()
    {
        if (master >= 0)
            close(master);
        master = -1;
    }
    // Writes every byte, waiting while the line is full; false on an error.
    bool Write(const std::vector<unsigned char>& bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EAGAIN)
                Wait(POLLOUT);
            else
                return false;
        }
        return true;
    }
    // Bytes the other side wrote: up to `count`, waiting at most timeoutMs.
    std::vector<unsigned char> Read(std::size_t count, int timeoutMs = 5000) const
    {
        std::vector<unsigned char> bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
            unsigned char chunk[4096];
            const std::size_t want = count - bytes.size() < sizeof chunk ? count - bytes.size() : sizeof chunk;
            const ssize_t n = read(master, chunk, want);
            if (n > 0)
                bytes.insert(bytes.end(), chunk, chunk + n);
            else
                Wait(POLLIN);
        }
        return bytes;
    }
    void Wait(short events) const
    {
        pollfd p = {master, events, 0};
        poll(&p, 1, 10);
    }
    // The name form that opens a device path through the Win32 prefix.
    std::string Win32Name() const { return "\\\\.\\" + slavePath; }

    int master = -1;
    int slave = -1;
    std::string slavePath;
};
