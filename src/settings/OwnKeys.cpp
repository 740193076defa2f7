#include "settings/OwnKeys.h"

#include "settings/ConfigLines.h"

OwnKeys::OwnKeys(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string folded = ConfigLines::Folded(path);
        const std::size_t slash = folded.rfind('/');
        groups[folded.substr(0, slash)].insert(folded.substr(slash + 1));
        for (std::size_t parent = folded.rfind('/', slash == 0 ? 0 : slash - 1); parent != 0 && parent != std::string::npos;
             parent = folded.rfind('/', parent - 1))
            groups[folded.substr(0, parent)];
    }
}

bool OwnKeys::IsOwnKey(const std::string& groupKey, const std::string& entryKey) const {
    const auto group = groups.find(groupKey);
    return group != groups.end() && group->second.count(entryKey) != 0;
}

std::string OwnKeys::GroupKeyOfPath(const std::string& path) {
    const std::string folded = ConfigLines::Folded(path);
    return folded.substr(0, folded.rfind('/'));
}
