#pragma once
// The words of the small texts this program keeps of its own work beside a
// user's files (an export's record, a save's note): a name or a path as one
// word, with '%', blanks and control bytes as %XX, so that a line splits at
// single blanks whatever the names hold; and a decimal number. What is read
// back is input like any other (a hand edit, a copy from elsewhere): a word
// these functions would never write is refused, never taken as something
// near it. Any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace RecordText {

std::string Escaped(const std::string& bytes);
// The bytes a word of Escaped stands for; false for a word it never gives
// (a '%' without two upper-case hexadecimal digits, a raw blank or control
// byte).
bool Unescaped(const std::string& word, std::string& bytes);

// A line's words, split at single blanks (two blanks in a row give an
// empty word).
std::vector<std::string> Words(const std::string& line);

// Decimal digits alone, without a leading zero (but "0"), at most max;
// false otherwise.
bool Number(const std::string& word, std::uintmax_t max, std::uintmax_t& value);

}  // namespace RecordText
