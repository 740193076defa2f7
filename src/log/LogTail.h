#pragma once
// Keeps the log text to a bounded tail of lines: tells the log panel how much
// to cut from the front when new lines arrive. No window; GUI thread.
#include <wx/string.h>

#include <cstddef>
#include <deque>

class LogTail {
public:
    static constexpr std::size_t kDefaultMaxLines = 10000;

    explicit LogTail(std::size_t maxLines = kDefaultMaxLines);

    struct Update {
        bool replaceAll = false;      // the text becomes `append` alone
        std::size_t removeFront = 0;  // characters to cut from the front first
        wxString append;              // text to add at the end
    };

    // text: whole lines, each ending with a newline.
    Update Add(const wxString& text);
    void Clear();
    std::size_t GetLineCount() const { return lineLengths.size(); }
    std::size_t GetMaxLines() const { return maxLines; }

private:
    std::size_t maxLines;
    std::deque<std::size_t> lineLengths;  // characters, the newline included
};
