#pragma once
// While it lives, an environment variable holds the value given (null:
// unset); then it holds what it held before, or is unset again.
// Process-wide; the test's thread.
#include <cstdlib>
#include <string>

class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name)) {
            hadOne = true;
            previous = old;
        }
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable()
    {
        if (hadOne)
            ::setenv(name, previous.c_str(), 1);
        else
            ::unsetenv(name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name;
    bool hadOne = false;
    std::string previous;
};
