#include "export/CsvExporter.h"

#include "export/CsvExportPlan.h"
#include "export/CsvExportRecord.h"
#include "export/CsvPageCount.h"
#include "export/CsvPageFile.h"
#include "export/CsvSeries.h"
#include "export/CsvSeriesFiles.h"
#include "export/CsvSeriesSwitch.h"
#include "export/ExponentFormat.h"
#include "platform/FileNames.h"
#include "store/GraphControl.h"

#include <wx/filename.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

const char* const kLineEnd = "\r\n";
constexpr unsigned kSpanSamples = ChannelControl::kBlockSize;
// Resolution: full scale over the codes of one polarity.
constexpr double kUnsignedCodes = 256.0;
constexpr double kSignedCodes = 128.0;
// One record at most: number, two values, separators and the line end.
constexpr std::size_t kRecordBytes = 3 * ExponentFormat::kMaxChars + 4;
// Pages formatted ahead of the one being written, per formatting thread:
// enough to keep every thread busy while the writer catches up, little
// enough that the text in memory stays a few pages.
constexpr unsigned kPagesAheadPerThread = 2;
// More threads than this gain nothing: the writer is the limit by then.
constexpr unsigned kMaxFormatThreads = 8;
constexpr int kMinPageNumberDigits = 3;  // "_%03d", "page=%03d"
// Pages on their way to the disk at once, then synced together: enough that
// the disk's journal is committed once for several, few enough that a low
// limit on open files is never met.
constexpr std::size_t kPagesUnderWay = 8;

wxDateTime ValidOrNow(const wxDateTime& time)
{
    return time.IsValid() ? time : wxDateTime::UNow();
}

std::string FormatTwoValues(const char* label, double first, double second)
{
    std::string line = CsvExporter::ToShiftJis(wxString::FromUTF8(label));
    char number[ExponentFormat::kMaxChars];
    line += ',';
    line.append(number, ExponentFormat::Write(first, number));
    line += ',';
    line.append(number, ExponentFormat::Write(second, number));
    line += kLineEnd;
    return line;
}

// "%03d" of a page number.
char* WritePageNumber(int page, char* out)
{
    char digits[ExponentFormat::kMaxChars];
    const int length = static_cast<int>(ExponentFormat::WriteInt(page, digits) - digits);
    for (int pad = length; pad < kMinPageNumberDigits; ++pad) {
        *out++ = '0';
    }
    std::memcpy(out, digits, static_cast<std::size_t>(length));
    return out + length;
}

// The header of every page, taken once at the start of the export: only the
// page number differs from page to page.
class PageHeader {
public:
    PageHeader(const GraphControl& store, const wxDateTime& startTime, const wxString& periodLabel)
    {
        lineStart = std::string(ValidOrNow(startTime).Format("%Y/%m/%d %H:%M:%S.%l").utf8_str());
        lineStart += ',';
        lineStart += CsvExporter::ToShiftJis(periodLabel);
        lineStart += ",page=";

        rest = CsvExporter::ToShiftJis(wxString::FromUTF8("レンジ,") + store.GetRangeLabel(0) + "/div," +
                                       store.GetRangeLabel(1) + "/div");
        rest += kLineEnd;
        const double fullScale[2] = {store.GetFullScale(0), store.GetFullScale(1)};
        rest += FormatTwoValues("フルスケール", fullScale[0], fullScale[1]);
        double resolution[2];
        for (int ch = 0; ch < 2; ++ch) {
            resolution[ch] = fullScale[ch] / (store.IsUnsigned(ch) ? kUnsignedCodes : kSignedCodes);
        }
        rest += FormatTwoValues("分解能", resolution[0], resolution[1]);
        rest += ToShiftJisLine("レコード番号,チャンネル1,チャンネル2");
    }

    std::size_t MaxBytes() const { return lineStart.size() + ExponentFormat::kMaxChars + 2 + rest.size(); }

    char* Write(int page, char* out) const
    {
        std::memcpy(out, lineStart.data(), lineStart.size());
        out = WritePageNumber(page, out + lineStart.size());
        *out++ = '\r';
        *out++ = '\n';
        std::memcpy(out, rest.data(), rest.size());
        return out + rest.size();
    }

private:
    static std::string ToShiftJisLine(const char* utf8)
    {
        return CsvExporter::ToShiftJis(wxString::FromUTF8(utf8)) + kLineEnd;
    }

    std::string lineStart;
    std::string rest;
};

