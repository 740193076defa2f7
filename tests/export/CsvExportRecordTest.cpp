// The record an export keeps beside its pages: what it says comes back as
// written, whatever bytes the names hold; a record cut anywhere (an export
// stopped while it wrote it) still reads as a stopped export's; one whose
// export still runs is locked; one of another user's is not acted on; text
// that is no record of this build's is refused, and what it holds is told.
#include "export/CsvExportPlan.h"
#include "export/CsvExportRecord.h"

#include "support/ActAsUser.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Phase = CsvExportRecord::Phase;

CsvFileMark MarkOf(const std::string& text)
{
    CsvFileMark mark;
    EXPECT_TRUE(CsvFileMark::Parse(text, mark)) << text;
    return mark;
}

// Pages whose names hold blanks, a percent sign, a line break, a tab, DEL
// and UTF-8, as paths in folder; an earlier page beyond the new ones.
CsvExportRecord::Contents Sample(const std::string& folder)
{
    CsvExportRecord::Contents contents;
    contents.id = "20261216-105335-4030";
    contents.chosen = "run 100%.csv";
    const std::vector<std::string> names = {"run 100%_001.csv", "run\n100%_002.csv", "\xE5\xAE\x9F\t_003.csv\x7F"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        CsvPage page;
        page.number = static_cast<int>(i) + 1;
        page.page = folder + "/" + names[i];
        page.hasNew = true;
        page.newFile = page.page + ".new-" + contents.id;
        page.newMark = MarkOf("f:" + std::to_string(1000 + i) + ":1765879000.000000123");
        contents.pages.push_back(page);
    }
    contents.pages[0].hasEarlier = true;
    contents.pages[0].own = folder + "/RUN 100%_001.CSV";
    contents.pages[0].aside = contents.pages[0].own + ".earlier-" + contents.id;
    contents.pages[0].earlierMark = MarkOf("f:77:1700000000.500000000");
    CsvPage beyond;
    beyond.number = 7;
    beyond.page = folder + "/ _007";
    beyond.hasEarlier = true;
    beyond.own = folder + "/ _007";
    beyond.aside = beyond.own + ".earlier-" + contents.id;
    beyond.earlierMark = MarkOf("l:5:1600000000.000000000");
    contents.pages.push_back(beyond);
    return contents;
}

// The lists as the record holds them; new pages' marks once begun.
void ExpectSamePages(const CsvExportRecord::Contents& expected, const CsvExportRecord::Contents& read, bool marked)
{
    ASSERT_EQ(expected.pages.size(), read.pages.size());
    for (std::size_t i = 0; i < expected.pages.size(); ++i) {
        const CsvPage& one = expected.pages[i];
        const CsvPage& other = read.pages[i];
        EXPECT_EQ(one.number, other.number);
        EXPECT_EQ(one.hasNew, other.hasNew);
        if (one.hasNew) {
            EXPECT_EQ(one.page, other.page);
            EXPECT_EQ(one.newFile, other.newFile);
            EXPECT_EQ(marked, other.newMark.Known()) << one.number;
            if (marked) {
                EXPECT_TRUE(one.newMark == other.newMark) << one.newMark.Text() << " " << other.newMark.Text();
            }
        }
        EXPECT_EQ(one.hasEarlier, other.hasEarlier);
        if (one.hasEarlier) {
            EXPECT_EQ(one.own, other.own);
            EXPECT_EQ(one.aside, other.aside);
            EXPECT_TRUE(one.earlierMark == other.earlierMark) << one.earlierMark.Text();
        }
    }
}

