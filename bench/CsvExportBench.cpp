// The CSV export of a full store (2 x 1,048,576 samples, 105 pages) against
// writing the same bytes with plain buffered writes in the same run; the
// ratio export / plain is the figure that counts (target: at most 2). Also
// the export a user makes first: the start-up samples (the store's test
// pattern of 100,000 samples per channel, ten pages).
//
// The reference writes what the export wrote, page by page, into the same
// folder under the same names, each page with one buffered write; the same
// bytes as one file in one write are shown as well (one_file_ms). Export and
// references take turns within each repetition, and the medians are reported,
// so that a burst of load on the machine does not decide the figure. Run it
// under `taskset -c 0,1` to see a two-processor machine.
#include "app/CsvExporter.h"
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
#include <functional>
#include <sstream>
#include <string>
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

void Export(benchmark::State& state, void (*fill)(GraphControl&))
{
    ToolkitScope toolkit;
    GraphControl store;  // holds the start-up samples
    if (fill != nullptr) {
        fill(store);
    }
    store.SetStartTime(wxDateTime::UNow());
    const unsigned samples = std::max(store.GetHighWater(0), store.GetHighWater(1));
    const int kPages = static_cast<int>((samples + CsvExporter::kRecordsPerPage - 1) / CsvExporter::kRecordsPerPage);
    char folderName[] = "/tmp/quorvelix-csvbench-XXXXXX";
    const std::string folder = mkdtemp(folderName);
    const std::string chosen = folder + "/bench.csv";
    std::vector<std::string> pagePaths;
    for (int page = 1; page <= kPages; ++page) {
        pagePaths.push_back(std::string(CsvExporter::PageFileName(wxFileName(chosen), page).fn_str()));
    }
    const auto removePages = [&] {
        for (const std::string& path : pagePaths) {
            std::remove(path.c_str());
        }
    };

    // A first export, untimed, gives the bytes the references write.
    std::vector<std::string> pageBytes;
    std::string allBytes;
    if (!CsvExporter(store).Export(chosen)) {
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
    std::vector<double> oneFileTimes;
    std::vector<double> ratios;
    bool ok = true;
    const std::function<bool()> exportAll = [&] {
        CsvExporter exporter(store);
        return exporter.Export(chosen) && exporter.GetPagesWritten() == kPages;
    };
    const std::function<bool()> writePages = [&] {
        bool written = true;
        for (int page = 0; page < kPages; ++page) {
            written = WriteFile(pagePaths[page], pageBytes[page]) && written;
        }
        return written;
    };
    const std::function<bool()> writeOneFile = [&] { return WriteFile(onePath, allBytes); };

    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions && ok; ++repetition) {
            double exportTime = 0.0;
            double pagesTime = 0.0;
            const auto timeExport = [&] {
                exportTime = Seconds(exportAll, &ok);
                removePages();
            };
            const auto timePages = [&] {
                pagesTime = Seconds(writePages, &ok);
                removePages();
            };
            // Take turns, so that neither side always follows the other.
            if (repetition % 2 == 0) {
                timeExport();
                timePages();
            } else {
                timePages();
                timeExport();
            }
            oneFileTimes.push_back(Seconds(writeOneFile, &ok));
            std::remove(onePath.c_str());
            exportTimes.push_back(exportTime);
            pagesTimes.push_back(pagesTime);
            ratios.push_back(exportTime / pagesTime);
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
        state.counters["one_file_ms"] = 1e3 * Median(oneFileTimes);
        state.counters["ratio"] = Median(ratios);
        state.counters["ratio_one_file"] = Median(exportTimes) / Median(oneFileTimes);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

void BM_CsvExportAcquired(benchmark::State& state) { Export(state, FillAcquired); }
void BM_CsvExportSynthesized(benchmark::State& state) { Export(state, FillSynthesized); }
void BM_CsvExportStartupSamples(benchmark::State& state) { Export(state, nullptr); }

}  // namespace

BENCHMARK(BM_CsvExportAcquired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvExportSynthesized)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvExportStartupSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
