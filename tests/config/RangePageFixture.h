#pragma once
// The range pages' tests on the folder's common page host, with the groups
// of a saved file that they compare.
#include "ConfigPageHost.h"

#include <sstream>
#include <string>
#include <vector>

class RangePageFixture : public ConfigPageHost {
protected:
    // About what a page gets inside the editor on a 1280 x 800 screen (the
    // buttons, the tabs and the margins take some 200 pixels).
    static constexpr int kSmallPageHeight = 600;

    // Every group of a saved settings file whose name starts with prefix:
    // its name with the prefix cut off, then its lines, in file order.
    static std::vector<std::string> GroupsUnder(const std::string& text, const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[') {
                inside = line.rfind("[" + prefix, 0) == 0;
                if (inside)
                    lines.push_back(line.substr(prefix.size() + 1));
            } else if (inside) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};
