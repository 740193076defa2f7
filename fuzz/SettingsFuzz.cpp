// libFuzzer target: arbitrary bytes as a settings file, loaded and saved the
// way the settings file does it. A text the checks let through must never
// trip one of the file-config parser's assertions: the handler aborts.
// Seeds: fuzz/corpus/settings. Most of an input's time goes to writing the
// 920 keys into the configuration object and reading them back, which every
// input needs; the saved text is only counted, not kept, since copying it into
// a growing memory buffer cost a fifth of each input.
#include "settings/CommonVariables.h"
#include "settings/ConfigTextCheck.h"
#include "settings/SettingsFile.h"

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    wxString text;
    if (!SettingsFile::DecodeText(std::string(reinterpret_cast<const char*>(data), size), text) ||
        !ConfigTextCheck::Check(text, nullptr))
        return 0;
    // As the settings file builds its configuration object.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxMemoryInputStream input(utf8.data(), utf8.length());
    wxFileConfig config(input, wxConvUTF8);
    config.SetExpandEnvVars(false);
    CommonVariables settings;
    SettingsFile::ReadAll(config, settings);
    SettingsFile::WriteAll(config, settings);
    wxCountingOutputStream output;
    config.Save(output, wxConvUTF8);
    return 0;
}
