// The CSV export's writer without a window: the "%e" formatter against the C
// library, page names and splitting, the header bytes, channels of unequal
// length, the same bytes whatever the number of formatting threads, the
// look-up of an earlier export's pages, and failures that must leave the
// earlier export as it was and no new page.
#include "export/CsvExportFlow.h"
#include "export/CsvExportPlan.h"
#include "export/CsvExportProblem.h"
#include "export/CsvExporter.h"
#include "export/CsvPageFile.h"
#include "export/CsvSeries.h"
#include "export/ExponentFormat.h"

#include "support/FileSizeLimit.h"
#include "support/PrintfE.h"

#include "settings/CommonVariables.h"
#include "store/GraphControl.h"
#include "support/ScratchFolder.h"
#include "support/TestApp.h"
#include "support/ThreadEnd.h"
#include "support/ThreadWatch.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <locale.h>

namespace {

std::string FastE(double value)
{
    char text[ExponentFormat::kMaxChars];
    return std::string(text, ExponentFormat::Write(value, text));
}

TEST(ExponentFormat, MatchesPrintfOnChosenValues)
{
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 2.5, 9.765625e-03, 1.953125e-02, 1.0e6, 0.1, 0.2, 0.3, 1.0 / 3.0,
        // Exact ties at the seventh digit: printf rounds the binary value.
        1.0000005, 2.0000005, 1.2345675, 0.5, 0.25, 0.125, 1.5e-7, 9.9999995, 9.99999949, 9.99999951,
        9999999.5, 999999.95, 0.00099999995, 1e-300, 1e300, 4.9e-324, 1.7976931348623157e308,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 123456789012345678.0, 1e22, 1e23, 1e-16, 1e-17,
        -0.0195312, 0.0048828125, 5e-324, 2.2250738585072014e-308,
    };
    for (double value : values) {
        EXPECT_EQ(FastE(value), PrintfE(value)) << value;
    }
}

TEST(ExponentFormat, MatchesPrintfOnEveryConvertedSampleByte)
{
    // Converted bytes are short binary fractions: many are exact ties at the
    // seventh digit, which printf rounds to even.
    for (double fullScale : {2.5, 5.0, 0.2, 1.0, 12.0, 0.05, 1.0e-3}) {
        for (int code = -128; code < 128; ++code) {
            for (double divisor : {256.0, 128.0}) {
                const double value = fullScale * code / divisor;
                ASSERT_EQ(FastE(value), PrintfE(value)) << fullScale << " " << code;
            }
        }
    }
}

TEST(ExponentFormat, MatchesPrintfOnRandomValues)
{
    std::mt19937_64 random(20240607);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 300000; ++i) {
        const double scaled = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(FastE(scaled), PrintfE(scaled)) << scaled;
        // Decimal halves with few digits are where rounding goes wrong.
        const double half = std::round(mantissa(random) * 1e6) / 1e6 + 5e-7;
        ASSERT_EQ(FastE(half), PrintfE(half)) << half;
        double any;
        const std::uint64_t pattern = bits(random);
        std::memcpy(&any, &pattern, sizeof any);
        ASSERT_EQ(FastE(any), PrintfE(any)) << pattern;
    }
}

TEST(ExponentFormat, WritesIntegersAsPrintfDoes)
{
    for (long value : {0L, 7L, -7L, 9999L, 10000L, 1048575L, 2147483647L, -2147483648L,
                       std::numeric_limits<long>::min(), std::numeric_limits<long>::max()}) {
        char text[ExponentFormat::kMaxChars];
        char expected[64];
        std::snprintf(expected, sizeof expected, "%ld", value);
        EXPECT_EQ(std::string(text, ExponentFormat::WriteInt(value, text)), expected);
    }
}

std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF";
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string Record(long number, double first, double second)
{
    char text[128];
    std::snprintf(text, sizeof text, "%ld,%s,%s", number, PrintfE(first).c_str(), PrintfE(second).c_str());
    return text;
}