// The record number as text, counted up in place: cheaper than formatting
// each number anew, and record numbers only ever go up by one.
class RecordNumber {
public:
    explicit RecordNumber(long first)
    {
        char text[ExponentFormat::kMaxChars];
        const int length = static_cast<int>(ExponentFormat::WriteInt(first, text) - text);
        start = kWidth - length;
        std::memcpy(digits + start, text, static_cast<std::size_t>(length));
    }
    char* Write(char* out) const
    {
        std::memcpy(out, digits + start, kWidth - start);
        return out + (kWidth - start);
    }
    void Increment()
    {
        int i = kWidth - 1;
        while (i >= start && digits[i] == '9') {
            digits[i--] = '0';
        }
        if (i < start) {
            digits[--start] = '1';
        } else {
            ++digits[i];
        }
    }

private:
    static constexpr int kWidth = 20;
    char digits[kWidth] = {};
    int start = kWidth;
};

// The text of recently formatted values. Acquired samples are 8-bit codes
// scaled to volts, a few hundred distinct values: copying their text is much
// cheaper than formatting it again. Where most values differ (generated
// waveforms) the table is dropped after a first look. One page, one thread.
class RecentValueTexts {
public:
    char* Write(double value, char* out)
    {
        if (!useful) {
            return ExponentFormat::Write(value, out);
        }
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Entry& entry = entries[(bits * kHashMultiplier) >> (64 - kIndexBits)];
        ++lookups;
        if (entry.length != 0 && entry.bits == bits) {
            ++hits;
            std::memcpy(out, entry.text, sizeof entry.text);  // the room after a record allows it
            return out + entry.length;
        }
        char* const end = ExponentFormat::Write(value, out);
        const std::size_t length = static_cast<std::size_t>(end - out);
        if (length <= sizeof entry.text) {
            std::memcpy(entry.text, out, length);
            entry.bits = bits;
            entry.length = static_cast<unsigned char>(length);
        }
        if (lookups == kTrialLookups && hits < kTrialLookups / 2) {
            useful = false;
        }
        return end;
    }

private:
    static constexpr int kIndexBits = 10;
    static constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;  // Fibonacci hashing
    // Fewer than half of the first values found: not worth keeping.
    static constexpr unsigned kTrialLookups = 1024;

    struct Entry {
        std::uint64_t bits = 0;
        char text[16];
        unsigned char length = 0;
    };
    Entry entries[1u << kIndexBits];
    unsigned lookups = 0;
    unsigned hits = 0;
    bool useful = true;
};

// One channel as read out under the reader lock: the spans of its samples in
// order. The spans point into the store's slot blocks, which live as long as
// the store, so formatting threads read them without the lock.
class HeldChannel {
public:
    // Walks the channel's read position from 0 over at most `limit` samples,
    // as a sequential reader does. Reader lock held.
    void ReadOut(ChannelControl& channel, unsigned limit)
    {
        channel.SetReadPos(0);
        for (unsigned read = 0; read < limit;) {
            const ChannelControl::Span span = channel.ReadSpan(std::min(kSpanSamples, limit - read));
            if (span.count == 0) {
                break;
            }
            spans.push_back(Held{span.data, read, span.count});
            read += span.count;
        }
    }

    // Gives the channel's samples from record `first` on; past its last
    // sample it keeps giving that sample (0.0 for an empty channel).
    class Cursor {
    public:
        Cursor(const HeldChannel& held, unsigned first) : held(held)
        {
            // The span holding `first`, or the end.
            next = static_cast<std::size_t>(
                std::upper_bound(held.spans.begin(), held.spans.end(), first,
                                 [](unsigned index, const Held& span) { return index < span.first; }) -
                held.spans.begin());
            if (next > 0) {
                const Held& span = held.spans[next - 1];
                if (first < span.first + span.count) {
                    data = span.data + (first - span.first);
                    end = span.data + span.count;
                } else {
                    last = span.data[span.count - 1].load(std::memory_order_relaxed);
                }
            }
        }

        double Next()
        {
            if (data == end && !Refill()) {
                return last;
            }
            last = (data++)->load(std::memory_order_relaxed);
            return last;
        }

    private:
        bool Refill()
        {
            if (next >= held.spans.size()) {
                return false;
            }
            const Held& span = held.spans[next++];
            data = span.data;
            end = span.data + span.count;
            return true;
        }

