#pragma once
// This program's groups and keys in the settings file, as the parser keys
// them (ConfigLines: resolved, in lower case): each group a save writes keys
// into, the groups on the way to them (RangeControl above
// RangeControl/Channel_1), and the keys of each. Whatever else a file holds
// belongs to other programs (or to the user) and a save keeps it as it
// stands. Any thread.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OwnKeys {
public:
    // paths: every key's full path as written ("/Group/Sub/Key").
    explicit OwnKeys(const std::vector<std::string>& paths);

    bool IsOwnGroup(const std::string& groupKey) const { return groups.count(groupKey) != 0; }
    bool IsOwnKey(const std::string& groupKey, const std::string& entryKey) const;
    // The group key of a full path ("/Group/Sub/Key" gives "/group/sub").
    static std::string GroupKeyOfPath(const std::string& path);

private:
    std::unordered_map<std::string, std::unordered_set<std::string>> groups;
};