// An export as the panel makes it once the user said yes: the earlier pages
// of that name looked up and replaced. The message, if any, in error.
bool ExportAs(GraphControl& store, const std::string& chosen, wxString* error = nullptr)
{
    CsvSeries series(wxString::FromUTF8(chosen));
    CsvExportProblem problem;
    if (!series.PutRightAndLookUp(problem)) {
        if (error != nullptr) {
            *error = problem.Text();
        }
        return false;
    }
    CsvExporter exporter(store);
    const bool whole = exporter.Export(series) == CsvExporter::Result::kSaved;
    if (error != nullptr) {
        *error = exporter.GetError();
    }
    return whole;
}

// While it lives, the calling thread runs on `count` of the processors it
// may use (the first ones), as on a machine with that many: the export
// formats pages on as many threads. False where it has fewer.
class Processors {
public:
    explicit Processors(unsigned count)
    {
        if (::sched_getaffinity(0, sizeof previous, &previous) != 0 ||
            static_cast<unsigned>(CPU_COUNT(&previous)) < count) {
            return;
        }
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        unsigned taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &previous)) {
                CPU_SET(cpu, &chosen);
                ++taken;
            }
        }
        set = ::sched_setaffinity(0, sizeof chosen, &chosen) == 0;
    }
    ~Processors()
    {
        if (set) {
            ::sched_setaffinity(0, sizeof previous, &previous);
        }
    }
    Processors(const Processors&) = delete;
    Processors& operator=(const Processors&) = delete;

    bool Set() const { return set; }

private:
    cpu_set_t previous;
    bool set = false;
};

class CsvExportTest : public ::testing::Test {
protected:
    CsvExportTest()
    {
        store.SetPeriod(PeriodValue(0x18));  // 100 uS
        store.SetStartTime(wxDateTime(7, wxDateTime::Mar, 2024, 14, 5, 9, 42));
        Fill(0, 0);
        Fill(1, 0);
    }

    // count samples whose value tells channel and index apart.
    void Fill(int ch, unsigned count)
    {
        store.Clear(ch, true);
        for (unsigned i = 0; i < count; ++i) {
            store.Append(ch, Value(ch, i));
        }
    }
    static double Value(int ch, unsigned i) { return (ch == 0 ? 1.0 : -1.0) * (i * 0.001 + 0.0005 * ch); }

    TestAppScope app{TestApp::Mode::Gui};
    GraphControl store;
    ScratchFolder folder;
};

TEST_F(CsvExportTest, SplitsIntoPagesOfTenThousandRecords)
{
    Fill(0, 25000);
    Fill(1, 25000);
    wxString error;
    ASSERT_TRUE(ExportAs(store, folder.File("data.csv"), &error)) << error;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"data_001.csv", "data_002.csv", "data_003.csv"}));

    const long firstRecords[] = {0, 10000, 20000};
    const std::size_t recordCounts[] = {10000, 10000, 5000};
    for (int page = 1; page <= 3; ++page) {
        const std::vector<std::string> lines =
            Lines(ScratchFolder::Read(folder.File(wxString::Format("data_%03d.csv", page).ToStdString())));
        ASSERT_EQ(lines.size(), 5 + recordCounts[page - 1]);
        EXPECT_EQ(lines[0], wxString::Format("2024/03/07 14:05:09.042,100uS,page=%03d", page).ToStdString());
        const long first = firstRecords[page - 1];
        EXPECT_EQ(lines[5], Record(first, Value(0, first), Value(1, first)));
        const long last = first + static_cast<long>(recordCounts[page - 1]) - 1;
        EXPECT_EQ(lines.back(), Record(last, Value(0, last), Value(1, last)));
    }
}

TEST_F(CsvExportTest, PageCountFollowsTheRecordCount)
{
    struct Case {
        unsigned samples;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {1, {"d_001.csv"}},
        {10000, {"d_001.csv"}},
        {10001, {"d_001.csv", "d_002.csv"}},
    };
    for (const Case& c : cases) {
        ScratchFolder own;
        Fill(0, c.samples);
        Fill(1, c.samples);
        ASSERT_TRUE(ExportAs(store, own.File("d.csv")));
        EXPECT_EQ(own.Names(), c.files) << c.samples;
        const std::vector<std::string> last = Lines(ScratchFolder::Read(own.File(c.files.back())));
        ASSERT_GE(last.size(), 6u);
        EXPECT_EQ(last.back(), Record(c.samples - 1, Value(0, c.samples - 1), Value(1, c.samples - 1)));
    }
}

