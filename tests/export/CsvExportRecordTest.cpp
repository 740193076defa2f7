// The record an export keeps beside its pages: what it says comes back as
// written, whatever bytes the names hold; a record cut anywhere (an export
// stopped while it wrote it) still reads as a stopped export's; one whose
// export still runs is locked; one of another user's is not acted on.
#include "export/CsvExportRecord.h"

#include "support/ActAsUser.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Phase = CsvExportRecord::Phase;

CsvExportRecord::Contents Sample()
{
    CsvExportRecord::Contents contents;
    contents.id = "20261216-105335-4030";
    contents.chosen = "run 100%.csv";
    // Blanks, a percent sign, a line break, a tab, DEL, UTF-8.
    const std::vector<std::string> pages = {"run 100%_001.csv", "run\n100%_002.csv",
                                            "\xE5\xAE\x9F\t_003.csv\x7F"};
    for (const std::string& page : pages) {
        contents.newPages.push_back({page + ".new-" + contents.id, page});
    }
    contents.earlierPages.push_back({"RUN 100%_001.CSV", "RUN 100%_001.CSV.earlier-" + contents.id});
    contents.earlierPages.push_back({" _007", " _007.earlier-" + contents.id});
    return contents;
}

void ExpectSameLists(const CsvExportRecord::Contents& expected, const CsvExportRecord::Contents& read)
{
    ASSERT_EQ(expected.newPages.size(), read.newPages.size());
    for (std::size_t i = 0; i < expected.newPages.size(); ++i) {
        EXPECT_EQ(expected.newPages[i].file, read.newPages[i].file);
        EXPECT_EQ(expected.newPages[i].page, read.newPages[i].page);
    }
    ASSERT_EQ(expected.earlierPages.size(), read.earlierPages.size());
    for (std::size_t i = 0; i < expected.earlierPages.size(); ++i) {
        EXPECT_EQ(expected.earlierPages[i].own, read.earlierPages[i].own);
        EXPECT_EQ(expected.earlierPages[i].aside, read.earlierPages[i].aside);
    }
}

TEST(CsvExportRecord, SaysWhatItWasToldAndHowFarTheSwitchWent)
{
    ScratchFolder folder;
    const std::string path = CsvExportRecord::PathFor(folder.File("run 100%.csv"));
    EXPECT_EQ(folder.File("run 100%.csv.export-in-progress"), path);
    const CsvExportRecord::Contents written = Sample();
    {
        CsvExportRecord record;
        int error = 0;
        ASSERT_TRUE(record.Create(path, written, error)) << std::strerror(error);
        // Never over a record that is there.
        CsvExportRecord second;
        EXPECT_FALSE(second.Create(path, written, error));
        EXPECT_EQ(EEXIST, error);
    }
    for (Phase phase : {Phase::kWriting, Phase::kBegun, Phase::kUndoing, Phase::kUndone}) {
        CsvExportRecord record;
        int error = 0;
        ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(path, error)) << std::strerror(error);
        if (phase != Phase::kWriting) {
            ASSERT_TRUE(record.Mark(phase, error)) << std::strerror(error);
        }
        CsvExportRecord again;
        EXPECT_EQ(CsvExportRecord::Found::kRunning, again.Open(path, error));
        CsvExportRecord::Contents read;
        ASSERT_TRUE(record.Read(read, error)) << std::strerror(error);
        EXPECT_EQ(written.id, read.id);
        EXPECT_EQ(written.chosen, read.chosen);
        ExpectSameLists(written, read);
        EXPECT_EQ(phase, read.phase);
    }
    CsvExportRecord record;
    int error = 0;
    ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(path, error));
    ASSERT_TRUE(record.Remove(error)) << std::strerror(error);
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_EQ(CsvExportRecord::Found::kNone, record.Open(path, error));
}

