#include "platform/SaveRoute.h"

#include <cerrno>

namespace {

bool NoRoom(int error) { return error == ENOSPC || error == EDQUOT; }

}  // namespace

SaveRoute::Way SaveRoute::First(const Found& found) {
    if (!found.exists)
        return found.folderRefusal == 0 ? Way::NewFile : Way::Fail;
    if (found.links != 1 || found.folderRefusal != 0)
        return Way::InPlace;
    return Way::Rename;
}

SaveRoute::Way SaveRoute::After(Step step, int error) {
    switch (step) {
    case Step::CreateTemporary:
    case Step::GiveAttributes:
        // Nothing of the file's was touched yet, and a plain write makes no
        // new file nor gives one anything.
        return Way::InPlace;
    case Step::WriteTemporary:
        // No room for a second copy: the new text may still fit in the
        // file's own.
        return NoRoom(error) ? Way::InPlace : Way::Fail;
    case Step::Rename:
        // A file that is a mount point (EBUSY), a folder that refuses the
        // rename after all (EPERM, EACCES: a sticky folder, an attribute set
        // meanwhile), another file system under the name (EXDEV), a folder
        // with no room left.
        return error == EBUSY || error == EPERM || error == EACCES || error == EXDEV || NoRoom(error) ? Way::InPlace
                                                                                                        : Way::Fail;
    }
    return Way::Fail;
}