TEST_F(CsvExportTest, WritesTheFiveHeaderLinesInShiftJis)
{
    CommonVariables& settings = app->GetSettings();
    for (int ch = 0; ch < 2; ++ch) {
        RangeControl& range = settings.GetRangeControl(ch);
        range.Vref = 2.5;
        RangeControlElement& element = range.Elements[settings.RangePosition[ch].load()];
        element.AttnRatio1 = element.AttnRatio2 = element.AttnRatio3 = 1.0;
        element.AmpGain1 = element.AmpGain2 = element.AmpGain3 = 1.0;
        element.SignedData = ch;  // channel 1 unsigned, channel 2 signed
        store.UpdateScaling(ch, settings);
    }
    Fill(0, 3);
    Fill(1, 3);
    ASSERT_TRUE(ExportAs(store, folder.File("h.csv")));
    const std::vector<std::string> lines = Lines(ScratchFolder::Read(folder.File("h_001.csv")));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "2024/03/07 14:05:09.042,100uS,page=001");
    // "レンジ" "フルスケール" "分解能" "レコード番号" "チャンネル1" in Shift-JIS.
    const std::string range = "\x83\x8C\x83\x93\x83\x57";
    const std::string fullScale = "\x83\x74\x83\x8B\x83\x58\x83\x50\x81\x5B\x83\x8B";
    const std::string resolution = "\x95\xAA\x89\xF0\x94\x5C";
    const std::string recordNumber = "\x83\x8C\x83\x52\x81\x5B\x83\x68\x94\xD4\x8D\x86";
    const std::string channel = "\x83\x60\x83\x83\x83\x93\x83\x6C\x83\x8B";
    EXPECT_EQ(lines[1], range + "," + store.GetRangeLabel(0).ToStdString() + "/div," +
                            store.GetRangeLabel(1).ToStdString() + "/div");
    EXPECT_EQ(lines[2], fullScale + ",2.500000e+00,2.500000e+00");
    EXPECT_EQ(lines[3], resolution + ",9.765625e-03,1.953125e-02");
    EXPECT_EQ(lines[4], recordNumber + "," + channel + "1," + channel + "2");
    EXPECT_EQ(lines[5], "0,0.000000e+00,-5.000000e-04");
}

TEST_F(CsvExportTest, AShorterChannelRepeatsItsLastSample)
{
    Fill(0, 300);
    Fill(1, 200);
    ASSERT_TRUE(ExportAs(store, folder.File("u.csv")));
    std::vector<std::string> lines = Lines(ScratchFolder::Read(folder.File("u_001.csv")));
    ASSERT_EQ(lines.size(), 305u);
    EXPECT_EQ(lines[5 + 199], Record(199, Value(0, 199), Value(1, 199)));
    for (long record = 200; record < 300; ++record) {
        ASSERT_EQ(lines[5 + record], Record(record, Value(0, record), Value(1, 199)));
    }

    ScratchFolder own;
    Fill(0, 50);
    Fill(1, 0);
    ASSERT_TRUE(ExportAs(store, own.File("e.csv")));
    lines = Lines(ScratchFolder::Read(own.File("e_001.csv")));
    ASSERT_EQ(lines.size(), 55u);
    for (long record = 0; record < 50; ++record) {
        ASSERT_EQ(lines[5 + record], Record(record, Value(0, record), 0.0));
    }
}

TEST_F(CsvExportTest, NamesPagesAfterTheChosenName)
{
    const std::string chosen = "/some/where/run.csv";
    EXPECT_EQ(CsvExportPlan::PagePathFor(chosen, 1), "/some/where/run_001.csv");
    EXPECT_EQ(CsvExportPlan::PagePathFor(chosen, 105), "/some/where/run_105.csv");
    EXPECT_EQ(CsvExportPlan::PagePathFor(chosen, 1000), "/some/where/run_1000.csv");
    EXPECT_EQ(CsvExportPlan::PagePathFor("/d/data", 2), "/d/data_002");
    EXPECT_EQ(CsvExportPlan::PagePathFor("/d/a.b.txt", 3), "/d/a.b_003.txt");
    EXPECT_EQ(CsvExportPlan::PagePathFor("run.csv", 3), "run_003.csv");
    EXPECT_EQ(CsvExportPlan::PageTailFor(chosen, 3), "_003.csv");
    EXPECT_EQ(CsvExportPlan::PageTailFor("/d/data", 3), "_003");
    EXPECT_EQ(CsvExporter::DefaultFileName(wxDateTime(7, wxDateTime::Mar, 2024, 14, 5, 9, 42)),
              "20240307_140509_042.csv");

    Fill(0, 2);
    ASSERT_TRUE(ExportAs(store, folder.File("data")));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"data_001"});
}

