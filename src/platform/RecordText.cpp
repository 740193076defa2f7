/*
 * Escapes bytes so each name or path is one word, undoes that strictly, splits lines at every
 * blank, and reads bounded decimal numbers. Unescaped refuses a raw blank, a control byte, a raw
 * '%' and a '%' without two upper-case digits after it.
 */
#include "platform/RecordText.h"

#include <cstdio>

namespace RecordText {

namespace {

constexpr unsigned char kDelete = 0x7F;

bool Escapes(unsigned char byte) { return byte <= ' ' || byte == '%' || byte == kDelete; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Escaped(const std::string& bytes) {
    std::string word;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (Escapes(byte)) {
            char code[4];
            // %02X gives upper-case digits, the only ones HexDigit takes: a blank becomes %20 and
            // '%' becomes %25.
            std::snprintf(code, sizeof code, "%%%02X", byte);
            word += code;
        } else {
            word += c;
        }
    }
    return word;
}

bool Unescaped(const std::string& word, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            if (Escapes(static_cast<unsigned char>(word[i])))
                return false;
            bytes += word[i];
            continue;
        }
        // Two digits must follow: for "%4" at the end of a word, i + 2 equals the size and the
        // word is refused.
        if (i + 2 >= word.size())
            return false;
        const int high = HexDigit(word[i + 1]);
        const int low = HexDigit(word[i + 2]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        // Every blank ends a word, so "a  b" gives "a", "" and "b", and an empty line gives one
        // empty word.
        words.push_back(line.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            return words;
        start = blank + 1;
    }
}

bool Number(const std::string& word, std::uintmax_t max, std::uintmax_t& value) {
    if (word.empty() || (word[0] == '0' && word.size() > 1))
        return false;
    std::uintmax_t number = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<std::uintmax_t>(c - '0');
        // Checked before multiplying, so number never passes max: with max 255 and 25 read, digit
        // 6 gives (255 - 6) / 10 = 24 < 25, refused, while digit 5 gives 25, accepted as 255.
        if (number > (max - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    value = number;
    return true;
}

}  // namespace RecordText
