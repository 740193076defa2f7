/*
 * Builds the notice about stopped saves from the gathered Found record. Three sections, one per
 * save state, each list every file once with its copies beneath it. A fourth part lists each note
 * that cannot be used, with the reason. Text joins only the non-empty parts, so an empty result
 * means there is nothing to tell. Copies names only the copies of saves still in the kStopped
 * state.
 */
#include "settings/StoppedSaveNotice.h"

#include <wx/strconv.h>

#include <cstring>

namespace {

using State = StoppedSaves::Save::State;

// Paths hold the file system's bytes, so they are shown through the file-name conversion rather
// than read as UTF-8.
wxString Shown(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }

// One reason for each kind of unusable note. The unreadable case and the removal failure add the
// system's text for the stored errno; the two cases about a renamed copy also name that file.
wxString Why(const StoppedSaves::Unread& note) {
    using Why = StoppedSaves::Unread::Why;
    switch (note.why) {
    case Why::kUnreadable:
        return wxString(std::strerror(note.error), wxConvLibc);
    case Why::kMalformed:
        return wxString::FromUTF8("このプログラムの保存の記録の形式ではありません。");
    case Why::kEarlierForm:
        return wxString::FromUTF8("このプログラムの以前の版の保存の記録です。この版では使いません。");
    case Why::kNotItsCopy:
        return wxString::FromUTF8("記録にある写しのファイルは、記録したファイルではありません。");
    case Why::kAsideNotItsCopy:
        return wxString::FromUTF8("写しを削除するために名前を変えたファイルは、記録した写しではありません:\n") +
               Shown(note.file);
    case Why::kAsideNotRemoved:
        return wxString::FromUTF8("写しを削除する途中で止まったファイルを削除できません (") +
               wxString(std::strerror(note.error), wxConvLibc) + "):\n" + Shown(note.file);
    }
    // Reached only when note.why holds a value outside the listed enumerators; the reason is then
    // empty.
    return wxString();
}

// What the user is told of the copies in each state: what they are, and
// the words before the copies of each file.
struct Section {
    State state;
    const char* what;
    const char* copies;
};
// The order of this table is the order of the sections in the notice.
const Section kSections[] = {
    {State::kStopped, "設定ファイルの保存が最後まで終わっていません。書き込みが途中で止まったおそれがあります。",
     "保存する前の内容は次のファイルにあります:"},
    {State::kWrittenSince, "設定ファイルの保存が途中で止まりましたが、その後にファイルは書き換えられています。",
     "止まった保存の前の内容は次のファイルにあります (今のファイルより古い内容です):"},
    {State::kUnrecorded,
     "設定ファイルの写しの名前のファイルがありますが、このプログラムが使える保存の記録にはありません。"
     "いつの内容かはわかりません。",
     "写しの名前のファイル:"},
};

// Each file once, with its copies in state, in the order first found;
// empty when there are none.
wxString SectionText(const std::vector<StoppedSaves::Save>& saves, const Section& section) {
    // A linear scan rather than a set keeps the files in the order they were first found.
    std::vector<std::string> files;
    for (const StoppedSaves::Save& save : saves) {
        if (save.state != section.state)
            continue;
        bool known = false;
        for (const std::string& file : files)
            known = known || file == save.file;
        if (!known)
            files.push_back(save.file);
    }
    if (files.empty())
        return wxString();
    wxString text = wxString::FromUTF8(section.what);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The first file goes on the line after the section's heading, and each later file after a
        // blank line. Each file is followed by a blank line, the copies heading and one copy per
        // line, so file A with copies a1 and a2 gives A, blank, heading, a1, a2.
        text += (i == 0 ? "\n" : "\n\n") + Shown(files[i]) + "\n\n" + wxString::FromUTF8(section.copies);
        for (const StoppedSaves::Save& save : saves)
            if (save.state == section.state && save.file == files[i])
                text += "\n" + Shown(save.copy);
    }
    return text + wxString::FromUTF8("\n\n内容を確かめ、不要になったら削除してください。");
}

}  // namespace

// Saves in the kWrittenSince and kUnrecorded states are left out, even when they name a copy.
std::vector<std::string> StoppedSaveNotice::Copies() const {
    std::vector<std::string> copies;
    for (const StoppedSaves::Save& save : found.saves)
        if (save.state == State::kStopped)
            copies.push_back(save.copy);
    return copies;
}

wxString StoppedSaveNotice::Text() const {
    wxString text;
    // Empty parts are skipped and a blank line goes only between two parts, so a state with no
    // files leaves no stray separator.
    const auto add = [&text](const wxString& part) {
        if (!part.empty())
            text += (text.empty() ? "" : "\n\n") + part;
    };
    for (const Section& section : kSections)
        add(SectionText(found.saves, section));
    // Each unread note shows its own path on one line and its reason on the next, with one closing
    // request after all of them.
    if (!found.unread.empty()) {
        wxString unread =
            wxString::FromUTF8("設定ファイルの保存の記録を使えません。記録に書かれたファイルは変更しません。");
        for (const StoppedSaves::Unread& note : found.unread)
            unread += "\n" + Shown(note.note) + "\n" + Why(note);
        add(unread + wxString::FromUTF8("\n\n記録を確かめ、不要になったら削除してください。"));
    }
    return text;
}
