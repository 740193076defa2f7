#pragma once
// Reading and writing one settings-file key with its type and domain. A read
// changes the field only when the key is present, parses completely as its
// type and lies in the field's domain (indices are clamped to their table
// instead); a present value that the field does not take is reported to the
// reader's RefusedKeys. Numbers are read by the editor's entry rule
// (EntryNumber: decimal text only, integers of 32 bits, finite reals), so a
// file holds no number that the editor would not take. Values are C-locale
// text: integers "%ld", booleans 1/0, reals "%g", periods as their one-byte
// code. GUI thread.
#include "settings/ConfigReader.h"
#include "settings/PeriodValue.h"

#include <wx/confbase.h>
#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <cmath>

class ConfigKey {
public:
    // False when the key is missing, or present but not a decimal whole
    // number of 32 bits (refused then); what shows as a gap or nothing
    // around it is ignored (ShownPart).
    static bool ReadLong(ConfigReader& config, const wxString& path, long& value);
    // False when the key is missing, or present but not a finite decimal
    // number (refused then); what shows as a gap or nothing around it is
    // ignored (ShownPart).
    static bool ReadReal(ConfigReader& config, const wxString& path, double& value);
    // A value as an editor shows it at its ends: without Unicode's blanks
    // and the characters that show nothing (UnicodeBlank) at either end,
    // ASCII's among them ("5\u3000", "\u00A05", "\u200B5\uFE0F" give "5").
    // Numbers and the port name are read so.
    static wxString ShownPart(const wxString& value);
    // False when the key is missing.
    static bool ReadText(ConfigReader& config, const wxString& path, wxString& value);

    // Field is int or std::atomic<int>: kept when the value lies outside min..max.
    template <class Field>
    static void Int(ConfigReader& config, const wxString& path, Field& field, long min, long max) {
        long value = 0;
        if (!ReadLong(config, path, value))
            return;
        if (value >= min && value <= max)
            field = static_cast<int>(value);
        else
            config.Refuse(path);
    }
    // A table index: a value outside min..max is clamped to the nearest end.
    template <class Field>
    static void Index(ConfigReader& config, const wxString& path, Field& field, long min, long max) {
        long value = 0;
        if (ReadLong(config, path, value))
            field = static_cast<int>(std::clamp(value, min, max));
    }
    // Any whole number is taken; non-zero is true.
    template <class Field>
    static void Bool(ConfigReader& config, const wxString& path, Field& field) {
        long value = 0;
        if (ReadLong(config, path, value))
            field = value != 0;
    }
    // Field is double or std::atomic<double>: kept unless isValid(value)
    // (which sees NaN and infinities too: the field's own domain rule).
    template <class Field>
    static void Real(ConfigReader& config, const wxString& path, Field& field, bool (*isValid)(double)) {
        double value = 0;
        if (!ReadReal(config, path, value))
            return;
        if (isValid(value))
            field = value;
        else
            config.Refuse(path);
    }
    static void Text(ConfigReader& config, const wxString& path, wxString& field);
    // A code that no table entry has becomes the code-255 entry.
    static void Period(ConfigReader& config, const wxString& path, PeriodValue& field);

    static void WriteInt(wxConfigBase& config, const wxString& path, long value);
    static void WriteBool(wxConfigBase& config, const wxString& path, bool value);
    static void WriteReal(wxConfigBase& config, const wxString& path, double value);
    static void WriteText(wxConfigBase& config, const wxString& path, const wxString& value);
    static void WritePeriod(wxConfigBase& config, const wxString& path, const PeriodValue& value);
};
