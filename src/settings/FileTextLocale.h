#pragma once
// The character types the settings file is read and written with, whatever
// the process's own LC_CTYPE: the program runs in "C" (the toolkit sets it
// back after asking for the charset), a test or another program may not.
// Unicode's (C.UTF-8), so that an ideographic blank (U+3000) is a blank and
// names compare without regard to case in every script, for the toolkit's
// file-config parser (which asks wxIsspace and compares names with the
// thread's locale) as for the checks beside it. While an object lives, the
// calling thread uses that locale; nothing else changes. Any thread.
#include <wx/string.h>

#include <locale.h>

class FileTextLocale {
public:
    FileTextLocale();
    ~FileTextLocale();
    FileTextLocale(const FileTextLocale&) = delete;
    FileTextLocale& operator=(const FileTextLocale&) = delete;

    // False when the system has no such locale: nothing may then be read or
    // written, as the file would read otherwise than it looks.
    bool IsOk() const { return previous != nullptr; }

    // The locale itself, for the *_l functions; (locale_t)0 when the system
    // lacks it.
    static locale_t Get();
    // For the user, when it is missing.
    static wxString Problem();

private:
    locale_t previous = nullptr;
};
