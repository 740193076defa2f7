#pragma once
// The lock that keeps this program's saves of one file apart: flock on the
// open file, so that two instances saving the same file take turns from
// their read to their write, and a start-up can tell a save under way. It
// is advisory: another program that writes the file without asking for it
// is not held back. Let go when the file is closed. Any thread.
#include <chrono>

namespace FileLock {

// Takes the lock for one writer, waiting at most wait for another to let
// it go (a sleep of a few milliseconds between tries, so a waiting GUI is
// held for the wait alone). False with error EWOULDBLOCK when the other
// still holds it, or the errno of a call that failed. A file system that
// keeps no such locks (ENOLCK, EOPNOTSUPP) counts as taken: the save goes
// on unguarded rather than not at all.
bool Take(int fd, std::chrono::milliseconds wait, int& error);

// Whether another open of the file holds the lock now, without waiting.
bool HeldElsewhere(int fd);

}  // namespace FileLock
