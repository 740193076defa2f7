// The one removal of a file of ours (CheckedRemoval), for the tests that
// stop or fail its calls:
//
// checked-removal PATH ASIDE ASKED
//   removes the file at PATH, moved aside to ASIDE first, when it is the
//   file ASKED names at the start (the same device and inode; none where
//   ASKED names nothing), and writes the outcome and its errno on standard
//   output: "removed 0", "kept 5", ...
#include "child/ChildOperations.h"
#include "support/SupervisionChannel.h"

#include "platform/CheckedRemoval.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* Word(CheckedRemoval::Outcome outcome)
{
    switch (outcome) {
    case CheckedRemoval::Outcome::kRemoved:
        return "removed";
    case CheckedRemoval::Outcome::kAbsent:
        return "absent";
    case CheckedRemoval::Outcome::kNotIt:
        return "not-it";
    case CheckedRemoval::Outcome::kNotItAside:
        return "not-it-aside";
    case CheckedRemoval::Outcome::kStayed:
        return "stayed";
    case CheckedRemoval::Outcome::kKept:
        return "kept";
    case CheckedRemoval::Outcome::kKeptAside:
        return "kept-aside";
    }
    return "?";
}

int Remove(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: checked-removal PATH ASIDE ASKED\n");
        return SupervisionChannel::kUsage;
    }
    struct stat asked {};
    const bool known = ::lstat(arguments[2].c_str(), &asked) == 0;
    if (!watch.Begin()) {
        return SupervisionChannel::kWatchRefused;
    }
    const CheckedRemoval::Result result =
        CheckedRemoval::Remove(arguments[0], arguments[1], [&](const struct stat& aside) {
            return known && aside.st_dev == asked.st_dev && aside.st_ino == asked.st_ino;
        });
    std::printf("%s %d\n", Word(result.outcome), result.error);
    return 0;
}

[[maybe_unused]] const bool registered = ChildOperations::Register("checked-removal", Remove);

}  // namespace
