// What a file holds against a write in place of a new text over an old
// one: each state a kill or a power cut can leave (the system writes a
// page, 4 KiB, at a time: each page old or new, the length the old one,
// the new one, or a page boundary the write reached between them) is the
// old text, the new one or part of each; any other text was written since.
// The files are made here from the two texts, page by page.
#include "platform/TextBlocks.h"

#include "platform/RecordText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPage = TextBlocks::kBlockSize;
using Holding = TextBlocks::Holding;

// Bytes that differ from the other text's at every place.
std::string Text(std::size_t size, char first) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += static_cast<char>(first + static_cast<char>(i % 23));
    return text;
}

// Page by page: 'o' the old text's, 'n' the new one's, 'z' zeros; then
// cut (or grown with zeros) to length.
std::string Pages(const std::string& old, const std::string& now, const std::string& pages, std::size_t length) {
    std::string file;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string& from = pages[i] == 'o' ? old : now;
        for (std::size_t at = i * kPage; at < (i + 1) * kPage; ++at)
            file += pages[i] == 'z' || at >= from.size() ? '\0' : from[at];
    }
    file.resize(length, '\0');
    return file;
}

struct Case {
    const char* what;
    std::function<std::string(const std::string& old, const std::string& now)> file;
    Holding holding;
};

void ExpectEach(std::size_t oldSize, std::size_t newSize, const std::vector<Case>& cases) {
    const std::string old = Text(oldSize, 'a');
    const std::string now = Text(newSize, 'A');
    const TextBlocks written(now, old.size());
    TextBlocks read;
    std::vector<std::string> words = RecordText::Words(written.Words());
    ASSERT_TRUE(TextBlocks::FromWords(words, read)) << written.Words();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.file(old, now);
        EXPECT_EQ(c.holding, written.Of(file, old));
        EXPECT_EQ(c.holding, read.Of(file, old)) << "read back from its words";
    }
}

TEST(TextBlocks, TellsWhatAStoppedWriteOfAShorterTextLeavesFromAnyOther) {
    // 3.5 pages of old text under 2.5 pages of new.
    const std::size_t oldSize = 3 * kPage + kPage / 2;
    const std::size_t newSize = 2 * kPage + kPage / 2;
    ExpectEach(oldSize, newSize, {
        {"the old text", [](auto& old, auto&) { return old; }, Holding::kOldText},
        {"the new text", [](auto&, auto& now) { return now; }, Holding::kNewText},
        {"killed after a page", [=](auto& old, auto& now) { return Pages(old, now, "nooo", oldSize); },
         Holding::kPartOfEach},
        {"killed before the cut: the new text's end, the old one after it",
         [=](auto& old, auto& now) { return now + old.substr(newSize); }, Holding::kPartOfEach},
        {"cut, its last page not on the disk yet", [=](auto& old, auto& now) { return Pages(old, now, "nno", newSize); },
         Holding::kPartOfEach},
        {"power cut: pages of each", [=](auto& old, auto& now) { return Pages(old, now, "onoo", oldSize); },
         Holding::kPartOfEach},
        {"another text of the old length", [=](auto&, auto&) { return Text(oldSize, '0'); }, Holding::kOther},
        {"the old text, a byte changed", [](auto& old, auto&) { std::string file = old; file[kPage + 7] ^= 1; return file; },
         Holding::kOther},
        {"the new text, a byte changed", [](auto&, auto& now) { std::string file = now; file[2 * kPage + 1] ^= 1; return file; },
         Holding::kOther},
        {"the new text's end, then another text",
         [=](auto&, auto& now) { return now + Text(oldSize - newSize, '0'); }, Holding::kOther},
        {"the new text and a byte more", [](auto&, auto& now) { return now + "x"; }, Holding::kOther},
        {"the old text cut between page boundaries", [](auto& old, auto&) { return old.substr(0, 3 * kPage + 1); },
         Holding::kOther},
        {"empty", [](auto&, auto&) { return std::string(); }, Holding::kOther},
    });
}

TEST(TextBlocks, TellsWhatAStoppedWriteOfALongerTextLeavesFromAnyOther) {
    // 1.5 pages of old text under 3.5 pages of new.
    const std::size_t oldSize = kPage + kPage / 2;
    const std::size_t newSize = 3 * kPage + kPage / 2;
    ExpectEach(oldSize, newSize, {
        {"the old text", [](auto& old, auto&) { return old; }, Holding::kOldText},
        {"the new text", [](auto&, auto& now) { return now; }, Holding::kNewText},
        {"killed after two pages", [](auto& old, auto& now) { return Pages(old, now, "nn", 2 * kPage); },
         Holding::kPartOfEach},
        {"killed after a page", [=](auto& old, auto& now) { return Pages(old, now, "no", oldSize); },
         Holding::kPartOfEach},
        {"power cut: the old length, the new text in its last page",
         [=](auto& old, auto& now) { return Pages(old, now, "on", oldSize); }, Holding::kPartOfEach},
        {"power cut: the new length, its pages past the old text not on the disk",
         [=](auto& old, auto& now) { return Pages(old, now, "nozz", newSize); }, Holding::kPartOfEach},
        {"the old length, the new text in its last page a byte changed",
         [=](auto& old, auto& now) { std::string file = Pages(old, now, "on", oldSize); file[kPage + 3] ^= 1; return file; },
         Holding::kOther},
        {"the new text cut between page boundaries", [](auto&, auto& now) { return now.substr(0, 2 * kPage + 5); },
         Holding::kOther},
        {"another text of the new length", [=](auto&, auto&) { return Text(newSize, '0'); }, Holding::kOther},
    });
}

// What a record holds is input: words the writer never gives are refused.
TEST(TextBlocks, WordsTheWriterNeverGivesAreRefused) {
    const std::string now = Text(2 * kPage + 10, 'A');
    const std::string words = TextBlocks(now, kPage + 1).Words();
    const std::vector<std::string> good = RecordText::Words(words);
    ASSERT_EQ(6u, good.size()) << words;  // size, cut, its hash, three blocks
    TextBlocks read;
    EXPECT_TRUE(TextBlocks::FromWords(good, read));
    struct Case {
        const char* what;
        std::size_t word;
        std::string as;
    };
    const Case cases[] = {
        {"a block more than the size holds", 0, std::to_string(2 * kPage)},
        {"a size with a leading zero", 0, "0" + good[0]},
        {"the cut on a page boundary", 1, std::to_string(kPage)},
        {"the cut past the end", 1, std::to_string(3 * kPage)},
        {"a cut without its hash", 2, "-"},
        {"a hash past 64 bits", 3, "18446744073709551616"},
        {"a hash that is no number", 4, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> edited = good;
        edited[c.word] = c.as;
        EXPECT_FALSE(TextBlocks::FromWords(edited, read));
    }
    std::vector<std::string> fewer = good;
    fewer.pop_back();
    EXPECT_FALSE(TextBlocks::FromWords(fewer, read)) << "a block short";
}

}  // namespace
