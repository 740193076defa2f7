#pragma once
// A folder of a test's own under /tmp (CTest runs test programs side by side
// in one folder), removed with everything in it; and a stay in a folder as
// the current one, where "Quorvelix.ini" and the "\\.\COMn" links are found.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/quorvelix-test-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return path + "/" + name; }
    // The names of the plain files in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string path;
};

class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char* old = getcwd(nullptr, 0);
        previous = old != nullptr ? old : "";
        std::free(old);
        if (chdir(folder.c_str()) != 0)
            previous.clear();
    }
    ~CurrentFolder()
    {
        if (!previous.empty() && chdir(previous.c_str()) != 0)
            previous.clear();
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string previous;
};
