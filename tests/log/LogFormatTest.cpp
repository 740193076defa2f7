// Formatting, filtering and the bounded tail of the log: no window needed.
#include "log/LogCategory.h"
#include "log/LogElement.h"
#include "log/LogFilter.h"
#include "log/LogTail.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <string>
#include <vector>

namespace {

wxLongLong LocalTime(int hour, int minute, int second, int millisecond)
{
    return wxDateTime(5, wxDateTime::Jan, 2024, hour, minute, second, millisecond).GetValue();
}

// Converting to UTF-8 lets the expectations be plain UTF-8 literals, the Japanese ones included,
// compared byte for byte.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

}  // namespace

// One row of the parameterised format test; in every row the frame's first byte counts the bytes
// after it, so the dump holds frame[0] + 1 bytes, e.g. {0x02, 0x41, 0x42} dumps three.
struct FormatCase {
    const char* name;
    int sequence;
    std::vector<unsigned char> frame;  // empty: no frame
    bool withFrameBytes;
    const char* expected;
};

class LogElementFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LogElementFormat, BuildsTheLine)
{
    const FormatCase& c = GetParam();
    // An empty vector stands for no frame at all, so nullptr is passed rather than the data
    // pointer of an empty vector.
    LogElement element(c.sequence, LocalTime(9, 5, 3, 7), "abc", c.frame.empty() ? nullptr : c.frame.data());
    // The expected line is the sequence padded to five digits in brackets, the time, the text and
    // a newline; the bracketed dump follows on its own line only when a frame exists and
    // withFrameBytes is true.
    EXPECT_EQ(Utf8(element.FormatLine(c.withFrameBytes)), c.expected);
}

