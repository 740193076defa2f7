#include "platform/ProcessMark.h"

#include "platform/RecordText.h"

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

const char* const kBootIdFile = "/proc/sys/kernel/random/boot_id";
// The start time is the 22nd field of /proc/<pid>/stat, the 20th after the
// command's closing parenthesis (the command may hold blanks and parentheses).
constexpr int kStartFieldAfterCommand = 20;

std::string FirstLineOf(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// A word of the mark: no blank, no control byte, nothing empty.
std::string Word(const std::string& text) {
    std::string word;
    for (const char c : text)
        word += static_cast<unsigned char>(c) <= ' ' || c == 0x7F ? '?' : c;
    return word.empty() ? "?" : word;
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "?";
    return Word(name);
}

// False where the process is gone or its stat cannot be read.
bool StartOf(long pid, unsigned long long& start) {
    const std::string stat = FirstLineOf("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 0; i < kStartFieldAfterCommand; ++i)
        if (!(fields >> field))
            return false;
    char* end = nullptr;
    errno = 0;
    start = std::strtoull(field.c_str(), &end, 10);
    return errno == 0 && end != field.c_str() && *end == '\0';
}

// "key=value" into value; false for another key or no value.
bool Field(const std::string& word, const char* key, std::string& value) {
    const std::string prefix = std::string(key) + "=";
    if (word.compare(0, prefix.size(), prefix) != 0 || word.size() == prefix.size())
        return false;
    value = word.substr(prefix.size());
    return true;
}

}  // namespace

ProcessMark ProcessMark::OfThisProcess() {
    ProcessMark mark;
    mark.host = HostName();
    mark.boot = Word(FirstLineOf(kBootIdFile));
    mark.pid = static_cast<long>(::getpid());
    if (!StartOf(mark.pid, mark.start))
        mark.start = 0;
    return mark;
}

std::string ProcessMark::Text() const {
    return "host=" + host + " boot=" + boot + " pid=" + std::to_string(pid) + " start=" + std::to_string(start);
}

bool ProcessMark::Parse(const std::string& text, ProcessMark& mark) {
    // The words as Text() writes them: single blanks, numbers without a
    // leading zero.
    const std::vector<std::string> words = RecordText::Words(text);
    ProcessMark parsed;
    std::string pid;
    std::string start;
    std::uintmax_t pidNumber = 0;
    std::uintmax_t startNumber = 0;
    if (words.size() != 4 || !Field(words[0], "host", parsed.host) || !Field(words[1], "boot", parsed.boot) ||
        !Field(words[2], "pid", pid) || !Field(words[3], "start", start) ||
        !RecordText::Number(pid, INT32_MAX, pidNumber) || pidNumber == 0 ||
        !RecordText::Number(start, std::numeric_limits<unsigned long long>::max(), startNumber))
        return false;
    parsed.pid = static_cast<long>(pidNumber);
    parsed.start = static_cast<unsigned long long>(startNumber);
    mark = parsed;
    return true;
}

ProcessMark::State ProcessMark::Now() const {
    const ProcessMark here = OfThisProcess();
    if (host != here.host)
        return State::kElsewhere;
    if (here.boot == "?")
        return State::kUnknown;
    if (boot != here.boot)
        return State::kEnded;
    // Another user's process answers EPERM: it runs.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return State::kEnded;
    unsigned long long now = 0;
    if (!StartOf(pid, now))
        return State::kUnknown;  // hidden from this user (hidepid)
    return now == start ? State::kRunning : State::kEnded;
}
