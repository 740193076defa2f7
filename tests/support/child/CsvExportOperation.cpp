// The CSV export as the settings panel runs it once the user chose a name
// (CsvExportFlow), for the tests that stop it at chosen calls or run two at
// once: the store is filled with a pattern the test knows, each question is
// answered as told, and each message the user would see is written on
// standard output:
//
//     [question]
//     <text>
//     [notice]      (what was put right, where no question followed)
//     [error]
//
// csv-export CHOSEN SAMPLES PATTERN ANSWERS
//   SAMPLES per channel; PATTERN a number that sets the values (exports of
//   two patterns differ in every page); ANSWERS the answers to the
//   questions in turn, comma-separated, the last for any after it: "yes" or
//   "no", each perhaps held with "@FILE": the child then makes FILE.asked
//   (the test sees it at its question) and answers once FILE is there, or
//   no after kHoldBound, saying "[held too long]".
#include "child/ChildOperations.h"
#include "support/SupervisionChannel.h"

#include "export/CsvExportFlow.h"
#include "store/GraphControl.h"

#include <wx/datetime.h>
#include <wx/init.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Longer than any test holds a question open on a loaded machine.
constexpr std::chrono::seconds kHoldBound{60};
constexpr std::chrono::milliseconds kHoldPause{5};

void Say(const char* kind, const wxString& text)
{
    std::printf("[%s]\n%s\n", kind, static_cast<const char*>(text.utf8_str()));
    std::fflush(stdout);
}

struct Answer {
    bool yes = false;
    std::string heldUntil;  // a file to wait for; empty: at once
};

std::vector<Answer> AnswersOf(const std::string& text)
{
    std::vector<Answer> answers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t at = word.find('@');
        Answer answer;
        answer.yes = word.compare(0, at, "yes") == 0;
        if (at != std::string::npos) {
            answer.heldUntil = word.substr(at + 1);
        }
        answers.push_back(answer);
        if (comma == std::string::npos) {
            return answers;
        }
        start = comma + 1;
    }
}

bool Exists(const std::string& path)
{
    struct stat entry;
    return ::lstat(path.c_str(), &entry) == 0;
}

bool Give(const Answer& answer)
{
    if (answer.heldUntil.empty()) {
        return answer.yes;
    }
    const int asked = ::open((answer.heldUntil + ".asked").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (asked >= 0) {
        ::close(asked);
    }
    const auto deadline = std::chrono::steady_clock::now() + kHoldBound;
    while (!Exists(answer.heldUntil)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::printf("[held too long]\n");
            return false;
        }
        std::this_thread::sleep_for(kHoldPause);
    }
    return answer.yes;
}

// The store every run fills: made once (its slots and the test pattern it
// starts with cost more under a sanitizer than an export of a few pages),
// and kept to the end.
GraphControl& Store()
{
    static GraphControl* const store = new GraphControl;
    return *store;
}

int CsvExport(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: csv-export CHOSEN SAMPLES PATTERN ANSWERS\n");
        return SupervisionChannel::kUsage;
    }
    const unsigned samples = static_cast<unsigned>(std::strtoul(arguments[1].c_str(), nullptr, 10));
    const unsigned pattern = static_cast<unsigned>(std::strtoul(arguments[2].c_str(), nullptr, 10));
    const std::vector<Answer> answers = AnswersOf(arguments[3]);

    wxInitializer toolkit;
    GraphControl& store = Store();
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
    std::size_t asked = 0;
    CsvExportFlow::Run(
        store, wxString::FromUTF8(arguments[0].c_str()),
        [&](const wxString& question) {
            Say("question", question);
            const Answer& answer = answers[std::min(asked++, answers.size() - 1)];
            return Give(answer);
        },
        [](const wxString& text, bool error) { Say(error ? "error" : "notice", text); });
    return 0;
}

[[maybe_unused]] const bool registered = ChildOperations::Register("csv-export", CsvExport) &&
                                         ChildOperations::RegisterReadying("csv-export", [] { Store(); });

}  // namespace
