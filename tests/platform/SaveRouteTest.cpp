// The one place that decides how a save's text takes a file's place: a new
// file by a rename only where nothing would see the difference, the file
// itself otherwise, and after a failed step of the rename the file itself
// wherever a plain write could still do it.
#include "platform/SaveRoute.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using Way = SaveRoute::Way;
using Step = SaveRoute::Step;

const char* Named(Way way) {
    switch (way) {
    case Way::NewFile:
        return "new file";
    case Way::Rename:
        return "rename";
    case Way::InPlace:
        return "in place";
    case Way::Fail:
        return "fail";
    }
    return "?";
}

TEST(SaveRoute, ARenameOnlyForAFileWithOneNameInAFolderWhoseNamesMayChange) {
    struct FirstCase {
        const char* what;
        SaveRoute::Found found;
        Way way;
    };
    const FirstCase cases[] = {
        {"missing, the folder takes names", {false, 0, 0}, Way::NewFile},
        {"missing, a read-only folder", {false, 0, EACCES}, Way::Fail},
        {"missing, an append-only folder", {false, 0, EPERM}, Way::Fail},
        {"missing, no such folder", {false, 0, ENOENT}, Way::Fail},
        {"one name, the folder takes names", {true, 1, 0}, Way::Rename},
        {"a second name", {true, 2, 0}, Way::InPlace},
        {"many names", {true, 7, 0}, Way::InPlace},
        {"one name, a folder the user may not write", {true, 1, EACCES}, Way::InPlace},
        {"one name, an append-only or immutable folder", {true, 1, EPERM}, Way::InPlace},
        {"one name, a read-only file system under the folder", {true, 1, EROFS}, Way::InPlace},
        {"a second name, a folder the user may not write", {true, 2, EACCES}, Way::InPlace},
    };
    for (const FirstCase& c : cases)
        EXPECT_STREQ(Named(c.way), Named(SaveRoute::First(c.found))) << c.what;
}

TEST(SaveRoute, AFailedStepOfTheRenameWritesInPlaceWhereAPlainWriteStillCould) {
    struct AfterCase {
        Step step;
        int error;
        Way way;
    };
    const AfterCase cases[] = {
        // Nothing of the file's was touched; a plain write needs neither.
        {Step::CreateTemporary, EACCES, Way::InPlace},
        {Step::CreateTemporary, ENOSPC, Way::InPlace},
        {Step::CreateTemporary, EDQUOT, Way::InPlace},
        {Step::CreateTemporary, EPERM, Way::InPlace},
        {Step::GiveAttributes, EPERM, Way::InPlace},
        {Step::GiveAttributes, ENOTSUP, Way::InPlace},
        // No room for a second copy; the file's own room may do.
        {Step::WriteTemporary, ENOSPC, Way::InPlace},
        {Step::WriteTemporary, EDQUOT, Way::InPlace},
        // A plain write would meet these too.
        {Step::WriteTemporary, EFBIG, Way::Fail},
        {Step::WriteTemporary, EIO, Way::Fail},
        // A single-file bind mount, a folder that refuses the rename.
        {Step::Rename, EBUSY, Way::InPlace},
        {Step::Rename, EPERM, Way::InPlace},
        {Step::Rename, EACCES, Way::InPlace},
        {Step::Rename, EXDEV, Way::InPlace},
        {Step::Rename, ENOSPC, Way::InPlace},
        {Step::Rename, EIO, Way::Fail},
        {Step::Rename, ENOENT, Way::Fail},
    };
    for (const AfterCase& c : cases)
        EXPECT_STREQ(Named(c.way), Named(SaveRoute::After(c.step, c.error)))
            << "step " << static_cast<int>(c.step) << ", " << std::strerror(c.error);
}

}  // namespace
