#include "settings/SettingsFile.h"

#include "settings/AtomicFileWriter.h"
#include "settings/CommonVariables.h"
#include "settings/ConfigReader.h"
#include "settings/ConfigTextCheck.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8BomSize = 3;
const wxString kChannelGroups[CommonVariables::kChannels] = {"Channel_1/", "Channel_2/"};

enum class FileRead { Missing, Read, Failed };

FileRead ReadBytes(const wxString& path, std::string& bytes) {
    const wxCharBuffer native = path.fn_str();
    if (!native.data())
        return FileRead::Failed;
    struct stat info;
    if (::stat(native.data(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    if (!S_ISREG(info.st_mode))
        return FileRead::Failed;
    FILE* file = std::fopen(native.data(), "rb");
    if (!file)
        return FileRead::Failed;
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? FileRead::Failed : FileRead::Read;
}

bool Decode(const std::string& bytes, const wxMBConv& conv, wxString& text) {
    if (bytes.empty()) {
        text.clear();
        return true;
    }
    const size_t length = conv.ToWChar(nullptr, 0, bytes.data(), bytes.size());
    if (length == wxCONV_FAILED)
        return false;
    wxWCharBuffer wide(length);
    conv.ToWChar(wide.data(), length, bytes.data(), bytes.size());
    text.assign(wide.data(), length);
    return true;
}

std::unique_ptr<wxFileConfig> ConfigFromText(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxMemoryInputStream stream(utf8.data(), utf8.length());
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    // A title "$HOME" must come back as written.
    config->SetExpandEnvVars(false);
    return config;
}

}  // namespace

bool SettingsFile::DecodeText(const std::string& bytes, wxString& text) {
    std::string body = bytes;
    if (body.compare(0, kUtf8BomSize, kUtf8Bom) == 0)
        body.erase(0, kUtf8BomSize);
    bool decoded = Decode(body, wxConvUTF8, text);
    if (!decoded) {
        // Files from the original platform hold Shift-JIS texts.
        wxCSConv shiftJis("CP932");
        decoded = shiftJis.IsOk() && Decode(body, shiftJis, text);
    }
    if (!decoded || text.find(wxUniChar(0)) != wxString::npos)
        return false;
    text.Replace("\r\n", "\n");
    return true;
}

std::string SettingsFile::EncodeText(const wxString& text) {
    wxString crlf(text);
    crlf.Replace("\r\n", "\n");
    crlf.Replace("\n", "\r\n");
    const wxScopedCharBuffer utf8 = crlf.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

SettingsFile::ReadResult SettingsFile::ReadExisting(std::unique_ptr<wxFileConfig>& config,
                                                   wxString* problem) const {
    std::string bytes;
    switch (ReadBytes(path, bytes)) {
    case FileRead::Missing:
        config = ConfigFromText(wxString());
        return ReadResult::Missing;
    case FileRead::Failed:
        if (problem != nullptr)
            *problem = wxString::FromUTF8("ファイルを読み出せません。");
        return ReadResult::Failed;
    case FileRead::Read:
        break;
    }
    wxString text;
    if (!DecodeText(bytes, text)) {
        if (problem != nullptr)
            *problem = wxString::FromUTF8("UTF-8 または Shift-JIS のテキストとして読めません。");
        return ReadResult::Failed;
    }
    // The file-config parser must never meet a text it asserts on.
    if (!ConfigTextCheck::Check(text, problem))
        return ReadResult::Failed;
    config = ConfigFromText(text);
    return ReadResult::Read;
}

bool SettingsFile::Load(CommonVariables& settings, wxString* problem, RefusedKeys* refused) const {
    wxLogNull quiet;  // the caller decides how to tell the user
    std::unique_ptr<wxFileConfig> config;
    switch (ReadExisting(config, problem)) {
    case ReadResult::Missing:
        return true;
    case ReadResult::Failed:
        return false;
    case ReadResult::Read:
        break;
    }
    ReadAll(*config, settings, refused);
    return true;
}

bool SettingsFile::Save(const CommonVariables& settings) const {
    wxLogNull quiet;
    // Start from what the file holds, so comments and foreign groups survive.
    std::unique_ptr<wxFileConfig> config;
    if (ReadExisting(config, nullptr) == ReadResult::Failed)
        return false;
    WriteAll(*config, settings);

    wxMemoryOutputStream stream;
    if (!config->Save(stream, wxConvUTF8))
        return false;
    const size_t size = stream.GetSize();
    std::string lfText(size, '\0');
    stream.CopyTo(&lfText[0], size);
    return AtomicFileWriter::Replace(path, EncodeText(wxString::FromUTF8(lfText.data(), lfText.size())));
}

void SettingsFile::ReadAll(wxConfigBase& file, CommonVariables& settings, RefusedKeys* refused) {
    RefusedKeys unreported;
    ConfigReader config(file, refused != nullptr ? *refused : unreported);
    settings.applTitle.Read(config);
    settings.dispControl.Read(config);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.inputSwitchControl[ch].Read(config, "InputControl/" + kChannelGroups[ch]);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.rangeControl[ch].Read(config, "RangeControl/" + kChannelGroups[ch]);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.rangeControlDefs[ch].Read(config, "RangeControlDefs/" + kChannelGroups[ch]);
    settings.timebaseControlDefs.Read(config);
    settings.deviceConf.Read(config);
}

void SettingsFile::WriteAll(wxConfigBase& config, const CommonVariables& settings) {
    settings.applTitle.Write(config);
    settings.dispControl.Write(config);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.inputSwitchControl[ch].Write(config, "InputControl/" + kChannelGroups[ch]);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.rangeControl[ch].Write(config, "RangeControl/" + kChannelGroups[ch]);
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.rangeControlDefs[ch].Write(config, "RangeControlDefs/" + kChannelGroups[ch]);
    settings.timebaseControlDefs.Write(config);
    settings.deviceConf.Write(config);
}