TEST(CsvExportRecord, SaysWhatItWasToldAndHowFarTheSwitchWent)
{
    ScratchFolder folder;
    const std::string chosen = folder.File("run 100%.csv");
    const std::string path = CsvExportPlan::RecordPathFor(chosen);
    EXPECT_EQ(folder.File("run 100%.csv.export-in-progress"), path);
    const CsvExportRecord::Contents written = Sample(folder.path);
    {
        CsvExportRecord record(chosen);
        int error = 0;
        ASSERT_TRUE(record.Create(written, error)) << std::strerror(error);
        EXPECT_EQ(path, record.Path());
        // Never over a record that is there.
        CsvExportRecord second(chosen);
        EXPECT_FALSE(second.Create(written, error));
        EXPECT_EQ(EEXIST, error);
    }
    for (Phase phase : {Phase::kWriting, Phase::kBegun, Phase::kUndoing, Phase::kUndoing, Phase::kUndone}) {
        CsvExportRecord record(chosen);
        int error = 0;
        ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(error)) << std::strerror(error);
        if (phase == Phase::kBegun) {
            ASSERT_TRUE(record.MarkBegun(written.pages, error)) << std::strerror(error);
        } else if (phase != Phase::kWriting) {
            ASSERT_TRUE(record.Mark(phase, error)) << std::strerror(error);
        }
        CsvExportRecord again(chosen);
        EXPECT_EQ(CsvExportRecord::Found::kRunning, again.Open(error));
        CsvExportRecord::Contents read;
        ASSERT_TRUE(record.Read(read, error)) << std::strerror(error);
        EXPECT_EQ(written.id, read.id);
        EXPECT_EQ(written.chosen, read.chosen);
        ExpectSamePages(written, read, phase != Phase::kWriting);
        EXPECT_EQ(phase, read.phase);
    }
    CsvExportRecord record(chosen);
    int error = 0;
    ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(error));
    ASSERT_TRUE(record.Remove(error)) << std::strerror(error);
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_EQ(CsvExportRecord::Found::kNone, record.Open(error));
}

TEST(CsvExportRecord, ARecordCutAnywhereIsAStoppedExportsAndPromisesNoMore)
{
    // An export stopped while it wrote its record leaves a part of it: each
    // reads as a record whose page lists are whole or empty (no page is
    // written before the lists are on the disk), with the last phase whole,
    // and the new pages' marks only once "begun" is.
    ScratchFolder folder;
    const std::string whole = folder.File("whole.csv");
    const CsvExportRecord::Contents written = Sample(folder.path);
    {
        CsvExportRecord record(whole);
        int error = 0;
        ASSERT_TRUE(record.Create(written, error));
        ASSERT_TRUE(record.MarkBegun(written.pages, error));
        ASSERT_TRUE(record.Mark(Phase::kUndoing, error));
        ASSERT_TRUE(record.Mark(Phase::kUndone, error));
    }
    const std::string bytes = ScratchFolder::Read(CsvExportPlan::RecordPathFor(whole));
    const std::string cut = folder.File("cut.csv");
    std::vector<Phase> seen;
    bool listed = false;
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        ScratchFolder::Write(CsvExportPlan::RecordPathFor(cut), bytes.substr(0, length));
        CsvExportRecord record(cut);
        int error = 0;
        ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(error)) << length;
        CsvExportRecord::Contents read;
        ASSERT_TRUE(record.Read(read, error)) << length << ": " << std::strerror(error);
        if (read.pages.empty()) {
            EXPECT_FALSE(listed) << length;
            EXPECT_EQ(Phase::kWriting, read.phase) << length;
            continue;
        }
        listed = true;
        ExpectSamePages(written, read, read.phase != Phase::kWriting);
        if (seen.empty() || seen.back() != read.phase) {
            seen.push_back(read.phase);
        }
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ((std::vector<Phase>{Phase::kWriting, Phase::kBegun, Phase::kUndoing, Phase::kUndone}), seen);
}

