#pragma once
// The plain reference for the CSV's numbers: printf("%e") in the C locale,
// whatever locale the toolkit installed.
#include <cstdio>
#include <string>

#include <locale.h>

inline std::string PrintfE(double value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = uselocale(cLocale);
    char text[64];
    std::snprintf(text, sizeof text, "%e", value);
    uselocale(previous);
    return text;
}
