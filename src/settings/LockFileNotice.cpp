/*
 * Builds the message text for a lock file from a LockHolder. The text is empty when there is no
 * lock, when the holder is running or stale, or when the file is gone. Otherwise it gives the lock
 * file's name, the holder's host and process when the mark has a positive pid, and what the user
 * should do.
 */
#include "settings/LockFileNotice.h"

#include <cstring>

namespace {

const char* const kRemoveIt = "そのプログラムがもう動いていなければ、このファイルを削除してください。\n";

wxString HolderWords(const ProcessMark& mark) {
    return wxString::Format(wxString::FromUTF8("コンピューター %s のプロセス %ld"), wxString::FromUTF8(mark.Host().c_str()),
                            mark.Pid());
}

}  // namespace

// True only for kUnbreakable.
bool LockFileNotice::LeftBehind(const LockHolder& holder) { return holder.kind == LockHolder::Kind::kUnbreakable; }

wxString LockFileNotice::Text(const LockHolder& holder) {
    using Kind = LockHolder::Kind;
    // StillThere is asked only when the kind is none of those three.
    if (holder.kind == Kind::kNone || holder.kind == Kind::kRunning || holder.kind == Kind::kStale ||
        !holder.StillThere())
        return wxString();
    const bool marked = holder.mark.Pid() > 0;
    const wxString text =
        wxString::FromUTF8("ロックファイル ") + wxString(holder.lockFile.c_str(), *wxConvFileName);
    // An unbreakable file adds strerror of breakError and asks for a user who can delete files in
    // that folder.
    if (holder.kind == Kind::kUnbreakable) {
        const wxString cannot = wxString::Format(wxString::FromUTF8("このプログラムには、このファイルを削除できません (%s)。\n"),
                                                 wxString(std::strerror(holder.breakError), wxConvLibc));
        const wxString removeIt = wxString::FromUTF8("このフォルダーでファイルを削除できるユーザーが、このファイルを削除してください。\n");
        if (marked)
            return text + wxString::FromUTF8(" は、") + HolderWords(holder.mark) +
                   wxString::FromUTF8(" が持っていましたが、そのプロセスは終わっています。") + cannot + removeIt;
        return text + wxString::FromUTF8(" が残っています。") + cannot +
               wxString::FromUTF8("そのプログラムがもう動いていなければ、") + removeIt;
    }
    // For the other kinds, a marked file names its holder; an unmarked one is only said to remain.
    if (marked)
        return text + wxString::FromUTF8(" は、") + HolderWords(holder.mark) + wxString::FromUTF8(" が持っています。\n") +
               wxString::FromUTF8(kRemoveIt);
    return text + wxString::FromUTF8(" が残っています。\n") + wxString::FromUTF8(kRemoveIt);
}
