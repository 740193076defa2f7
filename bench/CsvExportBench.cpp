// The CSV export of a full store (2 x 1,048,576 samples, 105 pages) against
// writing the same bytes with plain buffered writes in the same run. Also
// the export a user makes first: the start-up samples (the store's test
// pattern of 100,000 samples per channel, ten pages); and the case the
// export's switch exists for: a full export over an earlier one of the same
// name (its 105 pages moved aside, the new ones placed, the earlier ones
// removed), against the same export to a new name in the same run.
//
// The export puts its pages on the disk before they take their names
// (fsync of each page, then of the folder), which plain writes do not: the
// ratio that counts (target: at most 2) is against the same plain writes
// synced the same way (plain_synced_ms, ratio_synced: each page written with
// one buffered write and its write-back started, then every page and the
// folder synced). Against unsynced plain writes (plain_ms, ratio) the export
// also pays the disk's time.
//
// The references write what the export wrote, page by page, into the same
// folder under the same names; the same bytes as one file in one write are
// shown as well (one_file_ms). Export and references take turns within each
// repetition, and the medians are reported, so that a burst of load on the
// machine does not decide the figure. Run it under `taskset -c 0,1` to see a
// two-processor machine.
#include "export/CsvExportPlan.h"
#include "export/CsvExportProblem.h"
#include "export/CsvExporter.h"
#include "export/CsvPageCount.h"
#include "export/CsvSeries.h"
#include "store/GraphControl.h"
#include "support/Toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kSamples = 1u << 20;
constexpr int kRepetitions = 9;

using Clock = std::chrono::steady_clock;

// Acquired data: 8-bit codes scaled to volts, as the device handler stores them.
void FillAcquired(GraphControl& store)
{
    for (int ch = 0; ch < 2; ++ch) {
        store.Clear(ch, true);
        for (unsigned i = 0; i < kSamples; ++i) {
            const int code = static_cast<int>((i * (ch + 3) + (i >> 8)) & 0xFF);
            store.Append(ch, 2.5 * (code - 128.0) / 256.0);
        }
    }
}

