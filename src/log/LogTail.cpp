/*
 * Turns each batch of text into an edit that keeps the log window to at most maxLines lines. It
 * tracks the length of every kept line, so the characters to cut from the front are known without
 * reading the window. Add must see exactly the text appended to the window, and Clear must follow
 * any clearing of it.
 */
#include "log/LogTail.h"

#include <algorithm>

// A maxLines of 0 becomes 1.
LogTail::LogTail(std::size_t maxLines) : maxLines(std::max<std::size_t>(maxLines, 1)) {}

LogTail::Update LogTail::Add(const wxString& text)
{
    std::deque<std::size_t> added;
    std::size_t lineStart = 0;
    const std::size_t length = text.length();
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            added.push_back(i + 1 - lineStart);
            lineStart = i + 1;
        }
    }
    if (lineStart < length) {
        added.push_back(length - lineStart);  // a last line without newline
    }

    Update update;
    if (added.size() >= maxLines) {
        std::size_t skipChars = 0;
        while (added.size() > maxLines) {
            skipChars += added.front();
            added.pop_front();
        }
        lineLengths = std::move(added);
        update.replaceAll = true;
        update.append = text.Mid(skipChars);
        return update;
    }

    lineLengths.insert(lineLengths.end(), added.begin(), added.end());
    while (lineLengths.size() > maxLines) {
        update.removeFront += lineLengths.front();
        lineLengths.pop_front();
    }
    update.append = text;
    return update;
}

void LogTail::Clear()
{
    lineLengths.clear();
}