        const HeldChannel& held;
        std::size_t next = 0;
        const ChannelControl::Slot* data = nullptr;
        const ChannelControl::Slot* end = nullptr;
        double last = 0.0;
    };

private:
    struct Held {
        const ChannelControl::Slot* data;
        unsigned first;  // index of data[0]
        unsigned count;
    };
    std::vector<Held> spans;
};

// Formats whole pages into memory; any thread, no shared state written.
class PageFormatter {
public:
    PageFormatter(const PageHeader& header, const HeldChannel* channels, long records)
        : header(header), channels(channels), records(records)
    {
    }

    std::size_t MaxPageBytes() const
    {
        return header.MaxBytes() + static_cast<std::size_t>(CsvPageCount::kRecordsPerPage) * kRecordBytes;
    }

    // Page `page` (from 1) into out (MaxPageBytes); returns its length.
    std::size_t Format(int page, char* out) const
    {
        char* const begin = out;
        out = header.Write(page, out);
        const long first = static_cast<long>(page - 1) * CsvPageCount::kRecordsPerPage;
        const long last = std::min(records, first + CsvPageCount::kRecordsPerPage);
        HeldChannel::Cursor cursors[2] = {HeldChannel::Cursor(channels[0], static_cast<unsigned>(first)),
                                          HeldChannel::Cursor(channels[1], static_cast<unsigned>(first))};
        std::unique_ptr<RecentValueTexts[]> texts(new RecentValueTexts[2]);
        RecordNumber number(first);
        for (long record = first; record < last; ++record, number.Increment()) {
            const double value1 = cursors[0].Next();
            const double value2 = cursors[1].Next();
            out = number.Write(out);
            *out++ = ',';
            out = texts[0].Write(value1, out);
            *out++ = ',';
            out = texts[1].Write(value2, out);
            *out++ = '\r';
            *out++ = '\n';
        }
        return static_cast<std::size_t>(out - begin);
    }

private:
    const PageHeader& header;
    const HeldChannel* channels;
    long records;
};

// Formats pages on worker threads, a bounded number ahead, and hands them to
// the calling thread strictly in page order. While the page it needs next is
// still being formatted, the calling thread formats a later one itself.
class PagePipeline {
public:
    using FormatFunction = std::function<std::size_t(int page, char* out)>;
    using WriteFunction = std::function<bool(int page, const char* data, std::size_t length)>;

    PagePipeline(int pages, unsigned threads, std::size_t maxPageBytes, FormatFunction format)
        : pages(pages),
          threads(std::max(1u, threads)),
          maxPageBytes(maxPageBytes),
          format(std::move(format)),
          slots(std::min<std::size_t>(static_cast<std::size_t>(pages), kPagesAheadPerThread * this->threads))
    {
    }

    ~PagePipeline() { StopWorkers(); }

    // Calls write for pages 1, 2, ... in order until one returns false.
    // Returns the number of pages written.
    int Run(const WriteFunction& write)
    {
        StartWorkers();
        int written = 0;
        for (int page = 1; page <= pages; ++page) {
            Slot& slot = SlotOf(page);
            {
                std::unique_lock<std::mutex> lock(mutex);
                while (!slot.ready) {
                    if (CanClaim()) {
                        FormatClaimed(lock);
                    } else {
                        pageReady.wait(lock);
                    }
                }
            }
            const bool ok = write(page, slot.data.get(), slot.length);
            {
                std::lock_guard<std::mutex> lock(mutex);
                slot.ready = false;
                pagesDone = page;
                stopping = stopping || !ok;
            }
            roomFreed.notify_one();
            if (!ok) {
                break;
            }
            ++written;
        }
        StopWorkers();
        return written;
    }

private:
    struct Slot {
        std::unique_ptr<char[]> data;
        std::size_t length = 0;
        bool ready = false;
    };

    Slot& SlotOf(int page) { return slots[static_cast<std::size_t>(page - 1) % slots.size()]; }

    // A page may be formatted once its slot is free, i.e. the page that used
    // it before has been written. Mutex held.
    bool CanClaim() const
    {
        return !stopping && nextPage <= pages && static_cast<std::size_t>(nextPage - pagesDone) <= slots.size();
    }

