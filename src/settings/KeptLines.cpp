/*
 * Checks that a save keeps the lines of a settings file that are not this program's. Both parsed
 * texts are filtered to the lines that are neither blank nor this program's group headers or keys.
 * The two lists are then compared pair by pair, in order, by text and by group key. At the first
 * mismatch it builds a message saying whether the line moved to another group, was added or was
 * dropped.
 */
#include "settings/KeptLines.h"

#include "settings/ConfigLines.h"
#include "settings/ConfigTextCheck.h"
#include "settings/OwnKeys.h"

#include <vector>

namespace {

using Line = ConfigLines::Line;

// Headers are dropped only for own groups. Entries are dropped only when both the group and the
// key are own. Every other kind is kept, even inside own groups. The pointers point into
// lines.Lines() and are valid only while lines lives.
std::vector<const Line*> LinesToKeep(const ConfigLines& lines, const OwnKeys& own) {
    std::vector<const Line*> kept;
    kept.reserve(lines.Lines().size());
    for (const Line& line : lines.Lines()) {
        switch (line.kind) {
        case ConfigLines::Kind::Blank:
            continue;
        case ConfigLines::Kind::Header:
            if (own.IsOwnGroup(lines.GroupKey(line.group)))
                continue;
            break;
        case ConfigLines::Kind::Entry:
            if (own.IsOwnGroup(lines.GroupKey(line.group)) && own.IsOwnKey(lines.GroupKey(line.group), lines.EntryKey(line)))
                continue;
            break;
        default:
            break;
        }
        kept.push_back(&line);
    }
    return kept;
}

wxString Utf8(const char* text) {
    return wxString::FromUTF8(text);
}

wxString ShownText(const ConfigLines& lines, const Line& line) {
    const std::string_view text = lines.TextOf(line);
    return ConfigTextCheck::Shown(wxString::FromUTF8(text.data(), text.size()));
}

wxString ShownGroup(const ConfigLines& lines, int group) {
    // Lines before the first header have no group name, so they get a fixed phrase instead.
    if (group == ConfigLines::kRootGroup)
        return Utf8("最初のグループの見出しの前");
    return Utf8("グループ [") + ConfigTextCheck::Shown(wxString::FromUTF8(lines.GroupName(group))) + "]";
}

}  // namespace

bool KeptLines::Same(const ConfigLines& before, const ConfigLines& after, const OwnKeys& own, wxString* why) {
    const std::vector<const Line*> kept = LinesToKeep(before, own);
    const std::vector<const Line*> written = LinesToKeep(after, own);
    const auto sameText = [&](const Line& a, const Line& b) { return before.TextOf(a) == after.TextOf(b); };
    std::size_t at = 0;
    // Stops at the first pair that differs in text or in group key.
    while (at < kept.size() && at < written.size() && sameText(*kept[at], *written[at]) &&
           before.GroupKey(kept[at]->group) == after.GroupKey(written[at]->group))
        ++at;
    // Both lists ran out together, so every kept line is present, in order.
    if (at == kept.size() && at == written.size())
        return true;
    if (why == nullptr)
        return false;
    // Same text under a different group means the line moved; the message names both groups.
    if (at < kept.size() && at < written.size() && sameText(*kept[at], *written[at])) {
        *why = wxString::Format(Utf8("%zu 行目「%s」(%s) が、書き込む内容では%s に入ります。"), kept[at]->number,
                                ShownText(before, *kept[at]), ShownGroup(before, kept[at]->group),
                                ShownGroup(after, written[at]->group));
        return false;
    }
    // A line of the file that comes later in the text to write: the text
    // has one more here.
    bool added = at < written.size() && at == kept.size();
    for (std::size_t later = at + 1; !added && at < kept.size() && later < written.size(); ++later)
        added = sameText(*kept[at], *written[later]);
    if (added) {
        *why = wxString::Format(Utf8("書き込む内容の %zu 行目「%s」(%s) は、元のファイルにない行です。"),
                                written[at]->number, ShownText(after, *written[at]),
                                ShownGroup(after, written[at]->group));
        return false;
    }
    *why = wxString::Format(Utf8("%zu 行目「%s」(%s) が、書き込む内容からなくなります。"), kept[at]->number,
                            ShownText(before, *kept[at]), ShownGroup(before, kept[at]->group));
    return false;
}
