#pragma once
// The system calls that the call supervisor knows by name on this machine's
// architecture: each one's number, its family, and which of its arguments
// name paths or a file descriptor. A family is the name of what the call
// does as the C library calls it ("rename" for rename, renameat and
// renameat2), since an architecture may carry out one function with another
// call (aarch64 has no rename, unlink or open). Known for x86_64 and aarch64.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SystemCallInfo {
    // Where a path the call names is resolved from: a folder descriptor
    // argument's index, or one of these.
    static constexpr int kCurrentFolder = -1;
    // Taken as written: a symbolic link's target.
    static constexpr int kAsWritten = -2;

    struct PathArgument {
        int path;
        int folder;
    };

    const char* name;
    long number;  // -1: not on this architecture
    const char* family;
    int pathCount;
    PathArgument paths[2];
    int fd;  // the file descriptor argument's index; -1: none
};

namespace SystemCallTable {

// True where the numbers are known; false with why saying so elsewhere.
bool Available(std::string& why);
// The architecture's AUDIT_ARCH value, which a filter checks first.
std::uint32_t AuditArch();
// The call of that number on this architecture; null for one not known.
const SystemCallInfo* ByNumber(long number);
// The calls of this architecture that name is: the call of that name, or
// every call of that family. Empty for a name not known, or one whose calls
// this architecture has not (creat on aarch64).
std::vector<const SystemCallInfo*> Named(const std::string& name);
// Whether name is a call or a family that some architecture knows.
bool Known(const std::string& name);
// The family of one call with its arguments: unlinkat removing a folder is
// "rmdir".
std::string FamilyOf(const SystemCallInfo& call, const std::array<unsigned long long, 6>& arguments);

}  // namespace SystemCallTable
