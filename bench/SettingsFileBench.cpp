// Loading and saving a settings file of about a megabyte (the limit Load
// takes): the built-in settings beside some 20,000 keys of another program.
// Besides the time, each operation reports the reallocations it made and the
// bytes they held before they grew, against the file's size (moved_per_size):
// glibc grows a large block in place, but AddressSanitizer moves every one,
// so a text built a line at a time in a buffer that grows by each write
// shows here as a ratio in the thousands long before it shows in seconds.
#include "settings/CommonVariables.h"
#include "settings/SettingsFile.h"
#include "support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

// Every realloc of the process is counted while `counting` is set.
extern "C" void* __libc_realloc(void* block, std::size_t size);

namespace {

bool counting = false;
long long reallocCount = 0;
long long reallocMoved = 0;

}  // namespace

extern "C" void* realloc(void* block, std::size_t size)
{
    if (counting && block != nullptr) {
        ++reallocCount;
        reallocMoved += static_cast<long long>(malloc_usable_size(block));
    }
    return __libc_realloc(block, size);
}

namespace {

constexpr std::size_t kTargetSize = 1000 * 1000;
constexpr int kKeysPerGroup = 100;

// The built-in settings, then groups of another program's keys up to about
// kTargetSize bytes (CR LF line ends, as a saved file has them).
std::string LargeSettingsText(const std::string& path)
{
    CommonVariables().Save(wxString::FromUTF8(path));
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string value(40, 'v');
    for (int key = 0; text.size() < kTargetSize; ++key) {
        if (key % kKeysPerGroup == 0)
            text += "[Other_" + std::to_string(key / kKeysPerGroup) + "]\r\n";
        text += "Key_" + std::to_string(key) + "=" + value + "\r\n";
    }
    return text;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Counted {
    explicit Counted(benchmark::State& state) : state(state)
    {
        reallocCount = 0;
        reallocMoved = 0;
        counting = true;
    }
    ~Counted() { counting = false; }
    void Report(std::size_t fileSize)
    {
        const double runs = static_cast<double>(state.iterations());
        state.counters["file_bytes"] = static_cast<double>(fileSize);
        state.counters["reallocs"] = static_cast<double>(reallocCount) / runs;
        state.counters["moved_per_size"] = static_cast<double>(reallocMoved) / runs / static_cast<double>(fileSize);
    }
    benchmark::State& state;
};

void BM_LoadLargeFile(benchmark::State& state)
{
    ScratchFolder folder;
    const std::string path = folder.File("Quorvelix.ini");
    const std::string text = LargeSettingsText(path);
    WriteText(path, text);
    Counted counted(state);
    for (auto _ : state) {
        CommonVariables settings;
        if (!settings.Load(wxString::FromUTF8(path)))
            state.SkipWithError("the file did not load");
    }
    counted.Report(text.size());
}
BENCHMARK(BM_LoadLargeFile)->Unit(benchmark::kMillisecond);

// A save reads the file back first (it keeps what other programs wrote), so
// it costs a load and the writing of the text.
void BM_SaveLargeFile(benchmark::State& state)
{
    ScratchFolder folder;
    const std::string path = folder.File("Quorvelix.ini");
    const std::string text = LargeSettingsText(path);
    WriteText(path, text);
    CommonVariables settings;
    Counted counted(state);
    for (auto _ : state) {
        if (!settings.Save(wxString::FromUTF8(path)))
            state.SkipWithError("the file was not saved");
    }
    counted.Report(text.size());
}
BENCHMARK(BM_SaveLargeFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
