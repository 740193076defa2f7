#include "settings/OwnKeys.h"

#include "settings/ConfigLines.h"

#include <string_view>
#include <utility>

namespace {

// A full path's group part and its key ("/Group/Sub/Key": "/Group/Sub", "Key").
std::pair<std::string_view, std::string_view> Split(std::string_view path) {
    const std::size_t last = path.rfind('/');
    if (last == std::string_view::npos)
        return {std::string_view(), path};
    return {path.substr(0, last), path.substr(last + 1)};
}

}  // namespace

OwnKeys::OwnKeys(const std::vector<std::string>& paths) {
    // The paths come group by group: each group is resolved once.
    std::string_view lastGroup;
    std::unordered_set<std::string>* keys = nullptr;
    for (const std::string& path : paths) {
        const auto [group, key] = Split(path);
        if (keys == nullptr || group != lastGroup) {
            lastGroup = group;
            const std::string groupKey = ConfigLines::GroupKeyOf(group);
            keys = &groups[groupKey];
            // The groups on the way to it are this program's too.
            for (std::size_t slash = groupKey.rfind('/'); slash != 0 && slash != std::string::npos;
                 slash = groupKey.rfind('/', slash - 1))
                groups[groupKey.substr(0, slash)];
        }
        keys->insert(ConfigLines::Folded(key));
    }
}

bool OwnKeys::IsOwnKey(const std::string& groupKey, const std::string& entryKey) const {
    const auto group = groups.find(groupKey);
    return group != groups.end() && group->second.count(entryKey) != 0;
}

std::string OwnKeys::GroupKeyOfPath(const std::string& path) {
    return ConfigLines::GroupKeyOf(Split(path).first);
}
