#pragma once
// The program runs with LC_CTYPE "C"; a test, or a library the toolkit
// loads, may set another. A check that something reads the same whatever
// the process's character types runs it under each a user may have: "C",
// "C.UTF-8" and "ja_JP.UTF-8" (test.sh compiles it where the system lacks
// it), and sets the process's own back after. The test's thread, while no
// other thread reads the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <locale.h>
#include <string>
#include <vector>

// What outcomeIn gives under each character type, the first one's expected
// of every other. outcomeIn gets the locale's name, for its messages.
inline void ExpectTheSameInEveryCharacterType(const std::function<std::string(const char* locale)>& outcomeIn) {
    std::vector<const char*> locales = {"C", "C.UTF-8"};
    if (locale_t japanese = ::newlocale(LC_CTYPE_MASK, "ja_JP.UTF-8", static_cast<locale_t>(0))) {
        ::freelocale(japanese);
        locales.push_back("ja_JP.UTF-8");
    } else {
        std::printf("(ja_JP.UTF-8 is not on this system: C and C.UTF-8 only)\n");
    }
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::vector<std::string> outcomes;
    for (const char* locale : locales) {
        if (std::setlocale(LC_CTYPE, locale) == nullptr) {
            ADD_FAILURE() << "no locale " << locale;
            continue;
        }
        outcomes.push_back(outcomeIn(locale));
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    for (std::size_t i = 1; i < outcomes.size(); ++i)
        EXPECT_EQ(outcomes[0], outcomes[i]) << locales[i];
}
