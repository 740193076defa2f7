#pragma once
// How many pages of the CSV export hold so many records: what the writer
// writes (CsvExporter) and how far the look-up of an earlier export's pages
// goes at least (CsvSeries), below both. Any thread.
class CsvPageCount {
public:
    static constexpr int kRecordsPerPage = 10000;

    // The pages that hold that many records.
    static constexpr int For(long records) { return static_cast<int>((records + kRecordsPerPage - 1) / kRecordsPerPage); }
};