TEST_F(CsvExportTest, ASeriesIsTheFilesAnExportOfThatNameWrites)
{
    // What an export to data.csv (or to data, without extension) writes, and
    // what only looks like it. Pages are looked up as far as a store can
    // fill them and on while one is found: no export writes data_999.csv.
    const std::vector<std::string> names = {
        "data_001.csv",  "data_002.csv",  "data_050.csv",     "data_105.csv",   "data_106.csv",
        "data_107.csv",  "data_109.csv",  "data_999.csv",     "data_1000.csv",  "data_001",
        "data_002",      "data.csv",      "data_1.csv",       "data_01.csv",    "data_0001.csv",
        "data_000.csv",  "data_001.txt",  "data_001.CSV",     "Data_001.csv",   "data_001.csv.bak",
        "mydata_001.csv", "data_x01.csv", "data__001.csv"};
    for (const std::string& name : names) {
        std::ofstream(folder.File(name)) << "old";
    }
    ASSERT_EQ(::mkdir(folder.File("data_003.csv").c_str(), 0700), 0);  // a folder, not a page
    // Links are pages: the export replaces the link, not what it points at.
    ASSERT_EQ(::symlink(folder.File("data.csv").c_str(), folder.File("data_004.csv").c_str()), 0);
    ASSERT_EQ(::symlink(folder.File("nowhere").c_str(), folder.File("data_005.csv").c_str()), 0);

    const auto pageNames = [](const CsvSeries& series) {
        std::vector<std::string> found;
        for (const CsvPage& page : series.GetEarlierPages()) {
            found.push_back(page.own.substr(page.own.rfind('/') + 1));
        }
        return found;
    };
    CsvExportProblem problem;
    CsvSeries csv(wxString::FromUTF8(folder.File("data.csv")));
    ASSERT_TRUE(csv.PutRightAndLookUp(problem)) << problem.Text();
    EXPECT_EQ(pageNames(csv), (std::vector<std::string>{"data_001.csv", "data_002.csv", "data_004.csv", "data_005.csv",
                                                        "data_050.csv", "data_105.csv", "data_106.csv",
                                                        "data_107.csv"}));
    EXPECT_TRUE(csv.LeavesRoomFor(2, problem));
    EXPECT_FALSE(problem.IsSet());
    EXPECT_FALSE(csv.LeavesRoomFor(3, problem));
    EXPECT_EQ(problem.Text(), wxString::FromUTF8("データを保存できませんでした。ページと同じ名前のフォルダーがあります。\n") +
                                  folder.File("data_003.csv") + "\nIs a directory\n\n" +
                                  wxString::FromUTF8("何も書き込んでいません。"));
    problem = CsvExportProblem();
    CsvSeries bare(wxString::FromUTF8(folder.File("data")));
    ASSERT_TRUE(bare.PutRightAndLookUp(problem)) << problem.Text();
    EXPECT_EQ(pageNames(bare), (std::vector<std::string>{"data_001", "data_002"}));
    EXPECT_FALSE(problem.IsSet());
}

TEST_F(CsvExportTest, AnEmptyStoreWritesNothing)
{
    wxString error;
    EXPECT_TRUE(ExportAs(store, folder.File("none.csv"), &error));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(ScratchFolder::EntriesOf(folder.path).empty());
}

