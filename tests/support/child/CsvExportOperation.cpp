// The CSV export as the settings panel runs it once the user chose a name
// (CsvExportFlow), for the tests that stop it at chosen calls: the store is
// filled with a pattern the test knows, the question is answered as told,
// and each message the user would see is written on standard output:
//
//     [question]
//     <text>
//     [notice]      (what was put right, where no question followed)
//     [error]
//
// csv-export CHOSEN SAMPLES PATTERN ANSWER [ASKED HELD]
//   SAMPLES per channel; PATTERN a number that sets the values (exports of
//   two patterns differ in every page); ANSWER yes or no. ASKED HELD: in a
//   mount namespace of the child's own, the file HELD is mounted over the
//   name ASKED, so that a look-up of ASKED finds HELD's file while the
//   folder's list holds ASKED for another, as a file system that ignores
//   case shows DATA_001.CSV to a look-up of data_001.csv. Where the system
//   allows no such namespace the child says "unavailable: <why>" and ends
//   with status 4.
#include "child/ChildOperations.h"
#include "support/SupervisionChannel.h"

#include "export/CsvExportFlow.h"
#include "store/GraphControl.h"

#include <wx/datetime.h>
#include <wx/init.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kUnavailable = 4;

void Say(const char* kind, const wxString& text)
{
    std::printf("[%s]\n%s\n", kind, static_cast<const char*>(text.utf8_str()));
    std::fflush(stdout);
}

bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        ::close(fd);
    }
    return written;
}

// HELD's file under the name ASKED, seen by this process alone.
bool MountOver(const std::string& asked, const std::string& held, std::string& why)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root makes a mount namespace of its own; a user first a user namespace
    // in which it is itself, with the rights to mount there.
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        why = std::string("unshare: ") + std::strerror(errno);
        return false;
    }
    if (uid != 0 && (!WriteProcFile("/proc/self/setgroups", "deny") ||
                     !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                     !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))) {
        why = std::string("identity in the user namespace: ") + std::strerror(errno);
        return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(held.c_str(), asked.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why = std::string("mount: ") + std::strerror(errno);
        return false;
    }
    return true;
}

int CsvExport(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 4 && arguments.size() != 6) {
        std::fprintf(stderr, "usage: csv-export CHOSEN SAMPLES PATTERN yes|no [ASKED HELD]\n");
        return SupervisionChannel::kUsage;
    }
    if (arguments.size() == 6) {
        std::string why;
        if (!MountOver(arguments[4], arguments[5], why)) {
            std::printf("unavailable: %s\n", why.c_str());
            return kUnavailable;
        }
    }
    const unsigned samples = static_cast<unsigned>(std::strtoul(arguments[1].c_str(), nullptr, 10));
    const unsigned pattern = static_cast<unsigned>(std::strtoul(arguments[2].c_str(), nullptr, 10));
    const bool yes = arguments[3] == "yes";

    wxInitializer toolkit;
    GraphControl store;
    store.SetStartTime(wxDateTime(1, wxDateTime::Jan, 2025, 12, 0, 0, 0));
    for (int ch = 0; ch < 2; ++ch) {
        store.Clear(ch, true);
        for (unsigned i = 0; i < samples; ++i) {
            const int code = static_cast<int>((i * (3 + ch) + pattern * 37) % 256) - 128;
            store.Append(ch, code / 128.0);
        }
    }
    if (!watch.Begin()) {
        return SupervisionChannel::kWatchRefused;
    }
    CsvExportFlow::Run(
        store, wxString::FromUTF8(arguments[0].c_str()),
        [yes](const wxString& question) {
            Say("question", question);
            return yes;
        },
        [](const wxString& text, bool error) { Say(error ? "error" : "notice", text); });
    return 0;
}

[[maybe_unused]] const bool registered = ChildOperations::Register("csv-export", CsvExport);

}  // namespace
