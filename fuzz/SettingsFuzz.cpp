// libFuzzer target: arbitrary bytes as a settings file, loaded, saved and
// loaded again the way the settings file does it. A text the checks let
// through must never trip one of the file-config parser's assertions, and
// a file that loads must keep what it holds through a save: the settings
// saved come back, and so does every entry of other programs (a failed
// check aborts). Seeds: fuzz/corpus/settings. Most of an input's time goes
// to writing the 920 keys into the configuration object and reading them
// back, which every input needs.
#include "settings/CommonVariables.h"
#include "settings/SettingsFile.h"
#include "support/SettingsRoundTrip.h"

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void AbortOnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                      const wxString&)
{
    std::fprintf(stderr, "toolkit assertion %s:%d %s: %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(function.utf8_str()), static_cast<const char*>(condition.utf8_str()));
    std::abort();
}

struct Toolkit {
    Toolkit()
    {
        // A user's session knows Unicode blanks (U+3000 and the like).
        std::setlocale(LC_CTYPE, "C.UTF-8");
        wxSetAssertHandler(&AbortOnAssertion);
        wxLog::EnableLogging(false);
    }
    wxInitializer initializer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Toolkit toolkit;
    if (size > SettingsFile::kMaxFileSize)
        return 0;  // refused on its size alone
    const std::unique_ptr<wxFileConfig> file =
        SettingsFile::Parse(std::string(reinterpret_cast<const char*>(data), size), nullptr);
    if (!file)
        return 0;
    CommonVariables settings;
    SettingsFile::ReadAll(*file, settings);
    const std::vector<ConfigEntries::Entry> foreign = SettingsRoundTrip::Foreign(*file);
    std::string saved;
    SettingsSaveProblem problem;
    if (!SettingsFile::Compose(*file, settings, saved, problem))
        return 0;  // refused with a reason: nothing would be written
    wxString why;
    const std::unique_ptr<wxFileConfig> reread = SettingsFile::Parse(saved, &why);
    if (!reread) {
        std::fprintf(stderr, "a save wrote a file that the next load refuses: %s\n",
                     static_cast<const char*>(why.utf8_str()));
        std::abort();
    }
    CommonVariables loaded;
    SettingsFile::ReadAll(*reread, loaded);
    ConfigEntries::Difference difference = SettingsRoundTrip::StoredDifference(settings, loaded);
    const char* what = "setting";
    if (!difference.Any()) {
        difference = ConfigEntries::FirstDifference(foreign, SettingsRoundTrip::Foreign(*reread));
        what = "key of another program";
    }
    if (difference.Any()) {
        std::fprintf(stderr, "a save and the next load changed a %s: %s\n", what,
                     SettingsRoundTrip::Describe(difference).c_str());
        std::abort();
    }
    return 0;
}