TEST_F(CsvExportTest, AMissingFolderStopsWithAMessageNamingTheFirstFile)
{
    // The export's first file is its record, before any page.
    Fill(0, 10);
    wxString error;
    EXPECT_FALSE(ExportAs(store, folder.File("gone/data.csv"), &error));
    EXPECT_EQ(error, wxString::FromUTF8("データを保存できませんでした。保存の記録を書き込めませんでした。\n") +
                         folder.File("gone/data.csv.export-in-progress") + "\nNo such file or directory\n\n" +
                         wxString::FromUTF8("新しいデータはどのページも保存していません。"));
    EXPECT_TRUE(ScratchFolder::EntriesOf(folder.path).empty());
}

TEST_F(CsvExportTest, AFullDiskLeavesTheEarlierPagesAsTheyWereAndNoNewPage)
{
    // Negative values on the second page make it longer than the first, so
    // a file-size limit between the two lets exactly one page through.
    for (int ch = 0; ch < 2; ++ch) {
        store.Clear(ch, true);
        for (unsigned i = 0; i < 25000; ++i) {
            store.Append(ch, (i < 10000 ? 1.0 : -1.0) * (i + 1) * 0.001);
        }
    }
    ScratchFolder sizes;
    ASSERT_TRUE(ExportAs(store, sizes.File("big.csv")));
    const std::size_t first = ScratchFolder::Read(sizes.File("big_001.csv")).size();
    const std::size_t second = ScratchFolder::Read(sizes.File("big_002.csv")).size();
    ASSERT_LT(first, second);

    // Whether pages are formatted ahead on other threads or not, the export
    // stops at the failed page, and the earlier pages (one beyond the new
    // count too) stay as they were.
    const std::vector<std::string> earlier = {"big_001.csv", "big_002.csv", "big_004.csv"};
    for (unsigned threads : {1u, 4u}) {
        Processors processors(threads);
        if (!processors.Set()) {
            continue;  // a machine with fewer processors formats on fewer threads
        }
        ScratchFolder own;
        for (const std::string& name : earlier) {
            ScratchFolder::Write(own.File(name), "earlier " + name + "\r\n");
        }
        wxString error;
        {
            FileSizeLimit limit((first + second) / 2);
            EXPECT_FALSE(ExportAs(store, own.File("big.csv"), &error));
        }
        EXPECT_EQ(error, wxString::FromUTF8("データを保存できませんでした。3 ページ中 2 ページ目を書き込めませんでした。\n") +
                             own.File("big_002.csv") + "\nFile too large\n\n" +
                             wxString::FromUTF8("新しいデータはどのページも保存していません。"
                                                "以前のデータ（big_001.csv など 3 ページ）は元のまま残っています。"))
            << threads;
        EXPECT_EQ(ScratchFolder::EntriesOf(own.path), earlier) << threads;
        for (const std::string& name : earlier) {
            EXPECT_EQ(ScratchFolder::Read(own.File(name)), "earlier " + name + "\r\n") << threads;
        }
    }
}

// The question before pages of an earlier export are replaced, and the one
// asked again after they changed meanwhile, word for word: the tests that
// run an export compare with these.
TEST(CsvExportFlow, AsksInTheProgramsOwnWords)
{
    TestAppScope app{TestApp::Mode::Gui};
    EXPECT_EQ(std::string("このファイル名で保存したデータ（run_001.csv など）が既に 5 ページあります。\n\n"
                          "保存すると、これらのページはすべて削除され、新しいデータのページだけが残ります。\n"
                          "上書きしますか？"),
              std::string(CsvExportFlow::ReplaceSeriesText("/lab/run_001.csv", 5).utf8_str()));
    EXPECT_EQ(std::string("質問に答えている間に、このファイル名のページがほかの保存などで変わりました。"
                          "今あるページについて、もう一度お尋ねします。"),
              std::string(CsvExportFlow::ChangedSinceAskedText().utf8_str()));
}

