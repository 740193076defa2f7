/*
 * Tells from a holder's kind whether it keeps a waiting taker out, and from a fresh look whether
 * its lock file is still there.
 */
#include "platform/LockHolder.h"

bool LockHolder::Live() const {
    switch (kind) {
    case Kind::kRunning:
    case Kind::kElsewhere:
    case Kind::kHidden:
    case Kind::kUnmarked:
        return true;
    case Kind::kNone:
    case Kind::kStale:
    case Kind::kUnbreakable:
        break;
    }
    return false;
}

bool LockHolder::StillThere() const {
    return !lockFile.empty() && kind != Kind::kNone &&
           FileIdentity::At(lockFile, file, FileIdentity::Match::kWrittenOnce);
}
