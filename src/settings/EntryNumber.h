#pragma once
// Reads the number typed into an entry (test-signal dialog, configuration
// editor), in the C locale whatever the process locale is. Any thread.
#include <wx/string.h>

#include <string>

namespace EntryNumber {

// True and *value set when the whole text is one finite decimal
// floating-point number (leading blanks allowed). Empty text, trailing
// characters, a value outside the double range, hexadecimal floats, "inf"
// and "nan" are refused; *value is then untouched.
bool Parse(const std::string& text, double* value);
bool Parse(const wxString& text, double* value);

// True and *value set when the whole text is a decimal integer (leading
// blanks and a sign allowed) that fits 32 bits; else *value is untouched.
bool ParseInt(const std::string& text, int* value);
bool ParseInt(const wxString& text, int* value);

}  // namespace EntryNumber