TEST_F(CsvExportTest, PagesThatChangeAfterTheQuestionAreNotReplaced)
{
    // Between the look-up (and the question it leads to) and the export,
    // the pages of that name change: another program writes d_003.csv, or
    // rewrites d_001.csv. Looked up again under the record's lock, they are
    // not what the user was asked about: nothing is written, and the caller
    // asks again (CsvExportFlow). A file that comes later still, while the
    // pages are written, is never replaced either (CsvExportStopTest).
    Fill(0, 25000);
    Fill(1, 25000);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a page name taken", [&] { ScratchFolder::Write(folder.File("d_003.csv"), "another program's file"); }},
        {"a page written over", [&] { ScratchFolder::Write(folder.File("d_001.csv"), "rewritten page"); }},
        {"a page removed", [&] { ::unlink(folder.File("d_001.csv").c_str()); }},
    };
    for (const Case& c : cases) {
        for (const std::string& name : ScratchFolder::EntriesOf(folder.path)) {
            ::unlink(folder.File(name).c_str());
        }
        ScratchFolder::Write(folder.File("d_001.csv"), "earlier page");
        CsvSeries series(wxString::FromUTF8(folder.File("d.csv")));
        CsvExportProblem problem;
        ASSERT_TRUE(series.PutRightAndLookUp(problem));
        ASSERT_EQ(series.GetEarlierPages().size(), 1u);
        c.change();
        const std::vector<std::string> changed = ScratchFolder::EntriesOf(folder.path);
        const std::string firstPage = changed.empty() ? "" : ScratchFolder::Read(folder.File("d_001.csv"));

        CsvExporter exporter(store);
        EXPECT_EQ(CsvExporter::Result::kFolderChanged, exporter.Export(series)) << c.what;
        EXPECT_EQ(changed, ScratchFolder::EntriesOf(folder.path)) << c.what;
        if (!changed.empty()) {
            EXPECT_EQ(firstPage, ScratchFolder::Read(folder.File("d_001.csv"))) << c.what;
        }
    }
}

TEST_F(CsvExportTest, FormattingThreadsChangeNoByte)
{
    // Channel 1: 8-bit codes in volts, few distinct values (their text is
    // reused); channel 2: every value different and shorter, so its last
    // sample repeats over the last pages.
    const unsigned samples[2] = {45001, 31234};
    for (int ch = 0; ch < 2; ++ch) {
        store.Clear(ch, true);
        for (unsigned i = 0; i < samples[ch]; ++i) {
            store.Append(ch, ch == 0 ? 2.5 * (static_cast<int>((i * 7 + (i >> 5)) & 0xFF) - 128.0) / 256.0
                                     : 0.8 * std::sin(i * 0.0123) + 1e-4 * std::cos(i * 0.7));
        }
    }
    const auto sample = [&](int ch, long record) {
        return store.GetAt(ch, static_cast<unsigned>(std::min<long>(record, samples[ch] - 1)));
    };

    ScratchFolder single;
    {
        Processors one(1);
        ASSERT_TRUE(one.Set());
        ASSERT_TRUE(ExportAs(store, single.File("t.csv")));
    }
    ASSERT_EQ(ScratchFolder::EntriesOf(single.path).size(), 5u);
    long record = 0;
    for (int page = 1; page <= 5; ++page) {
        const std::vector<std::string> lines =
            Lines(ScratchFolder::Read(single.File(wxString::Format("t_%03d.csv", page).ToStdString())));
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[0], wxString::Format("2024/03/07 14:05:09.042,100uS,page=%03d", page).ToStdString());
        for (std::size_t line = 5; line < lines.size(); ++line, ++record) {
            ASSERT_EQ(lines[line], Record(record, sample(0, record), sample(1, record))) << page << " " << line;
        }
    }
    EXPECT_EQ(record, 45001);

    // As many threads as a machine has: up to eight, and all there are.
    for (unsigned threads : {2u, 3u, 8u, 0u}) {
        Processors processors(threads);
        if (threads != 0 && !processors.Set()) {
            continue;
        }
        ScratchFolder own;
        ASSERT_TRUE(ExportAs(store, own.File("t.csv")));
        EXPECT_EQ(own.Names(), single.Names());
        for (const std::string& name : single.Names()) {
            EXPECT_EQ(ScratchFolder::Read(own.File(name)), ScratchFolder::Read(single.File(name))) << name << " " << threads;
        }
    }
}