TEST(CsvExportRecord, TextThatIsNoRecordIsRefused)
{
    ScratchFolder folder;
    const std::string chosen = folder.File("x.csv");
    const std::string path = CsvExportPlan::RecordPathFor(chosen);
    {
        CsvExportRecord record(chosen);
        int error = 0;
        ASSERT_TRUE(record.Create(Sample(folder.path), error));
    }
    const std::string valid = ScratchFolder::Read(path);
    const std::size_t listed = valid.rfind("listed\n");
    ASSERT_NE(std::string::npos, listed);
    const std::string head = valid.substr(0, listed);
    // Names that would lead out of the folder, lines no record has, marks
    // and phases out of place.
    const std::vector<std::string> texts = {
        "not a record\n",
        head + "new 4 ../elsewhere x_004.csv\nlisted\n",
        head + "earlier 4 x_004.csv /etc/passwd f:1:1.000000000\nlisted\n",
        head + "new 4 . x_004.csv\nlisted\n",
        head + "new 4 %2Fetc x_004.csv\nlisted\n",
        head + "new 4 %zz x_004.csv\nlisted\n",
        head + "new 4 x_004.csv\nlisted\n",
        head + "new x_004.csv.new-1 x_004.csv\nlisted\n",
        head + "new 1 x_001.csv.new-1 x_001.csv\nlisted\n",  // page 1 twice
        head + "new 04 x_004.csv.new-1 x_004.csv\nlisted\n",
        head + "earlier 9 x_009.csv x_009.csv.earlier-1\nlisted\n",
        head + "earlier 9 x_009.csv x_009.csv.earlier-1 f:1:1\nlisted\n",
        head + "earlier 9 x_009.csv x_009.csv.earlier-1 f:9999999999999999999:1.000000000\nlisted\n",
        head + "earlier 9 x_009.csv x_009.csv.earlier-1 f:01:1.000000000\nlisted\n",
        valid + "finished\n",
        valid + "begun\n",  // without the new pages' marks
        valid + "undoing\n",
        valid + "whole 1 f:1:1.000000000\nwhole 2 f:1:1.000000000\nwhole 3 f:1:1.000000000\nbegun\nwhole 1 "
                "f:1:1.000000000\n",
        valid + "whole 9 f:1:1.000000000\n",
    };
    for (const std::string& text : texts) {
        ScratchFolder::Write(path, text);
        CsvExportRecord record(chosen);
        int error = 0;
        ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(error));
        CsvExportRecord::Contents read;
        EXPECT_FALSE(record.Read(read, error)) << text;
        EXPECT_EQ(EBADMSG, error) << text;
        EXPECT_FALSE(record.FromEarlierVersion()) << text;
    }
}

// The record's format 1 lists names without their page numbers or marks:
// nothing in it tells the files it names. It is refused, and what it names
// told.
TEST(CsvExportRecord, ARecordOfFormatOneIsToldWithTheNamesItHolds)
{
    ScratchFolder folder;
    const std::string chosen = folder.File("run.csv");
    ScratchFolder::Write(CsvExportPlan::RecordPathFor(chosen),
                         "quorvelix csv export record 1\nid 20261216-105335-4030\nchosen run.csv\n"
                         "new run_001.csv.new-20261216-105335-4030 run_001.csv\n"
                         "earlier RUN_001.CSV RUN_001.CSV.earlier-20261216-105335-4030\nlisted\nbegun\n");
    CsvExportRecord record(chosen);
    int error = 0;
    ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(error));
    CsvExportRecord::Contents read;
    EXPECT_FALSE(record.Read(read, error));
    EXPECT_TRUE(record.FromEarlierVersion());
    EXPECT_EQ((std::vector<std::string>{"run.csv", "run_001.csv.new-20261216-105335-4030", "run_001.csv",
                                        "RUN_001.CSV", "RUN_001.CSV.earlier-20261216-105335-4030"}),
              record.NamesHeld());
}

