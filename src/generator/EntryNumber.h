#pragma once
// Reads the number typed into an entry of the test-signal dialog, in the C
// locale whatever the process locale is. Any thread.
#include <string>

namespace EntryNumber {

// True and *value set when the whole text is one finite floating-point number
// (leading blanks allowed). Empty text, trailing characters, a value outside
// the double range, "inf" and "nan" are refused; *value is then untouched.
bool Parse(const std::string& text, double* value);

}  // namespace EntryNumber
