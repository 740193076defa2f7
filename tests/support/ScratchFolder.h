#pragma once
// A folder of a test's own under /tmp (CTest runs test programs side by side
// in one folder), removed with everything in it, folders the test closed
// included (an ordinary user removes nothing in a folder they may not list
// or enter until it is opened again); and a stay in a folder as the current
// one, where "Quorvelix.ini" and the "\\.\COMn" links are found. A test
// whose writers sync at every step, and which needs the calls rather than
// the disk's wait (one that stops a writer at each of its calls), takes its
// folder in memory: under /dev/shm where that is a file system in memory
// (tmpfs) the test may write, else under /tmp.
#include <sys/statfs.h>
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
    enum class Where { kDisk, kMemory };

    explicit ScratchFolder(Where where = Where::kDisk)
    {
        std::string pattern = std::string(where == Where::kMemory ? MemoryRoot() : "/tmp") + "/quorvelix-test-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            path = pattern;
    }

    // Where Where::kMemory folders go: /dev/shm when it is a tmpfs this
    // process may write, else /tmp.
    static const char* MemoryRoot()
    {
        constexpr long kTmpfsMagic = 0x01021994;
        struct statfs shm;
        if (statfs("/dev/shm", &shm) == 0 && static_cast<long>(shm.f_type) == kTmpfsMagic &&
            access("/dev/shm", W_OK | X_OK) == 0)
            return "/dev/shm";
        return "/tmp";
    }
    ~ScratchFolder()
    {
        if (path.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(path, error);
        if (error) {
            OpenUp(path);
            std::filesystem::remove_all(path, error);
        }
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
    // Every name in a folder, whatever it is (files, links, folders), sorted;
    // none for a folder that cannot be read.
    static std::vector<std::string> EntriesOf(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code unreadable;
        for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable))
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

private:
    // Gives the owner every right on the folder and the folders below it
    // (only folders: links are not followed).
    static void OpenUp(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            std::error_code ignored;
            if (entry->symlink_status(ignored).type() == fs::file_type::directory)
                OpenUp(entry->path());
        }
    }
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
