/*
 * Each positioned read, write and sync here is looped until it is whole, and a call that EINTR
 * cuts short is made again. pread and pwrite leave the descriptor's own offset where it was. Each
 * function reports a failure through error and its false result.
 */
#include "platform/FileBytes.h"

#include <cerrno>
#include <unistd.h>

namespace FileBytes {

bool ReadUpTo(int fd, std::size_t limit, std::string& bytes, int& error) {
    bytes.clear();
    char block[65536];
    // The loop goes on while at most limit bytes are held, so a read that passes the limit ends
    // it. With limit 10 and a 20-byte file, the first read takes all 20, and the loop stops with
    // 20 bytes held, more than limit.
    while (bytes.size() <= limit) {
        // Each read starts where the bytes held so far end, so no separate offset is kept.
        const ssize_t got = ::pread(fd, block, sizeof block, static_cast<off_t>(bytes.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (got == 0)
            return true;
        bytes.append(block, static_cast<size_t>(got));
    }
    return true;
}

bool WriteAt(int fd, const char* data, std::size_t size, off_t offset, int& error) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t went = ::pwrite(fd, data + written, size - written, offset + static_cast<off_t>(written));
        if (went < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (went == 0) {
            error = ENOSPC;  // no progress: never loop for ever
            return false;
        }
        written += static_cast<size_t>(went);
    }
    return true;
}

bool Sync(int fd, int& error) {
    // fsync is called again after EINTR, until it succeeds or fails with another errno.
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            error = errno;
            return false;
        }
    }
    return true;
}

}  // namespace FileBytes
