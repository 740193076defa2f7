// The words of the texts this program keeps of its own work (an export's
// record, a save's note): every byte comes back as it went, a line splits
// at single blanks whatever a name holds, and a word or number the writer
// never gives is refused rather than read as something near it.
#include "platform/RecordText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(RecordText, EveryByteComesBackAndAWordHoldsNoBlank)
{
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    const std::string word = RecordText::Escaped(every);
    EXPECT_EQ(std::string::npos, word.find_first_of(std::string(" \t\r\n\0", 5))) << word;
    std::string back;
    ASSERT_TRUE(RecordText::Unescaped(word, back));
    EXPECT_EQ(every, back);
    EXPECT_EQ("run%20data_001.csv", RecordText::Escaped("run data_001.csv"));
    EXPECT_EQ("100%25", RecordText::Escaped("100%"));

    const std::vector<std::string> words = RecordText::Words(
        "earlier 3 " + RecordText::Escaped("a b.csv") + " " + RecordText::Escaped("a b.csv.earlier-1"));
    ASSERT_EQ(4u, words.size());
    ASSERT_TRUE(RecordText::Unescaped(words[2], back));
    EXPECT_EQ("a b.csv", back);
    EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), RecordText::Words("a  b"));
}

TEST(RecordText, AWordOrNumberTheWriterNeverGivesIsRefused)
{
    const char* const notWords[] = {"%", "%4", "%4g", "%4a", "a%zz", "raw blank", "tab\there", "del\x7F", "nul%"};
    for (const char* word : notWords) {
        std::string bytes = "untouched";
        EXPECT_FALSE(RecordText::Unescaped(word, bytes)) << word;
    }
    struct NumberCase {
        const char* word;
        std::uintmax_t max;
        bool taken;
        std::uintmax_t value;
    };
    const NumberCase numbers[] = {
        {"0", 10, true, 0},       {"7", 10, true, 7},         {"10", 10, true, 10},
        {"11", 10, false, 0},     {"007", 10, false, 0},      {"", 10, false, 0},
        {"-1", 10, false, 0},     {"1e3", 10000, false, 0},   {"18446744073709551615", UINTMAX_MAX, true, UINTMAX_MAX},
        {"18446744073709551616", UINTMAX_MAX, false, 0},      {" 1", 10, false, 0},
    };
    for (const NumberCase& c : numbers) {
        std::uintmax_t value = 12345;
        EXPECT_EQ(c.taken, RecordText::Number(c.word, c.max, value)) << c.word;
        EXPECT_EQ(c.taken ? c.value : 12345u, value) << c.word;
    }
}

}  // namespace
