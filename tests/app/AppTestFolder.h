#pragma once
// A folder of a test's own (CTest runs test programs side by side in one
// folder), removed with its contents; and a stay in it as the current
// folder, where "\\.\COMn" finds the simulated box's COMn symlink.
#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class AppTestFolder {
public:
    AppTestFolder()
    {
        char name[] = "/tmp/quorvelix-app-XXXXXX";
        path = mkdtemp(name);
    }
    ~AppTestFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        wxArrayString files;
        wxDir::GetAllFiles(path, &files, wxEmptyString, wxDIR_FILES);
        for (const wxString& file : files) {
            names.push_back(std::string(wxFileName(file).GetFullName().utf8_str()));
        }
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
    std::string path;
};

class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char* old = getcwd(nullptr, 0);
        previous = old;
        std::free(old);
        if (chdir(folder.c_str()) != 0) {
            previous.clear();
        }
    }
    ~CurrentFolder()
    {
        if (!previous.empty() && chdir(previous.c_str()) != 0) {
            previous.clear();
        }
    }

private:
    std::string previous;
};
