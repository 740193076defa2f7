// Loading and saving a settings file of about a megabyte (the limit Load
// takes): the built-in settings beside some 20,000 keys of another program.
// Besides the time, each operation reports what it allocated, against the
// file's size: the calls and bytes of operator new (C++ objects and strings,
// the toolkit's among them) and of malloc and calloc (C buffers), and the
// reallocations with the bytes their blocks held before they grew
// (moved_per_size): glibc grows a large block in place, but AddressSanitizer
// moves every one, so a text built a line at a time in a buffer that grows by
// each write shows here as a ratio in the thousands long before it shows in
// seconds.
#include "settings/CommonVariables.h"
#include "settings/SettingsFile.h"
#include "support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>

// Every allocation of the process (the toolkit's libraries too) is counted
// while `counting` is set: these replace the C library's and the C++
// library's own for the whole program.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
extern "C" void __libc_free(void* block);

namespace {

bool counting = false;
struct Allocations {
    long long newCalls = 0, newBytes = 0;
    long long mallocCalls = 0, mallocBytes = 0;
    long long reallocs = 0, reallocBytes = 0, reallocMoved = 0;
} counted;

void* CountedNew(std::size_t size) {
    if (counting) {
        ++counted.newCalls;
        counted.newBytes += static_cast<long long>(size);
    }
    return __libc_malloc(size == 0 ? 1 : size);
}

}  // namespace

extern "C" void* malloc(std::size_t size)
{
    if (counting) {
        ++counted.mallocCalls;
        counted.mallocBytes += static_cast<long long>(size);
    }
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    if (counting) {
        ++counted.mallocCalls;
        counted.mallocBytes += static_cast<long long>(count * size);
    }
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, std::size_t size)
{
    if (counting && block != nullptr) {
        ++counted.reallocs;
        counted.reallocBytes += static_cast<long long>(size);
        counted.reallocMoved += static_cast<long long>(malloc_usable_size(block));
    } else if (counting) {
        ++counted.mallocCalls;
        counted.mallocBytes += static_cast<long long>(size);
    }
    return __libc_realloc(block, size);
}

void* operator new(std::size_t size)
{
    if (void* block = CountedNew(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* block = CountedNew(size))
        return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedNew(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedNew(size); }
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t) noexcept { __libc_free(block); }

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
        counted = Allocations();
        counting = true;
    }
    ~Counted() { counting = false; }
    void Report(std::size_t fileSize)
    {
        counting = false;
        const double runs = static_cast<double>(state.iterations());
        const double size = static_cast<double>(fileSize);
        state.counters["file_bytes"] = size;
        state.counters["new_calls"] = static_cast<double>(counted.newCalls) / runs;
        state.counters["new_per_size"] = static_cast<double>(counted.newBytes) / runs / size;
        state.counters["malloc_calls"] = static_cast<double>(counted.mallocCalls) / runs;
        state.counters["malloc_per_size"] = static_cast<double>(counted.mallocBytes) / runs / size;
        state.counters["reallocs"] = static_cast<double>(counted.reallocs) / runs;
        state.counters["realloc_per_size"] = static_cast<double>(counted.reallocBytes) / runs / size;
        state.counters["moved_per_size"] = static_cast<double>(counted.reallocMoved) / runs / size;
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