TEST(CsvExportRecord, ARecordCutAnywhereIsAStoppedExportsAndPromisesNoMore)
{
    // An export stopped while it wrote its record leaves a part of it: each
    // reads as a record whose page lists are whole or empty (no page is
    // written before the lists are on the disk), with the last phase whole.
    ScratchFolder folder;
    const std::string whole = CsvExportRecord::PathFor(folder.File("whole.csv"));
    const CsvExportRecord::Contents written = Sample();
    {
        CsvExportRecord record;
        int error = 0;
        ASSERT_TRUE(record.Create(whole, written, error));
        ASSERT_TRUE(record.Mark(Phase::kBegun, error));
        ASSERT_TRUE(record.Mark(Phase::kUndoing, error));
        ASSERT_TRUE(record.Mark(Phase::kUndone, error));
    }
    const std::string bytes = ScratchFolder::Read(whole);
    const std::string cut = CsvExportRecord::PathFor(folder.File("cut.csv"));
    std::vector<Phase> seen;
    bool listed = false;
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        ScratchFolder::Write(cut, bytes.substr(0, length));
        CsvExportRecord record;
        int error = 0;
        ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(cut, error)) << length;
        CsvExportRecord::Contents read;
        ASSERT_TRUE(record.Read(read, error)) << length << ": " << std::strerror(error);
        if (read.newPages.empty()) {
            EXPECT_FALSE(listed) << length;
            EXPECT_TRUE(read.earlierPages.empty()) << length;
            EXPECT_EQ(Phase::kWriting, read.phase) << length;
            continue;
        }
        listed = true;
        ExpectSameLists(written, read);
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
    const std::string path = CsvExportRecord::PathFor(folder.File("x.csv"));
    std::string valid;
    {
        CsvExportRecord record;
        int error = 0;
        ASSERT_TRUE(record.Create(path, Sample(), error));
    }
    valid = ScratchFolder::Read(path);
    const std::size_t listed = valid.rfind("listed\n");
    ASSERT_NE(std::string::npos, listed);
    // Names that would lead out of the folder, lines no record has.
    const std::vector<std::string> texts = {
        "not a record\n",
        valid.substr(0, listed) + "new ../elsewhere x_001.csv\nlisted\n",
        valid.substr(0, listed) + "earlier x_001.csv /etc/passwd\nlisted\n",
        valid.substr(0, listed) + "new . x_001.csv\nlisted\n",
        valid.substr(0, listed) + "new %2Fetc x_001.csv\nlisted\n",
        valid.substr(0, listed) + "new %zz x_001.csv\nlisted\n",
        valid.substr(0, listed) + "new x_001.csv\nlisted\n",
        valid + "finished\n",
    };
    for (const std::string& text : texts) {
        ScratchFolder::Write(path, text);
        CsvExportRecord record;
        int error = 0;
        ASSERT_EQ(CsvExportRecord::Found::kOpened, record.Open(path, error));
        CsvExportRecord::Contents read;
        EXPECT_FALSE(record.Read(read, error)) << text;
        EXPECT_EQ(EBADMSG, error) << text;
    }
}

TEST(CsvExportRecord, AnotherUsersRecordIsNotActedOn)
{
    if (!ActAsUser::Available()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    ScratchFolder folder;
    const std::string path = CsvExportRecord::PathFor(folder.File("x.csv"));
    {
        CsvExportRecord record;
        int error = 0;
        ASSERT_TRUE(record.Create(path, Sample(), error));
    }
    ASSERT_EQ(0, ::chown(path.c_str(), ActAsUser::kOtherUser, ActAsUser::kOtherGroup));
    CsvExportRecord record;
    int error = 0;
    EXPECT_EQ(CsvExportRecord::Found::kForeign, record.Open(path, error));
    // Not locked by the look: the owner's next export opens it.
    EXPECT_EQ(CsvExportRecord::Found::kForeign, CsvExportRecord().Open(path, error));
}

TEST(CsvExportRecord, ALongChosenNameKeepsItsExtensionWithinTheLimit)
{
    ScratchFolder folder;
    const std::string name = std::string(247 - 4, 'r') + ".csv";
    const std::string path = CsvExportRecord::PathFor(folder.File(name));
    const std::string recordName = path.substr(folder.path.size() + 1);
    EXPECT_EQ(255u, recordName.size());
    EXPECT_EQ(".csv.export-in-progress", recordName.substr(recordName.size() - 23));
    EXPECT_EQ(std::string(255 - 23, 'r'), recordName.substr(0, 255 - 23));
}

TEST(CsvExportRecord, IdsOfOneProcessDiffer)
{
    const std::string first = CsvExportRecord::NewId();
    const std::string second = CsvExportRecord::NewId();
    EXPECT_NE(first, second);
    // "YYYYMMDD-HHMMSS-<pid>", and a serial after it within one second.
    const std::string pid = "-" + std::to_string(::getpid());
    for (const std::string& id : {first, second}) {
        EXPECT_EQ(0, id.compare(15, pid.size(), pid)) << id;
        EXPECT_EQ('-', id[8]) << id;
    }
}

}  // namespace
