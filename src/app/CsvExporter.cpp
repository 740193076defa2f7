/*
 * Writes the two channels of the graph store as CSV pages, each holding at most kRecordsPerPage
 * records. Each page is its own file named after the chosen path. Export holds the store's reader
 * lock and rewinds both read positions. It then gives one ChannelCursor per channel and a single
 * reused CsvPageFile to WritePage, page after page, so reading continues across pages. WritePage
 * writes the header lines (Shift-JIS text built by HeaderLines), then records of number and two
 * values, and sets error from the file on failure. pagesWritten and recordsWritten tell how far a
 * failed export got.
 */
#include "app/CsvExporter.h"

#include "app/CsvPageFile.h"
#include "app/ExponentFormat.h"
#include "display/GraphControl.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

const char* const kLineEnd = "\r\n";
// Each cursor refill asks its channel for one block of samples.
constexpr unsigned kSpanSamples = ChannelControl::kBlockSize;
// Resolution: full scale over the codes of one polarity.
constexpr double kUnsignedCodes = 256.0;
constexpr double kSignedCodes = 128.0;
// One record: number, two values, separators and the line end.
constexpr std::size_t kRecordBytes = 3 * ExponentFormat::kMaxChars + 4;

wxDateTime ValidOrNow(const wxDateTime& time)
{
    // An invalid start time is replaced by the current time, so headers and default names always
    // carry a real date.
    return time.IsValid() ? time : wxDateTime::UNow();
}

std::string FormatTwoValues(const char* label, double first, double second)
{
    std::string line = CsvExporter::ToShiftJis(wxString::FromUTF8(label));
    char number[ExponentFormat::kMaxChars];
    line += ',';
    // Write returns the end of what it wrote, so append takes the range [number, end) with no
    // terminator needed.
    line.append(number, ExponentFormat::Write(first, number));
    line += ',';
    line.append(number, ExponentFormat::Write(second, number));
    line += kLineEnd;
    return line;
}

// The record number as text, counted up in place: cheaper than formatting
// each number anew, and record numbers only ever go up by one.
class RecordNumber {
public:
    // Digits are kept right-aligned in a 20-character buffer; start indexes the first one.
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
        // Trailing 9s become 0 and the next digit goes up: "199" becomes "200". If every digit was
        // 9, a new leading 1 is added: "99" becomes "100".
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
    // Only digits[start, kWidth) holds the number; Write copies exactly those characters.
    char digits[kWidth] = {};
    int start = kWidth;
};

}  // namespace

// Reads one channel sequentially in spans; past its last sample it keeps
// giving that sample (0.0 for an empty channel).
class ChannelCursor {
public:
    explicit ChannelCursor(ChannelControl& channel) : channel(channel) {}

    double Next()
    {
        // When the current span is used up, the next one is read from the channel's read position.
        if (index == span.count) {
            span = channel.ReadSpan(kSpanSamples);
            index = 0;
            // An empty span leaves index and count at 0, so the next call asks the channel again
            // rather than reading stale data.
            if (span.count == 0) {
                return last;
            }
        }
        last = span.data[index++].load(std::memory_order_relaxed);
        return last;
    }

private:
    ChannelControl& channel;
    ChannelControl::Span span;
    unsigned index = 0;
    double last = 0.0;
};

CsvExporter::CsvExporter(GraphControl& store) : store(store) {}

wxString CsvExporter::PageFileName(const wxFileName& chosen, int page)
{
    wxFileName name(chosen);
    // Example: chosen "run.csv", page 3 gives "run_003.csv" in the same folder; page 1000 gives
    // "_1000".
    name.SetName(chosen.GetName() + wxString::Format("_%03d", page));
    return name.GetFullPath();
}

wxString CsvExporter::DefaultFileName(const wxDateTime& startTime)
{
    // %l adds milliseconds after the seconds, so exports started within the same second still get
    // different names.
    return ValidOrNow(startTime).Format("%Y%m%d_%H%M%S_%l.csv");
}