TEST(CsvPageFile, WritesANewFileUnderItsPlannedNameAndLeavesItToItsCaller)
{
    ScratchFolder folder;
    ScratchFolder::Write(folder.File("p_001.csv"), "earlier page");
    const CsvExportPlan plan(folder.File("p.csv"), "20261216-105335-4030");
    const std::string path = plan.NewFilePath(1);
    EXPECT_EQ(folder.File("p_001.csv.new-20261216-105335-4030"), path);
    {
        CsvPageFile file;
        ASSERT_TRUE(file.Open(path));
        EXPECT_EQ(ScratchFolder::EntriesOf(folder.path),
                  (std::vector<std::string>{"p_001.csv", "p_001.csv.new-20261216-105335-4030"}));
        ASSERT_TRUE(file.Write("abc\r\n", 5));
        ASSERT_TRUE(file.Sync());
        // The whole page's mark: it tells the file from another put there later.
        EXPECT_TRUE(file.Mark().IsAt(path));
        EXPECT_FALSE(file.Mark().IsAt(folder.File("p_001.csv")));
        // A file of that name is never written through.
        CsvPageFile again;
        EXPECT_FALSE(again.Open(path));
        EXPECT_EQ(again.GetErrorCode(), EEXIST);
    }
    // Stopped (or dropped) at any point, the new file stays for the switch,
    // or the next export, to place or remove; the page is as it was.
    EXPECT_EQ(ScratchFolder::EntriesOf(folder.path),
              (std::vector<std::string>{"p_001.csv", "p_001.csv.new-20261216-105335-4030"}));
    EXPECT_EQ(ScratchFolder::Read(path), "abc\r\n");
    EXPECT_EQ(ScratchFolder::Read(folder.File("p_001.csv")), "earlier page");
    {
        CsvPageFile file;
        EXPECT_FALSE(file.Open(folder.File("gone/r_001.csv.new-x")));
        EXPECT_EQ(file.GetErrorCode(), ENOENT);
        EXPECT_FALSE(file.Write("x", 1));
    }
}

// A page is closed once it is on the disk: a full store's 105 pages need a
// few descriptors at a time, not one each.
TEST_F(CsvExportTest, AFullStoreIsExportedUnderALowLimitOnOpenFiles)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exportUnderALowLimit = [this] {
        for (int ch = 0; ch < 2; ++ch) {
            store.Clear(ch, true);
            for (unsigned i = 0; i < ChannelControl::kCapacity; ++i) {
                store.Append(ch, (i % 256) / 128.0);
            }
        }
        long open = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            static_cast<void>(entry);
            ++open;
        }
        const rlimit low{static_cast<rlim_t>(open + 24), static_cast<rlim_t>(open + 24)};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) {
            std::fprintf(stderr, "no lower limit: %s\n", std::strerror(errno));
            std::exit(2);
        }
        wxString error;
        const bool whole = ExportAs(store, folder.File("full.csv"), &error);
        const std::vector<std::string> names = ScratchFolder::EntriesOf(folder.path);
        if (!whole || names.size() != 105 || names.back() != "full_105.csv") {
            std::fprintf(stderr, "%zu files; %s\n", names.size(), static_cast<const char*>(error.utf8_str()));
            std::exit(1);
        }
        std::exit(0);
    };
    EXPECT_EXIT(exportUnderALowLimit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CsvExportTest, WaitsForTheTracePlotterToFinishItsReadOut)
{
    Fill(0, 100);
    std::unique_lock<std::mutex> plotter(store.GetReaderLock());
    store.SetReadPos(0, 60);
    bool exported = false;
    std::atomic<int> exporter{0};
    ThreadEnd::Thread exportThread(std::chrono::seconds(10), "the export", [&] {
        exporter = ThreadWatch::CurrentThreadId();
        exported = ExportAs(store, folder.File("w.csv"));
    });
    EXPECT_TRUE(TestApp::WaitFor([&] { return ThreadWatch::IsBlockedOnLock(exporter, &store.GetReaderLock()); }))
        << "the export never came to wait for the reader lock";
    EXPECT_TRUE(folder.Names().empty());
    plotter.unlock();
    exportThread.Join();
    EXPECT_TRUE(exported);
    // The export starts at record 0 whatever the plotter left behind.
    const std::vector<std::string> lines = Lines(ScratchFolder::Read(folder.File("w_001.csv")));
    ASSERT_EQ(lines.size(), 105u);
    EXPECT_EQ(lines[5], Record(0, Value(0, 0), 0.0));
}

}  // namespace