    // Takes the next page and formats it with the mutex released.
    void FormatClaimed(std::unique_lock<std::mutex>& lock)
    {
        const int page = nextPage++;
        Slot& slot = SlotOf(page);
        lock.unlock();
        if (!slot.data) {
            slot.data.reset(new char[maxPageBytes]);
        }
        slot.length = format(page, slot.data.get());
        lock.lock();
        slot.ready = true;
        pageReady.notify_one();
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            roomFreed.wait(lock, [this] { return stopping || nextPage > pages || CanClaim(); });
            if (stopping || nextPage > pages) {
                return;
            }
            FormatClaimed(lock);
        }
    }

    void StartWorkers()
    {
        for (unsigned i = 1; i < threads; ++i) {
            try {
                workers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // fewer helpers; the calling thread formats the rest
            }
        }
    }

    void StopWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        roomFreed.notify_all();
        for (std::thread& worker : workers) {
            worker.join();
        }
        workers.clear();
    }

    const int pages;
    const unsigned threads;
    const std::size_t maxPageBytes;
    const FormatFunction format;
    std::vector<Slot> slots;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable pageReady;  // the writer waits for its page
    std::condition_variable roomFreed;  // workers wait for a free slot
    int nextPage = 1;                   // the next page to format
    int pagesDone = 0;                  // pages handed to the writer so far
    bool stopping = false;
};

unsigned UsableProcessors()
{
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
#endif
    return std::thread::hardware_concurrency();
}

unsigned FormatThreadCount(int pages)
{
    const unsigned wanted = std::min(UsableProcessors(), kMaxFormatThreads);
    return std::max(1u, std::min(wanted, static_cast<unsigned>(pages)));
}

// Writes every page into its new file, eight at a time on their way to the
// disk, synced together and closed, each one's mark then taken: the pages
// reach the disk together without holding a descriptor each. False with the
// problem set at the first page that fails; files says which were made.
bool WritePages(const PageFormatter& formatter, int pages, CsvSeriesFiles& files, CsvExportProblem& problem)
{
    using NewAt = CsvPage::NewAt;
    std::vector<CsvPage*> byNumber(static_cast<std::size_t>(pages) + 1, nullptr);
    for (CsvPage& page : files.pages) {
        if (page.hasNew) {
            byNumber[static_cast<std::size_t>(page.number)] = &page;
        }
    }
    std::deque<std::pair<CsvPage*, std::unique_ptr<CsvPageFile>>> underWay;
    const auto failed = [&](const CsvPage& page, const CsvPageFile& file) {
        problem.Set(CsvExportProblem::Step::kWrite, wxString(page.page.c_str(), *wxConvFileName), file.GetErrorCode());
        problem.SetPage(page.number, pages);
        return false;
    };
    const auto syncOldest = [&] {
        CsvPage* const page = underWay.front().first;
        const std::unique_ptr<CsvPageFile> file = std::move(underWay.front().second);
        underWay.pop_front();
        if (!file->Sync()) {
            return failed(*page, *file);
        }
        page->newMark = file->Mark();
        return true;
    };
    const auto syncAll = [&] {
        while (!underWay.empty()) {
            if (!syncOldest()) {
                return false;
            }
        }
        return true;
    };
    PagePipeline pipeline(pages, FormatThreadCount(pages), formatter.MaxPageBytes(),
                          [&formatter](int page, char* out) { return formatter.Format(page, out); });
    pipeline.Run([&](int number, const char* data, std::size_t length) {
        CsvPage& page = *byNumber[static_cast<std::size_t>(number)];
        std::unique_ptr<CsvPageFile> file(new CsvPageFile);
        if (!file->Open(page.newFile)) {
            return failed(page, *file);
        }
        page.newAt = NewAt::kFile;
        // Written from the samples this process holds: removing the file,
        // whole or not, loses no data (CsvPageRemoval).
        page.newHeld = true;
        if (!file->Write(data, length)) {
            return failed(page, *file);
        }
        underWay.emplace_back(&page, std::move(file));
        // Synced together: the first sync waits for all their bytes, the
        // rest find them on the disk (a sync while later pages are on their
        // way would wait for theirs as well, page after page).
        return underWay.size() < kPagesUnderWay || syncAll();
    });
    return !problem.IsSet() && syncAll();
}

}  // namespace

CsvExporter::CsvExporter(GraphControl& store) : store(store) {}

wxString CsvExporter::DefaultFileName(const wxDateTime& startTime)
{
    return ValidOrNow(startTime).Format("%Y%m%d_%H%M%S_%l.csv");
}

std::string CsvExporter::ToShiftJis(const wxString& text)
{
    static wxCSConv shiftJis("CP932");
    const wxCharBuffer whole = text.mb_str(shiftJis);
    if (whole.data() != nullptr && (whole.length() > 0 || text.empty())) {
        return std::string(whole.data(), whole.length());
    }
    std::string bytes;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxCharBuffer one = wxString(*it).mb_str(shiftJis);
        if (one.data() != nullptr && one.length() > 0) {
            bytes.append(one.data(), one.length());
        } else {
            bytes += '?';
        }
    }
    return bytes;
}

