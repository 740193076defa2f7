#include "settings/StoppedSaveNotice.h"

#include <wx/strconv.h>

#include <cstring>

namespace {

wxString Shown(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }

wxString Why(const StoppedSaves::Unread& note) {
    using Why = StoppedSaves::Unread::Why;
    switch (note.why) {
    case Why::kUnreadable:
        return wxString(std::strerror(note.error), wxConvLibc);
    case Why::kMalformed:
        return wxString::FromUTF8("このプログラムの保存の記録の形式ではありません。");
    case Why::kNotItsCopy:
        return wxString::FromUTF8("記録にある写しのファイルは、記録したファイルではありません。");
    }
    return wxString();
}

}  // namespace

std::vector<std::string> StoppedSaveNotice::Copies() const {
    std::vector<std::string> copies;
    for (const StoppedSaves::Save& save : found.saves)
        copies.push_back(save.copy);
    return copies;
}

wxString StoppedSaveNotice::Text() const {
    wxString text;
    if (!found.saves.empty()) {
        text = wxString::FromUTF8("設定ファイルの保存が最後まで終わっていません。書き込みが途中で止まったおそれがあります。");
        // Each file once, with its copies, in the order first found.
        std::vector<std::string> files;
        for (const StoppedSaves::Save& save : found.saves) {
            bool known = false;
            for (const std::string& file : files)
                known = known || file == save.file;
            if (!known)
                files.push_back(save.file);
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            text += (i == 0 ? "\n" : "\n\n") + Shown(files[i]) +
                    wxString::FromUTF8("\n\n保存する前の内容は次のファイルにあります:");
            for (const StoppedSaves::Save& save : found.saves)
                if (save.file == files[i])
                    text += "\n" + Shown(save.copy);
        }
        text += wxString::FromUTF8("\n\n内容を確かめ、不要になったら削除してください。");
    }
    if (!found.unread.empty()) {
        if (!text.empty())
            text += "\n\n";
        text += wxString::FromUTF8("設定ファイルの保存の記録を使えません。記録に書かれたファイルは変更しません。");
        for (const StoppedSaves::Unread& note : found.unread)
            text += "\n" + Shown(note.note) + "\n" + Why(note);
        text += wxString::FromUTF8("\n\n記録を確かめ、不要になったら削除してください。");
    }
    return text;
}