TEST(CsvExportRecord, AnotherUsersRecordIsNotActedOn)
{
    if (!ActAsUser::Available()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    ScratchFolder folder;
    const std::string chosen = folder.File("x.csv");
    {
        CsvExportRecord record(chosen);
        int error = 0;
        ASSERT_TRUE(record.Create(Sample(folder.path), error));
    }
    ASSERT_EQ(0, ::chown(CsvExportPlan::RecordPathFor(chosen).c_str(), ActAsUser::kOtherUser, ActAsUser::kOtherGroup));
    CsvExportRecord record(chosen);
    int error = 0;
    EXPECT_EQ(CsvExportRecord::Found::kForeign, record.Open(error));
    // Not locked by the look: the owner's next export opens it.
    EXPECT_EQ(CsvExportRecord::Found::kForeign, CsvExportRecord(chosen).Open(error));
}

TEST(CsvExportRecord, ALongChosenNameKeepsItsExtensionWithinTheLimit)
{
    ScratchFolder folder;
    const std::string name = std::string(247 - 4, 'r') + ".csv";
    for (const std::string& path : {CsvExportPlan::RecordPathFor(folder.File(name)),
                                    CsvExportPlan::LockPathFor(folder.File(name))}) {
        const std::string recordName = path.substr(folder.path.size() + 1);
        EXPECT_EQ(255u, recordName.size());
        const std::string tag = path == CsvExportPlan::RecordPathFor(folder.File(name)) ? ".csv.export-in-progress"
                                                                                       : ".csv.export-lock";
        EXPECT_EQ(tag, recordName.substr(recordName.size() - tag.size()));
        // What the cut took, told by a short hash of the whole chosen name.
        const std::size_t hash = recordName.size() - tag.size() - 9;
        EXPECT_EQ(std::string(hash, 'r'), recordName.substr(0, hash)) << recordName;
        EXPECT_EQ('~', recordName[hash]) << recordName;
        EXPECT_EQ(std::string::npos, recordName.substr(hash + 1, 8).find_first_not_of("0123456789abcdef"))
            << recordName;
    }
}

// Names cut for length keep what tells two chosen names apart, however near
// their end the two differ; a name that fits is not cut.
TEST(CsvExportRecord, NamesCutForLengthKeepTwoChosenNamesApart)
{
    ScratchFolder folder;
    const std::string a = folder.File(std::string(240, 'x') + "A.csv");
    const std::string b = folder.File(std::string(240, 'x') + "B.csv");
    const std::string id = "20261216-105335-4030";
    const CsvExportPlan planA(a, id);
    const CsvExportPlan planB(b, id);
    const auto name = [&folder](const std::string& path) { return path.substr(folder.path.size() + 1); };
    const std::vector<std::pair<std::string, std::string>> made = {
        {CsvExportPlan::RecordPathFor(a), CsvExportPlan::RecordPathFor(b)},
        {CsvExportPlan::LockPathFor(a), CsvExportPlan::LockPathFor(b)},
        {planA.NewFilePath(1), planB.NewFilePath(1)},
        {planA.AsidePath(1, CsvExportPlan::PagePathFor(a, 1)), planB.AsidePath(1, CsvExportPlan::PagePathFor(b, 1))},
    };
    for (const auto& pair : made) {
        EXPECT_NE(pair.first, pair.second);
        for (const std::string& path : {pair.first, pair.second}) {
            EXPECT_GE(255u, name(path).size()) << path;
        }
    }
    const std::string tail = "_001.csv.new-" + id;
    const std::string newFile = name(planA.NewFilePath(1));
    EXPECT_EQ(tail, newFile.substr(newFile.size() - tail.size()));
    const CsvExportPlan shortPlan(folder.File("run.csv"), id);
    EXPECT_EQ(folder.File("run_001.csv.new-" + id), shortPlan.NewFilePath(1));
    EXPECT_EQ(folder.File("run.csv.export-in-progress"), CsvExportPlan::RecordPathFor(folder.File("run.csv")));
}

TEST(CsvExportRecord, IdsOfOneProcessDifferAndAreTold)
{
    const std::string first = CsvExportPlan::NewId();
    const std::string second = CsvExportPlan::NewId();
    EXPECT_NE(first, second);
    // "YYYYMMDD-HHMMSS-<pid>", and a serial after it within one second.
    const std::string pid = "-" + std::to_string(::getpid());
    for (const std::string& id : {first, second}) {
        EXPECT_EQ(0, id.compare(15, pid.size(), pid)) << id;
        EXPECT_EQ('-', id[8]) << id;
        EXPECT_TRUE(CsvExportPlan::IsId(id)) << id;
    }
    for (const char* other : {"", "x", "20261216-105335", "20261216-105335-", "20261216-105335-12-", "2026121-105335-1",
                              "20261216-105335-1-2-3", "20261216-105335-1/..", "20261216_105335-1"}) {
        EXPECT_FALSE(CsvExportPlan::IsId(other)) << other;
    }
}

}  // namespace
