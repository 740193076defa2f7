#pragma once
// A settings save in the test child (its "settings-save" or
// "settings-save-as" operation, given whole) killed between its write into
// the file and its cut, as a kill or a power cut may stop a save in place:
// the file holds the new text's head over the old text's tail, and the
// old text's copy and the save's note are where the save put them. The
// test's thread.
#include "support/CallSupervisor.h"

#include <string>
#include <vector>

inline SupervisedRun SaveKilledBetweenWriteAndCut(const std::vector<std::string>& save, const std::string& file)
{
    const auto toTheFile = [file](const WatchedCall& call) {
        return (call.Is("write") || call.Is("ftruncate")) && call.fdPath == file;
    };
    return CallSupervisor(WatchedCalls::FileWriting()).Run(save, CallPlan().On(toTheFile, 2, CallVerdict::Kill()));
}
