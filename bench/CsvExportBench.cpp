// The CSV export of a full store (2 x 1,048,576 samples, 105 pages) against
// writing the same bytes with one plain buffered write in the same run; the
// ratio export / plain is the figure that counts (target: at most 2).
#include "app/CsvExporter.h"
#include "display/GraphControl.h"
#include "support/TestApp.h"

#include <benchmark/benchmark.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned kSamples = 1u << 20;
constexpr int kPages = (kSamples + CsvExporter::kRecordsPerPage - 1) / CsvExporter::kRecordsPerPage;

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

void Export(benchmark::State& state, void (*fill)(GraphControl&))
{
    TestAppScope app;
    GraphControl store;
    fill(store);
    store.SetStartTime(wxDateTime::UNow());
    char folderName[] = "/tmp/quorvelix-csvbench-XXXXXX";
    const std::string folder = mkdtemp(folderName);
    const std::string chosen = folder + "/bench.csv";

    double exportSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state) {
        CsvExporter exporter(store);
        const Clock::time_point exportStart = Clock::now();
        const bool ok = exporter.Export(chosen);
        const double exportTime = std::chrono::duration<double>(Clock::now() - exportStart).count();
        if (!ok || exporter.GetPagesWritten() != kPages) {
            state.SkipWithError("export failed");
            break;
        }

        // The same bytes, gathered beforehand, in one buffered write.
        std::string bytes;
        for (int page = 1; page <= kPages; ++page) {
            const std::string path = std::string(CsvExporter::PageFileName(wxFileName(chosen), page).fn_str());
            bytes += ReadAll(path);
            std::remove(path.c_str());
        }
        const std::string plainPath = folder + "/plain.csv";
        const Clock::time_point plainStart = Clock::now();
        std::FILE* file = std::fopen(plainPath.c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const bool closed = file != nullptr && std::fclose(file) == 0;
        const double plainTime = std::chrono::duration<double>(Clock::now() - plainStart).count();
        std::remove(plainPath.c_str());
        if (!written || !closed) {
            state.SkipWithError("plain write failed");
            break;
        }

        state.SetIterationTime(exportTime);
        exportSeconds += exportTime;
        plainSeconds += plainTime;
        state.counters["MB"] = bytes.size() / 1e6;
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations > 0 && plainSeconds > 0) {
        state.counters["export_ms"] = 1e3 * exportSeconds / iterations;
        state.counters["plain_ms"] = 1e3 * plainSeconds / iterations;
        state.counters["ratio"] = exportSeconds / plainSeconds;
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

void BM_CsvExportAcquired(benchmark::State& state) { Export(state, FillAcquired); }
void BM_CsvExportSynthesized(benchmark::State& state) { Export(state, FillSynthesized); }

}  // namespace

BENCHMARK(BM_CsvExportAcquired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CsvExportSynthesized)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
