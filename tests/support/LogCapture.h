/*
 * Constructing a LogCapture makes it the hub's observer, and destroying it sets the observer to
 * null. OnLog appends each line under the mutex, and the queries read under the same mutex.
 */
#pragma once
// Collects the lines written to the log hub during a test, from any thread.
#include "log/LogHub.h"

#include <wx/string.h>

#include <mutex>
#include <string>
#include <vector>

class LogCapture : public LogHub::Observer {
public:
    // Passed to Lines, it matches lines of every category.
    static constexpr int kAnyCategory = -1;

    LogCapture() { LogHub::SetObserver(this); }
    ~LogCapture() override { LogHub::SetObserver(nullptr); }
    // Not copyable, because the hub holds a pointer to this object.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void OnLog(const wxString& text, int category) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // Stored as UTF-8; Lines converts each text back with FromUTF8.
        lines.push_back({std::string(text.utf8_str()), category});
    }
    bool Contains(const std::string& part) { return Count(part) > 0; }
    int Count(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (const Line& line : lines)
            n += line.text.find(part) != std::string::npos;
        return n;
    }
    // The texts of one category (or all) in the order written.
    std::vector<wxString> Lines(int category = kAnyCategory)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<wxString> texts;
        for (const Line& line : lines)
            if (category == kAnyCategory || line.category == category)
                texts.push_back(wxString::FromUTF8(line.text));
        return texts;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.clear();
    }

private:
    struct Line {
        std::string text;
        int category;
    };
    std::mutex lock;
    std::vector<Line> lines;
};
