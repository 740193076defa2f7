#include "settings/OwnKeys.h"

#include "settings/ConfigLines.h"

OwnKeys::OwnKeys(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string folded = ConfigLines::Folded(path);
        const std::size_t last = folded.rfind('/');
        groups[folded.substr(0, last)].insert(folded.substr(last + 1));
        // The groups on the way to it are this program's too.
        for (std::size_t slash = last; slash != 0 && slash != std::string::npos; slash = folded.rfind('/', slash - 1))
            groups[folded.substr(0, slash)];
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