std::string CsvExporter::ToShiftJis(const wxString& text)
{
    static wxCSConv shiftJis("CP932");
    const wxCharBuffer whole = text.mb_str(shiftJis);
    // The whole text converted, or was empty. Otherwise each character is converted alone and any
    // that CP932 cannot hold becomes '?'.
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

std::string CsvExporter::HeaderLines(const GraphControl& store, const wxDateTime& startTime,
                                     const wxString& periodLabel, int page)
{
    std::string header;
    // Only ASCII digits and separators, so UTF-8 bytes equal Shift-JIS bytes here.
    header += std::string(ValidOrNow(startTime).Format("%Y/%m/%d %H:%M:%S.%l").utf8_str());
    header += ',';
    header += ToShiftJis(periodLabel);
    header += std::string(wxString::Format(",page=%03d", page).utf8_str());
    header += kLineEnd;

    header += ToShiftJis(wxString::FromUTF8("レンジ,") + store.GetRangeLabel(0) + "/div," + store.GetRangeLabel(1) +
                         "/div");
    header += kLineEnd;

    const double fullScale[2] = {store.GetFullScale(0), store.GetFullScale(1)};
    header += FormatTwoValues("フルスケール", fullScale[0], fullScale[1]);
    double resolution[2];
    for (int ch = 0; ch < 2; ++ch) {
        resolution[ch] = fullScale[ch] / (store.IsUnsigned(ch) ? kUnsignedCodes : kSignedCodes);
    }
    header += FormatTwoValues("分解能", resolution[0], resolution[1]);

    header += ToShiftJis(wxString::FromUTF8("レコード番号,チャンネル1,チャンネル2"));
    header += kLineEnd;
    return header;
}

bool CsvExporter::Export(const wxString& chosenPath)
{
    // Cleared first so a failure reports only this export's progress.
    error.clear();
    pagesWritten = 0;
    recordsWritten = 0;
    const wxFileName chosen(chosenPath);

    // The plotter shares the read positions: keep it out for the whole read-out.
    std::lock_guard<std::mutex> reading(store.GetReaderLock());
    // The longer channel sets the record count; the shorter channel's cursor repeats its last
    // sample to fill the rest.
    const long count = std::max(store.GetHighWater(0), store.GetHighWater(1));
    store.SetReadPos(0, 0);
    store.SetReadPos(1, 0);
    const wxDateTime startTime = store.GetStartTime();
    const wxString periodLabel = store.GetPeriod().Label(false);

    // The cursors outlive each page, so every page continues where the previous one stopped.
    ChannelCursor cursors[2] = {ChannelCursor(*store.GetChannel(0)), ChannelCursor(*store.GetChannel(1))};
    CsvPageFile file;  // one buffer for every page
    // Record numbers run on across pages. Example: count = 2.5 × kRecordsPerPage gives three
    // pages, the last half full. A count of 0 writes no file and returns true.
    for (long record = 0, page = 1; record < count; ++page) {
        const long end = std::min(count, record + kRecordsPerPage);
        const std::string header = HeaderLines(store, startTime, periodLabel, static_cast<int>(page));
        if (!WritePage(file, PageFileName(chosen, static_cast<int>(page)), header, cursors, record, end)) {
            return false;
        }
        ++pagesWritten;
        // Records are numbered from 0, so end is the number written so far.
        recordsWritten = end;
        record = end;
    }
    return true;
}

bool CsvExporter::WritePage(CsvPageFile& file, const wxString& path, const std::string& header,
                            ChannelCursor* cursors, long firstRecord, long lastRecord)
{
    if (!file.Open(path) || !file.Append(header.data(), header.size())) {
        error = file.GetError();
        return false;
    }
    RecordNumber number(firstRecord);
    for (long record = firstRecord; record < lastRecord; ++record, number.Increment()) {
        const double first = cursors[0].Next();
        const double second = cursors[1].Next();
        // kRecordBytes is an upper bound for one record; Commit takes the actual end.
        char* out = file.Reserve(kRecordBytes);
        // A null reservation ends the records early; the page's outcome then rests on Finish.
        if (out == nullptr) {
            break;
        }
        out = number.Write(out);
        *out++ = ',';
        out = ExponentFormat::Write(first, out);
        *out++ = ',';
        out = ExponentFormat::Write(second, out);
        *out++ = '\r';
        *out++ = '\n';
        file.Commit(out);
    }
    // Finish's failure is reported through error, just as a failed open or header write is.
    if (!file.Finish()) {
        error = file.GetError();
        return false;
    }
    return true;
}