// The name lambda gives each row its readable name in test output, so names must stay unique and
// usable as identifiers; "SixDigitSequence" shows five digits is a minimum width, 123456 is
// printed whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, LogElementFormat,
    ::testing::Values(
        FormatCase{"FrameShown", 7, {0x02, 0x41, 0x42}, true, "[00007] 09:05:03.007 abc\n[02][41][42]\n"},
        FormatCase{"FrameNotTicked", 7, {0x02, 0x41, 0x42}, false, "[00007] 09:05:03.007 abc\n"},
        FormatCase{"NoFrameTicked", 7, {}, true, "[00007] 09:05:03.007 abc\n"},
        FormatCase{"EmptyFrame", 0, {0x00}, true, "[00000] 09:05:03.007 abc\n[00]\n"},
        FormatCase{"LowerCaseNever", 12, {0x03, 0xab, 0x0f, 0xff}, true,
                   "[00012] 09:05:03.007 abc\n[03][AB][0F][FF]\n"},
        FormatCase{"SixDigitSequence", 123456, {}, false, "[123456] 09:05:03.007 abc\n"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(LogElement, EmptyTextStillGivesNumberAndTime)
{
    LogElement element(3, LocalTime(23, 59, 59, 999), wxString(), nullptr);
    // Even with empty text the space after the time is kept before the newline.
    EXPECT_EQ(Utf8(element.FormatLine(true)), "[00003] 23:59:59.999 \n");
}

TEST(LogElement, JapaneseTextIsKept)
{
    LogElement element(1, LocalTime(0, 0, 0, 0), wxString::FromUTF8("ログ許可中"), nullptr);
    EXPECT_EQ(Utf8(element.FormatLine(false)), "[00001] 00:00:00.000 ログ許可中\n");
}

TEST(LogElement, FullLengthFrameIsCopiedAndDumpedWhole)
{
    // With frame[0] set to 255 the element takes 255 + 1 = 256 bytes, the most one length byte can
    // describe.
    std::vector<unsigned char> frame(256);
    frame[0] = 255;
    for (int i = 1; i < 256; ++i) {
        frame[i] = static_cast<unsigned char>(i);
    }
    LogElement element(0, LocalTime(1, 2, 3, 4), "x", frame.data());
    frame.assign(frame.size(), 0xEE);  // the caller's buffer may go at once

    // 256 proves the length byte plus all 255 counted bytes were copied before the caller's buffer
    // was overwritten.
    ASSERT_EQ(element.GetFrameLength(), 256u);
    std::string expected = "[00000] 01:02:03.004 x\n";
    // The expected dump is built independently: i >> 4 picks the high nibble and i & 15 the low
    // one, e.g. 171 gives "AB", always upper case.
    static const char kHex[] = "0123456789ABCDEF";
    expected += "[FF]";
    for (int i = 1; i < 256; ++i) {
        expected += '[';
        expected += kHex[i >> 4];
        expected += kHex[i & 15];
        expected += ']';
    }
    expected += '\n';
    EXPECT_EQ(Utf8(element.FormatLine(true)), expected);
}

// A new filter is off, has the message tick cleared, ticks categories 1 to 4 and leaves 10 and 20
// unticked.
TEST(LogFilter, StartsDisabledWithTheDocumentedTicks)
{
    LogFilter filter;
    EXPECT_FALSE(filter.IsEnabled());
    EXPECT_FALSE(filter.WithMessage());
    for (int category : {1, 2, 3, 4}) {
        EXPECT_TRUE(filter.IsTicked(category)) << category;
    }
    for (int category : {10, 20}) {
        EXPECT_FALSE(filter.IsTicked(category)) << category;
    }
}

struct FilterCase {
    bool enabled;
    int category;
    bool passes;
};

class LogFilterPasses : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LogFilterPasses, WithTheInitialTicks)
{
    const FilterCase& c = GetParam();
    LogFilter filter;
    filter.SetEnabled(c.enabled);
    EXPECT_EQ(filter.Passes(c.category), c.passes);
}

// While disabled nothing passes, even a ticked category; enabled, the initially ticked categories
// pass, SerialPort and Draw do not, and 5, -1 and 99 pass.
INSTANTIATE_TEST_SUITE_P(
    Categories, LogFilterPasses,
    ::testing::Values(FilterCase{false, LogCategory::General, false}, FilterCase{false, LogCategory::Config, false},
                      FilterCase{false, 99, false}, FilterCase{true, LogCategory::General, true},
                      FilterCase{true, LogCategory::Config, true}, FilterCase{true, LogCategory::Settings, true},
                      FilterCase{true, LogCategory::StartSampling, true},
                      FilterCase{true, LogCategory::StopSampling, true},
                      FilterCase{true, LogCategory::SerialPort, false}, FilterCase{true, LogCategory::Draw, false},
                      FilterCase{true, 5, true}, FilterCase{true, -1, true}, FilterCase{true, 99, true}));

// Each SetTicked changes only its own category; the tick on 99 has no box and is ignored, so 99
// still passes.
TEST(LogFilter, TicksChangeOnlyTheirCategory)
{
    LogFilter filter;
    filter.SetEnabled(true);
    filter.SetTicked(LogCategory::Draw, true);
    filter.SetTicked(LogCategory::Config, false);
    filter.SetTicked(99, false);  // no box: ignored
    EXPECT_TRUE(filter.Passes(LogCategory::Draw));
    EXPECT_FALSE(filter.Passes(LogCategory::Config));
    EXPECT_TRUE(filter.Passes(LogCategory::Settings));
    EXPECT_TRUE(filter.Passes(99));
    EXPECT_FALSE(filter.Passes(LogCategory::SerialPort));
}

namespace {

wxString Lines(int first, int count)
{
    wxString text;
    for (int i = first; i < first + count; ++i) {
        text += wxString::Format("line %d\n", i);
    }
    return text;
}

// Applies updates to a plain string the way the log panel applies them to
// its text control.
struct TextModel {
    wxString text;
    // An update either replaces the whole text or drops removeFront characters from the front and
    // then appends; the model only matches the tail if every update is applied in the order Add
    // returned them.
    void Apply(const LogTail::Update& update)
    {
        if (update.replaceAll) {
            text = update.append;
            return;
        }
        text.erase(0, update.removeFront);
        text += update.append;
    }
};

}  // namespace

// A limit of 5 with 3 + 2 lines reaches it exactly, so nothing is dropped and the count is 5.
TEST(LogTail, KeepsEverythingBelowTheLimit)
{
    LogTail tail(5);
    TextModel model;
    model.Apply(tail.Add(Lines(0, 3)));
    model.Apply(tail.Add(Lines(3, 2)));
    EXPECT_EQ(model.text, Lines(0, 5));
    EXPECT_EQ(tail.GetLineCount(), 5u);
}

TEST(LogTail, DropsTheOldestLines)
{
    LogTail tail(5);
    TextModel model;
    model.Apply(tail.Add(Lines(0, 4)));
    model.Apply(tail.Add(Lines(4, 3)));
    EXPECT_EQ(model.text, Lines(2, 5));
    model.Apply(tail.Add(Lines(7, 1)));
    EXPECT_EQ(model.text, Lines(3, 5));
}

TEST(LogTail, ABatchLongerThanTheLimitKeepsItsLastLines)
{
    LogTail tail(5);
    TextModel model;
    model.Apply(tail.Add(Lines(0, 2)));
    model.Apply(tail.Add(Lines(2, 12)));
    EXPECT_EQ(model.text, Lines(9, 5));
    model.Apply(tail.Add(Lines(14, 1)));
    EXPECT_EQ(model.text, Lines(10, 5));
}

// With a limit of 3, two two-line entries make 4 lines, so only "[00000] ログ" goes; wxString::erase
// counts characters, so the tail must measure the dropped front in characters for the Japanese
// text to survive intact.
TEST(LogTail, CountsMultiLineEntriesAndNonAsciiByCharacter)
{
    LogTail tail(3);
    TextModel model;
    const wxString entry = wxString::FromUTF8("[00000] ログ\n[02][41][42]\n");
    model.Apply(tail.Add(entry));
    model.Apply(tail.Add(wxString::FromUTF8("[00001] 禁止\n[00002] x\n")));
    EXPECT_EQ(Utf8(model.text), "[02][41][42]\n[00001] 禁止\n[00002] x\n");
}

// The update from the first Add is never applied; after Clear the next Add starts from nothing, so
// a fresh model matches it and the count is 2.
TEST(LogTail, ClearStartsAgain)
{
    LogTail tail(3);
    tail.Add(Lines(0, 3));
    tail.Clear();
    TextModel model;
    model.Apply(tail.Add(Lines(3, 2)));
    EXPECT_EQ(model.text, Lines(3, 2));
    EXPECT_EQ(tail.GetLineCount(), 2u);
}
