#pragma once
// A character-type locale that knows Unicode, as a user's session has: blanks
// such as U+3000 then count as white space to the file-config parser.
#include <clocale>
#include <string>

class Utf8CharacterTypes {
public:
    Utf8CharacterTypes() : previous(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, "C.UTF-8"); }
    ~Utf8CharacterTypes() { std::setlocale(LC_CTYPE, previous.c_str()); }
    Utf8CharacterTypes(const Utf8CharacterTypes&) = delete;
    Utf8CharacterTypes& operator=(const Utf8CharacterTypes&) = delete;

private:
    std::string previous;
};
