#pragma once
// Whole reads and writes through a file descriptor, at an offset, so that a
// short count or an interrupted call never ends one early. Any thread.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace FileBytes {

// The file's bytes from its start to its end, stopping once more than limit
// are read (a file that grew past a limit is told from one at it without
// reading all of it); false with error holding the errno.
bool ReadUpTo(int fd, std::size_t limit, std::string& bytes, int& error);
// Writes size bytes of data at offset on; false with error holding the
// errno (ENOSPC when the system takes no byte more without saying why).
bool WriteAt(int fd, const char* data, std::size_t size, off_t offset, int& error);
// Waits until what the file (or folder) holds is on the disk, an
// interrupted wait taken up again; false with error holding the errno.
bool Sync(int fd, int& error);

}  // namespace FileBytes