CsvExporter::Result CsvExporter::Export(const CsvSeries& series)
{
    problem = CsvExportProblem();

    HeldChannel channels[2];
    long count;
    std::unique_ptr<PageHeader> header;
    {
        // The plotter shares the read positions: keep it out for the read-out.
        std::lock_guard<std::mutex> reading(store.GetReaderLock());
        count = std::max(store.GetHighWater(0), store.GetHighWater(1));
        for (int ch = 0; ch < 2; ++ch) {
            channels[ch].ReadOut(*store.GetChannel(ch), static_cast<unsigned>(count));
        }
        header.reset(new PageHeader(store, store.GetStartTime(), store.GetPeriod().Label(false)));
    }
    if (count == 0) {
        return Result::kSaved;
    }

    const int pages = CsvPageCount::For(count);
    if (!series.LeavesRoomFor(pages, problem)) {
        return Result::kFailed;
    }

    // Every file's name is known, and on the disk in the record, before the
    // first is made: an export stopped at any point is put right by the next.
    const CsvExportPlan plan(series.ChosenPath(), CsvExportPlan::NewId());
    CsvSeriesFiles files;
    files.pages = plan.Pages(pages, series.GetEarlierPages());
    CsvExportRecord::Contents contents;
    contents.id = plan.Id();
    contents.chosen = FileNames::NameOf(plan.Chosen());
    contents.pages = files.pages;
    CsvExportRecord record(plan.Chosen());
    const wxString recordName(record.Path().c_str(), *wxConvFileName);
    int code = 0;
    if (!record.Create(contents, code)) {
        if (!record.LockFileRefused().empty()) {
            problem.Set(CsvExportProblem::Step::kLockFile,
                        wxString(record.LockFileRefused().c_str(), *wxConvFileName), code);
            return Result::kFailed;
        }
        // Taken meanwhile: another export of this name has begun. One whose
        // lock is free stopped since: put right as a fresh start does.
        LockHolder keptOutBy = record.KeptOutBy();
        if (code == EEXIST) {
            CsvExportRecord other(plan.Chosen());
            int found = 0;
            if (other.Open(found) != CsvExportRecord::Found::kRunning) {
                return Result::kFolderChanged;
            }
            keptOutBy = other.KeptOutBy();
        }
        const bool running = code == EEXIST || code == EBUSY;
        problem.Set(running ? CsvExportProblem::Step::kRunning : CsvExportProblem::Step::kRecord, recordName, code);
        problem.SetKeptOutBy(keptOutBy);
        problem.SetFiles(files);
        return Result::kFailed;
    }
    // Under the record's lock no other export changes these pages: they
    // are to be the ones the user agreed to replace.
    CsvSeries now(wxString(series.ChosenPath().c_str(), *wxConvFileName));
    if (!now.LookUp(problem) || !now.LeavesRoomFor(pages, problem)) {
        record.Remove(code);
        return Result::kFailed;
    }
    if (!now.FoundAsIn(series)) {
        record.Remove(code);
        return Result::kFolderChanged;
    }

    // The switch begins only once every new page and its name are on the
    // disk, and the record says so with each page's mark.
    CsvSeriesSwitch change(files, record);
    const PageFormatter formatter(*header, channels, count);
    if (WritePages(formatter, pages, files, problem)) {
        if (!record.SyncFolder(code)) {
            problem.Set(CsvExportProblem::Step::kNamesUnsynced, wxFileName(recordName).GetPath(), code);
        } else if (!record.MarkBegun(files.pages, code)) {
            problem.Set(CsvExportProblem::Step::kRecord, recordName, code);
        }
    }
    if (problem.IsSet()) {
        change.Discard();
        problem.SetFiles(files);
        return Result::kFailed;
    }
    const CsvSeriesSwitch::Outcome outcome = change.Forward();
    const CsvSeriesSwitch::Failure& failure = change.GetFailure();
    if (failure.step != CsvExportProblem::Step::kNone) {
        problem.Set(failure.step, wxString(failure.path.c_str(), *wxConvFileName), failure.error);
    }
    problem.SetFiles(files);
    return outcome == CsvSeriesSwitch::Outcome::kNewInPlace && !problem.IsSet() ? Result::kSaved : Result::kFailed;
}