// Synthesized data: every value different.
void FillSynthesized(GraphControl& store)
{
    for (int ch = 0; ch < 2; ++ch) {
        store.Clear(ch, true);
        for (unsigned i = 0; i < kSamples; ++i) {
            store.Append(ch, 0.8 * std::sin(i * 0.0123 + ch) + 1e-4 * std::cos(i * 0.7));
        }
    }
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An export as the panel makes it once the user said yes: the earlier pages
// of that name looked up and replaced.
bool ExportAs(GraphControl& store, const std::string& chosen)
{
    CsvSeries series(wxString::FromUTF8(chosen));
    CsvExportProblem problem;
    return series.PutRightAndLookUp(problem) && CsvExporter(store).Export(series) == CsvExporter::Result::kSaved;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Seconds(const std::function<bool()>& work, bool* ok)
{
    const Clock::time_point start = Clock::now();
    *ok = work() && *ok;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = file != nullptr && std::fclose(file) == 0;
    return written && closed;
}

// Every page written, its write-back started, then every page and the
// folder synced: what the export does for durability, without its names.
bool WriteSyncedPages(const std::string& folder, const std::vector<std::string>& paths,
                      const std::vector<std::string>& bytes)
{
    std::vector<int> files;
    bool written = true;
    for (std::size_t page = 0; page < paths.size(); ++page) {
        const int fd = ::open(paths[page].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        written = fd >= 0 && ::write(fd, bytes[page].data(), bytes[page].size()) ==
                                 static_cast<ssize_t>(bytes[page].size()) && written;
        if (fd >= 0) {
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            files.push_back(fd);
        }
    }
    for (int fd : files) {
        written = ::fsync(fd) == 0 && written;
        written = ::close(fd) == 0 && written;
    }
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    written = directory >= 0 && ::fsync(directory) == 0 && written;
    if (directory >= 0) {
        ::close(directory);
    }
    return written;
}

// A folder of the benchmark's own, the name chosen in it and the paths of
// the pages an export of the store writes; removed with what it holds.
struct BenchFolder {
    explicit BenchFolder(const GraphControl& store)
    {
        char folderName[] = "/tmp/quorvelix-csvbench-XXXXXX";
        folder = mkdtemp(folderName);
        chosen = folder + "/bench.csv";
        const int pages = CsvPageCount::For(std::max(store.GetHighWater(0), store.GetHighWater(1)));
        for (int page = 1; page <= pages; ++page) {
            pagePaths.push_back(CsvExportPlan::PagePathFor(chosen, page));
        }
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    void RemovePages() const
    {
        for (const std::string& path : pagePaths) {
            std::remove(path.c_str());
        }
    }

    std::string folder;
    std::string chosen;
    std::vector<std::string> pagePaths;
};

void Export(benchmark::State& state, void (*fill)(GraphControl&))
{
    ToolkitScope toolkit;
    GraphControl store;  // holds the start-up samples
    if (fill != nullptr) {
        fill(store);
    }
    store.SetStartTime(wxDateTime::UNow());
    const BenchFolder bench(store);
    const int kPages = static_cast<int>(bench.pagePaths.size());
    const std::string& folder = bench.folder;
    const std::string& chosen = bench.chosen;
    const std::vector<std::string>& pagePaths = bench.pagePaths;
    const auto removePages = [&bench] { bench.RemovePages(); };

    // A first export, untimed, gives the bytes the references write.
    std::vector<std::string> pageBytes;
    std::string allBytes;
    if (!ExportAs(store, chosen)) {
        state.SkipWithError("export failed");
    }
    for (const std::string& path : pagePaths) {
        pageBytes.push_back(ReadAll(path));
        allBytes += pageBytes.back();
    }
    removePages();

    const std::string onePath = folder + "/plain.csv";
    std::vector<double> exportTimes;
    std::vector<double> pagesTimes;
    std::vector<double> syncedTimes;
    std::vector<double> oneFileTimes;
    std::vector<double> ratios;
    std::vector<double> syncedRatios;
    bool ok = true;
    const std::function<bool()> exportAll = [&] { return ExportAs(store, chosen); };
    const std::function<bool()> writePages = [&] {
        bool written = true;
        for (int page = 0; page < kPages; ++page) {
            written = WriteFile(pagePaths[page], pageBytes[page]) && written;
        }
        return written;
    };
    const std::function<bool()> writeSyncedPages = [&] { return WriteSyncedPages(folder, pagePaths, pageBytes); };
    const std::function<bool()> writeOneFile = [&] { return WriteFile(onePath, allBytes); };

    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions && ok; ++repetition) {
            double exportTime = 0.0;
            double pagesTime = 0.0;
            double syncedTime = 0.0;
            const auto timeExport = [&] {
                exportTime = Seconds(exportAll, &ok);
                removePages();
            };
            const auto timePages = [&] {
                pagesTime = Seconds(writePages, &ok);
                removePages();
            };
            const auto timeSyncedPages = [&] {
                syncedTime = Seconds(writeSyncedPages, &ok);
                removePages();
            };
            // Take turns, so that neither side always follows the other.
            if (repetition % 2 == 0) {
                timeExport();
                timeSyncedPages();
                timePages();
            } else {
                timePages();
                timeSyncedPages();
                timeExport();
            }
            oneFileTimes.push_back(Seconds(writeOneFile, &ok));
            std::remove(onePath.c_str());
            exportTimes.push_back(exportTime);
            pagesTimes.push_back(pagesTime);
            syncedTimes.push_back(syncedTime);
            ratios.push_back(exportTime / pagesTime);
            syncedRatios.push_back(exportTime / syncedTime);
        }
        if (!ok) {
            state.SkipWithError("export or plain write failed");
            break;
        }
        state.SetIterationTime(Median(exportTimes));
    }
    if (ok && !ratios.empty()) {
        state.counters["MB"] = allBytes.size() / 1e6;
        state.counters["export_ms"] = 1e3 * Median(exportTimes);
        state.counters["plain_ms"] = 1e3 * Median(pagesTimes);
        state.counters["plain_synced_ms"] = 1e3 * Median(syncedTimes);
        state.counters["ratio_synced"] = Median(syncedRatios);
        state.counters["one_file_ms"] = 1e3 * Median(oneFileTimes);
        state.counters["ratio"] = Median(ratios);
        state.counters["ratio_one_file"] = Median(exportTimes) / Median(oneFileTimes);
    }
}

// Over an earlier export: before each timed export the earlier pages are
// written and synced (untimed); the same export to a name without pages
// takes turns with it.
void ExportOverEarlier(benchmark::State& state)
{
    ToolkitScope toolkit;
    GraphControl store;
    FillAcquired(store);
    store.SetStartTime(wxDateTime::UNow());
    const BenchFolder bench(store);
    const std::string& folder = bench.folder;
    const std::string& chosen = bench.chosen;
    const std::vector<std::string>& pagePaths = bench.pagePaths;
    const auto removePages = [&bench] { bench.RemovePages(); };
    bool ok = ExportAs(store, chosen);
    std::vector<std::string> pageBytes;
    for (const std::string& path : pagePaths) {
        pageBytes.push_back(ReadAll(path));
    }
    removePages();

    std::vector<double> overTimes;
    std::vector<double> newNameTimes;
    std::vector<double> ratios;
    const std::function<bool()> exportAll = [&] { return ExportAs(store, chosen); };
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions && ok; ++repetition) {
            double overTime = 0.0;
            double newNameTime = 0.0;
            const auto timeOver = [&] {
                ok = WriteSyncedPages(folder, pagePaths, pageBytes) && ok;
                overTime = Seconds(exportAll, &ok);
                removePages();
            };
            const auto timeNewName = [&] {
                newNameTime = Seconds(exportAll, &ok);
                removePages();
            };
            if (repetition % 2 == 0) {
                timeOver();
                timeNewName();
            } else {
                timeNewName();
                timeOver();
            }
            overTimes.push_back(overTime);
            newNameTimes.push_back(newNameTime);
            ratios.push_back(overTime / newNameTime);
        }
        if (!ok) {
            state.SkipWithError("export failed");
            break;
        }
        state.SetIterationTime(Median(overTimes));
    }
    if (ok && !ratios.empty()) {
        state.counters["over_earlier_ms"] = 1e3 * Median(overTimes);
        state.counters["new_name_ms"] = 1e3 * Median(newNameTimes);
        state.counters["ratio"] = Median(ratios);
    }
}

void BM_CsvExportAcquired(benchmark::State& state) { Export(state, FillAcquired); }
void BM_CsvExportSynthesized(benchmark::State& state) { Export(state, FillSynthesized); }
void BM_CsvExportStartupSamples(benchmark::State& state) { Export(state, nullptr); }
void BM_CsvExportOverAnEarlierExport(benchmark::State& state) { ExportOverEarlier(state); }

}  // namespace

BENCHMARK(BM_CsvExportAcquired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvExportSynthesized)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvExportStartupSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvExportOverAnEarlierExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
