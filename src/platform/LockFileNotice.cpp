#include "platform/LockFileNotice.h"

#include "platform/LockFile.h"

namespace LockFileNotice {

wxString Text(const std::string& lockFile) {
    if (lockFile.empty())
        return wxString();
    ProcessMark holder;
    if (!LockFile::Held(lockFile, &holder))
        return wxString();  // let go, or broken, since: nothing left in the way
    const bool marked = holder.Pid() > 0;
    if (marked && holder.Now() == ProcessMark::State::kRunning)
        return wxString();  // a save or an export of this host under way: it ends by itself
    const wxString path(lockFile.c_str(), *wxConvFileName);
    wxString text = wxString::FromUTF8("ロックファイル ") + path;
    if (marked)
        text += wxString::Format(wxString::FromUTF8(" は、コンピューター %s のプロセス %ld が持っています。\n"),
                                 wxString::FromUTF8(holder.Host().c_str()), holder.Pid());
    else
        text += wxString::FromUTF8(" が残っています。\n");
    return text + wxString::FromUTF8("そのプログラムがもう動いていなければ、このファイルを削除してください。\n");
}

}  // namespace LockFileNotice
