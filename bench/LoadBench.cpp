// Whole-program load: the real main dialog with the simulated box behind a
// pseudo-terminal, compared with a minimal receiver (blocking reads, frames
// parsed, samples stored as doubles, the next START sent at once) on a twin
// of that box. Back-to-back runs (trigger in free run) of 250-sample blocks,
// the box paced at 460800 baud and once unthrottled, for a fixed time each;
// then the program at rest with the port closed (before the port was ever
// opened and after it was closed again). Paced, the minimal receiver runs at
// the same time as the program, so that both figures see the same machine;
// unthrottled, it runs first, alone.
//
// Paced, the program is held against a display floor: the minimal receiver
// plus a bare toolkit window (a process of its own on the same display) that
// grows a trace by a strip on each display frame, as fast as the program's
// trace grows, measured over the same interval as the program. The floor's
// CPU per MB is the receiver's plus the bare window's CPU per MB the program
// received; the ratio to the receiver alone is reported beside.
//
// Reports the program's CPU seconds per MB received (every thread of the
// process but the boxes' and the receiver's, from /proc/self/task), frames
// per second, and CPU and wake-ups per second at rest (voluntary +
// involuntary context switches), and a summary of every figure with its goal.
// A benchmark, not a test: run it by hand, on a quiet machine. It starts
// itself again under `xvfb-run -a` unless given --own-display.
//
//   bench_LoadBench [--seconds=S] [--rest-seconds=S] [--run-samples=N] [--own-display]
//                   [--program-only] [--bare-through-repaint]
//
// --program-only: no floor (for profiling the program). --bare-through-repaint:
// the bare window shows each strip through the toolkit's repaint cycle
// (invalidate, paint event) instead of painting it onto the window at once as
// the program does on X11; that costs more, so the floor paints at once.
#include "app/QuorvelDialog.h"
#include "device/DataCollector.h"
#include "display/Scope.h"
#include "panel/TimePart.h"
#include "panel/TriggerControl.h"
#include "platform/DisplayFrame.h"
#include "settings/CommonVariables.h"
#include "settings/DispControl.h"
#include "settings/PeriodValue.h"
#include "store/PanelModes.h"
#include "support/Gestures.h"
#include "support/SimulatedBox.h"
#include "support/TestApp.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/timer.h>

#include <cairo.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBaud = 460800;
constexpr int kBlockSamples = 250;                // the largest block a frame holds
// 20 divisions of 2500 samples at 10 mS per division (4 uS per sample):
// 75,000 samples, so every run is as long as the box's buffer allows.
constexpr int kGridX = 20;
constexpr int kSamplesPerDivIndex = 7;
constexpr int kTimebase10mS = 0x1A;
constexpr double kBytesPerMB = 1.0e6;
const char* const kReexecGuard = "QUORVELIX_LOADBENCH_UNDER_XVFB";

// Goals of the load figures.
constexpr double kGoalCpuPerMbRatio = 4.0;
constexpr double kGoalFramesRatio = 0.8;
constexpr double kGoalRestCpuPercent = 0.5;
constexpr double kGoalRestWakeups = 100.0;

struct Options {
    double seconds = 20.0;       // each load phase, after its warm-up
    double restSeconds = 10.0;   // each rest phase
    double warmSeconds = 2.0;
    int runSamples = 60000;      // the box's buffer size: the length of each run
    bool ownDisplay = false;
    bool programOnly = false;    // no floor measured beside (for profiling the program)
    // Set in the process started as the floor's bare window: where its frame
    // goes, its canvas's size, the strip drawn per display frame and the
    // descriptor that hears once the window is on screen.
    bool bareWindow = false;
    wxRect bareCanvas;
    int bareStrip = 0;
    int bareReadyFd = -1;
    // The bare window shows each strip through the toolkit's repaint cycle
    // (invalidate, paint event) instead of drawing it onto the window at once.
    bool bareThroughRepaint = false;
};

bool ParseOption(const char* arg, const char* name, double& value)
{
    const std::size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0 || arg[length] != '=')
        return false;
    value = std::atof(arg + length + 1);
    return true;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        double number = 0;
        if (ParseOption(argv[i], "--seconds", number))
            options.seconds = std::max(1.0, number);
        else if (ParseOption(argv[i], "--rest-seconds", number))
            options.restSeconds = std::max(1.0, number);
        else if (ParseOption(argv[i], "--run-samples", number))
            options.runSamples = std::clamp(static_cast<int>(number), kBlockSamples, 65535);
        else if (std::strcmp(argv[i], "--own-display") == 0)
            options.ownDisplay = true;
        else if (std::strcmp(argv[i], "--program-only") == 0)
            options.programOnly = true;
        else if (std::strcmp(argv[i], "--bare-through-repaint") == 0)
            options.bareThroughRepaint = true;
        else if (int x = 0, y = 0, width = 0, height = 0, strip = 0, fd = -1;
                 std::sscanf(argv[i], "--bare-window=%d,%d,%d,%d,%d,%d", &x, &y, &width, &height, &strip, &fd) == 6) {
            options.bareWindow = true;
            options.bareCanvas = wxRect(x, y, std::max(width, 1), std::max(height, 1));
            options.bareStrip = std::max(strip, 1);
            options.bareReadyFd = fd;
        }
        else
            std::fprintf(stderr, "ignored: %s\n", argv[i]);
    }
    return options;
}

// Starts this program again under a virtual display of its own, so that
// figures do not depend on a desktop's compositor; wide enough for the floor's
// bare window beside the main dialog.
void ReexecUnderXvfb(int argc, char** argv)
{
    if (std::getenv(kReexecGuard) != nullptr)
        return;
    setenv(kReexecGuard, "1", 1);
    std::vector<char*> args;
    std::string xvfb = "xvfb-run", a = "-a", s = "-s", screen = "-screen 0 3000x1200x24";
    args.push_back(xvfb.data());
    args.push_back(a.data());
    args.push_back(s.data());
    args.push_back(screen.data());
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror("xvfb-run");
    std::exit(1);
}

double LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    double one = 0;
    file >> one;
    return one;
}

// ---- Per-thread counters of this process -------------------------------

struct TaskCounters {
    std::uint64_t cpuNs = 0;
    std::uint64_t switches = 0;  // voluntary + involuntary
    std::string name;            // the GUI thread, or the name the thread gave itself
};
using TaskTable = std::map<long, TaskCounters>;

std::string TaskFolder(pid_t pid)
{
    return "/proc/" + std::to_string(pid) + "/task/";
}

std::vector<long> TaskIds(pid_t pid = getpid())
{
    std::vector<long> ids;
    if (DIR* dir = opendir(TaskFolder(pid).c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                ids.push_back(std::atol(entry->d_name));
        }
        closedir(dir);
    }
    return ids;
}

TaskCounters ReadTask(long tid, pid_t pid = getpid())
{
    TaskCounters counters;
    const std::string base = TaskFolder(pid) + std::to_string(tid) + "/";
    std::ifstream schedstat(base + "schedstat");
    if (!(schedstat >> counters.cpuNs)) {
        // Without schedstat: utime + stime of stat, in clock ticks.
        std::ifstream stat(base + "stat");
        std::string line;
        std::getline(stat, line);
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15)
                stime = std::stoull(field);
        }
        counters.cpuNs = (utime + stime) * 1000000000ull / static_cast<unsigned long long>(sysconf(_SC_CLK_TCK));
    }
    if (tid == static_cast<long>(pid)) {
        counters.name = "GUI";
    } else {
        std::ifstream comm(base + "comm");
        std::getline(comm, counters.name);
    }
    std::ifstream status(base + "status");
    std::string key;
    while (status >> key) {
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
            std::uint64_t count = 0;
            status >> count;
            counters.switches += count;
        }
    }
    return counters;
}

TaskTable ReadTasks(const std::set<long>& excluded, pid_t pid = getpid())
{
    TaskTable table;
    for (long tid : TaskIds(pid)) {
        if (excluded.count(tid) == 0)
            table[tid] = ReadTask(tid, pid);
    }
    return table;
}

struct Usage {
    double seconds = 0;     // wall time of the interval
    double cpuSeconds = 0;  // summed over the threads
    double switches = 0;
    int threads = 0;
    double load = 0;        // one-minute load average at the end
    std::map<std::string, double> cpuByThread;
};

// Threads that ended during the interval are not counted.
Usage Difference(const TaskTable& before, const TaskTable& after, double seconds)
{
    Usage usage;
    usage.seconds = seconds;
    for (const auto& [tid, end] : after) {
        const auto start = before.find(tid);
        const TaskCounters from = start == before.end() ? TaskCounters{} : start->second;
        const double cpu = static_cast<double>(end.cpuNs - from.cpuNs) * 1e-9;
        usage.cpuSeconds += cpu;
        usage.cpuByThread[end.name] += cpu;
        usage.switches += static_cast<double>(end.switches - from.switches);
        ++usage.threads;
    }
    usage.load = LoadAverage();
    return usage;
}

// The box's own thread: CPU seconds so far.
double BoxCpuSeconds(const std::set<long>& boxThreads)
{
    double seconds = 0;
    for (long tid : boxThreads)
        seconds += static_cast<double>(ReadTask(tid).cpuNs) * 1e-9;
    return seconds;
}

// ---- The floor: a minimal receiver -------------------------------------

struct LoadFigures {
    Usage usage;
    long long bytes = 0;
    long long frames = 0;
    long long runs = 0;
    double boxCpuPercent = 0;  // the simulated box's thread, for reference

    double CpuPerMb() const { return bytes > 0 ? usage.cpuSeconds / (bytes / kBytesPerMB) : 0; }
    double FramesPerSecond() const { return usage.seconds > 0 ? frames / usage.seconds : 0; }
    double CpuPercent() const { return usage.seconds > 0 ? 100.0 * usage.cpuSeconds / usage.seconds : 0; }
};

// On its own thread: opens the box's line raw, sends START, reads with
// blocking reads (VTIME ends a read after a second of silence), cuts frames,
// stores each sample as a double and sends the next START as soon as both
// channels are complete. Its CPU is the thread's own.
class MinimalReceiver {
public:
    MinimalReceiver(const std::string& path, int runSamples) : path(path), runSamples(runSamples)
    {
        store[0].assign(static_cast<std::size_t>(runSamples), 1.0e6);
        store[1].assign(static_cast<std::size_t>(runSamples), 1.0e6);
    }

    // boxThreads: the box's thread, whose CPU is reported beside.
    LoadFigures Measure(double warmSeconds, double seconds, const std::set<long>& boxThreads)
    {
        Start(warmSeconds, seconds, boxThreads);
        return Finish();
    }

    // The same on a thread of its own while the caller measures something
    // else; Finish() waits for the end. ThreadId() is known once Start returns.
    void Start(double warmSeconds, double seconds, const std::set<long>& boxThreads)
    {
        measuredBox = boxThreads;
        measuredSeconds = seconds;
        std::atomic<long> tid{0};
        thread = std::thread([this, &tid, warmSeconds, seconds] {
            tid = static_cast<long>(gettid());
            result = Receive(warmSeconds, seconds, [this] { boxCpuFrom = BoxCpuSeconds(measuredBox); });
        });
        while (tid.load() == 0)
            std::this_thread::yield();
        threadId = tid.load();
    }

    long ThreadId() const { return threadId; }

    LoadFigures Finish()
    {
        thread.join();
        result.boxCpuPercent = 100.0 * (BoxCpuSeconds(measuredBox) - boxCpuFrom) / measuredSeconds;
        return result;
    }

private:
    static double ThreadCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
    }

    void SendStart()
    {
        const std::uint8_t frame[] = {10, 0x39, 0x16, 0, 128, 2, 0, 0,
                                      static_cast<std::uint8_t>(runSamples >> 16),
                                      static_cast<std::uint8_t>(runSamples >> 8),
                                      static_cast<std::uint8_t>(runSamples)};
        [[maybe_unused]] ssize_t written = write(fd, frame, sizeof frame);
        received[0] = received[1] = 0;
    }

    void OnFrame(const std::uint8_t* frame)
    {
        const int n = frame[0];
        if (n < 5 || frame[1] != 0xB9 || frame[2] < 1 || frame[2] > 2)
            return;
        const int channel = frame[2] - 1;
        const int start = frame[3] << 16 | frame[4] << 8 | frame[5];
        const int count = std::min(n - 5, runSamples - start);
        double* out = store[channel].data() + start;
        for (int i = 0; i < count; ++i)
            out[i] = (frame[6 + i] - 128.0) * kVoltsPerStep;
        received[channel] = std::max(received[channel], start + count);
        ++frames;
        if (received[0] >= runSamples && received[1] >= runSamples) {
            SendStart();
            ++runs;
        }
    }

    LoadFigures Receive(double warmSeconds, double seconds, const std::function<void()>& onMeasureStart)
    {
        LoadFigures figures;
        fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0)
            return figures;
        termios tio{};
        tcgetattr(fd, &tio);
        cfmakeraw(&tio);
        cfsetspeed(&tio, B460800);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 10;
        tcsetattr(fd, TCSANOW, &tio);
        tcflush(fd, TCIOFLUSH);

        SendStart();
        const Clock::time_point measureFrom = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                                 std::chrono::duration<double>(warmSeconds));
        const Clock::time_point end = measureFrom + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(seconds));
        bool measuring = false;
        double cpuFrom = 0;
        long long bytes = 0;
        std::uint8_t chunk[4096];
        std::uint8_t frame[256];
        int filled = 0;
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            const Clock::time_point now = Clock::now();
            if (!measuring && now >= measureFrom) {
                measuring = true;
                cpuFrom = ThreadCpuSeconds();
                onMeasureStart();
                bytes = frames = runs = 0;
            }
            if (now >= end)
                break;
            if (got <= 0)
                continue;
            bytes += got;
            for (ssize_t i = 0; i < got; ++i) {
                frame[filled++] = chunk[i];
                if (filled == frame[0] + 1) {
                    OnFrame(frame);
                    filled = 0;
                }
            }
        }
        figures.usage.seconds = seconds;
        figures.usage.cpuSeconds = ThreadCpuSeconds() - cpuFrom;
        figures.usage.threads = 1;
        figures.usage.load = LoadAverage();
        figures.bytes = bytes;
        figures.frames = frames;
        figures.runs = runs;

        const std::uint8_t stop[] = {1, 0x3A};
        [[maybe_unused]] ssize_t written = write(fd, stop, sizeof stop);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        tcflush(fd, TCIFLUSH);
        close(fd);
        return figures;
    }

    static constexpr double kVoltsPerStep = 2.5 / 256.0;

    const std::string path;
    const int runSamples;
    std::thread thread;
    long threadId = 0;
    LoadFigures result;
    std::set<long> measuredBox;
    double measuredSeconds = 0;
    double boxCpuFrom = 0;
    int fd = -1;
    std::vector<double> store[2];
    int received[2] = {0, 0};
    long long frames = 0;
    long long runs = 0;
};

// ---- The floor: a bare toolkit window ----------------------------------

// The least a display that shows the samples as they come in must cost: a
// plain frame whose canvas, once per display frame, gets the next strip of
// two traces drawn into an off-screen image (kept for exposures) and shows
// that strip only. The strip is painted onto the window at once through the
// toolkit's cairo context, as the program's scope does on X11 (the cheapest
// way measured: the toolkit's own device contexts cost more), or, through
// the repaint cycle, invalidated so that the paint event paints it. The trace
// sweeps across the canvas and starts again at the left edge.
class BareTraceFrame : public wxFrame {
public:
    BareTraceFrame(const wxRect& canvasRect, int strip, bool throughRepaint, int readyFd)
        : wxFrame(nullptr, wxID_ANY, "bare trace window", canvasRect.GetPosition()), strip(strip),
          throughRepaint(throughRepaint), readyFd(readyFd),
          pixels(cairo_image_surface_create(CAIRO_FORMAT_RGB24, canvasRect.GetWidth(), canvasRect.GetHeight()))
    {
        canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, canvasRect.GetSize());
        canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetClientSize(canvasRect.GetSize());
        cairo_t* context = cairo_create(pixels);
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_paint(context);
        cairo_destroy(context);
        canvas->Bind(wxEVT_PAINT, &BareTraceFrame::OnPaint, this);
        tick.Bind(wxEVT_TIMER, &BareTraceFrame::OnTick, this);
        tick.Start(kDisplayFrameMilliseconds);
    }

    ~BareTraceFrame() override { cairo_surface_destroy(pixels); }

private:
    int Width() const { return cairo_image_surface_get_width(pixels); }
    int Height() const { return cairo_image_surface_get_height(pixels); }

    // Channel 1 in the upper half, channel 2 in the lower, at the sweep's
    // column count n.
    double TraceY(int channel, long long n) const
    {
        const int half = Height() / 2;
        const double wave = channel == 0 ? std::sin(n * 0.05) : ((n / 40) % 2 == 0 ? 0.8 : -0.8);
        return half * channel + half / 2 - std::floor(wave * half * 0.4) + 0.5;
    }

    void DrawStrip()
    {
        cairo_t* context = cairo_create(pixels);
        cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(context, 1);
        cairo_rectangle(context, x, 0, strip, Height());
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_fill(context);
        // From the strip's left edge (the last column of the one before)
        // to its right edge.
        for (int channel = 0; channel < 2; ++channel) {
            cairo_move_to(context, x + 0.5, TraceY(channel, column - 1));
            for (int i = 1; i <= strip; ++i)
                cairo_line_to(context, x + i + 0.5, TraceY(channel, column + i - 1));
            cairo_set_source_rgb(context, channel == 0 ? 1 : 0, 1, channel == 0 ? 0 : 1);
            cairo_stroke(context);
        }
        cairo_destroy(context);
    }

    void Paint(cairo_t* context, const wxRect& area)
    {
        cairo_save(context);
        cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(context, pixels, 0, 0);
        cairo_rectangle(context, area.x, area.y, area.width, area.height);
        cairo_fill(context);
        cairo_restore(context);
    }

    void OnTick(wxTimerEvent&)
    {
        if (x + strip > Width())
            x = 0;
        DrawStrip();
        cairo_surface_flush(pixels);
        const wxRect area(x, 0, strip, Height());
        if (throughRepaint) {
            canvas->RefreshRect(area, false);
        } else {
            const std::unique_ptr<wxGraphicsContext> graphics(wxGraphicsContext::Create(canvas));
            if (graphics != nullptr)
                Paint(static_cast<cairo_t*>(graphics->GetNativeContext()), area);
        }
        x += strip;
        column += strip;
    }

    void OnPaint(wxPaintEvent&)
    {
        if (cairo_t* context = canvas->GTKPaintContext())
            Paint(context, canvas->GetUpdateRegion().GetBox());
        if (readyFd >= 0) {
            const char on = 1;
            [[maybe_unused]] ssize_t written = write(readyFd, &on, 1);
            close(readyFd);
            readyFd = -1;
        }
    }

    const int strip;
    const bool throughRepaint;
    int readyFd;
    cairo_surface_t* const pixels;
    wxWindow* canvas = nullptr;
    wxTimer tick;
    int x = 0;
    long long column = 0;
};

class BareWindowApp : public wxApp {
public:
    explicit BareWindowApp(const Options& options) : options(options) {}

    bool OnInit() override
    {
        (new BareTraceFrame(options.bareCanvas, options.bareStrip, options.bareThroughRepaint, options.bareReadyFd))
            ->Show();
        return true;
    }

private:
    const Options options;
};

// The process started as the bare window; runs until it is ended.
int RunBareWindow(const Options& options, char* program)
{
    wxApp::SetInstance(new BareWindowApp(options));
    int argc = 1;
    char* argv[] = {program, nullptr};
    return wxEntry(argc, argv);
}

// The bare window as a process of its own on the program's display (the
// toolkit serves one thread per process, the program's GUI thread), measured
// over the same interval as the program, all its threads counted (the
// toolkit's own included), as for the program.
class BareWindowProcess {
public:
    BareWindowProcess() = default;
    BareWindowProcess(const BareWindowProcess&) = delete;
    BareWindowProcess& operator=(const BareWindowProcess&) = delete;
    ~BareWindowProcess() { Stop(); }

    // Starts this program again as the bare window, its canvas at the place
    // and of the size given.
    bool Start(const wxRect& canvasRect, int strip, bool throughRepaint)
    {
        int ready[2] = {-1, -1};
        if (pipe2(ready, O_CLOEXEC) != 0)
            return false;
        // Everything the child needs is made before the fork: a threaded
        // parent's child may only make async-signal-safe calls before exec.
        constexpr int kChildReadyFd = 3;
        char self[] = "/proc/self/exe";
        char ownDisplay[] = "--own-display";
        char repaint[] = "--bare-through-repaint";
        std::string bare = "--bare-window=" + std::to_string(canvasRect.x) + "," + std::to_string(canvasRect.y) +
                           "," + std::to_string(canvasRect.width) + "," + std::to_string(canvasRect.height) + "," +
                           std::to_string(strip) + "," + std::to_string(kChildReadyFd);
        char* args[] = {self, ownDisplay, bare.data(), throughRepaint ? repaint : nullptr, nullptr};
        const int lastFd = static_cast<int>(std::min(sysconf(_SC_OPEN_MAX), 65536L));
        pid = fork();
        if (pid == 0) {
            // Ends with this program; keeps none of its descriptors (the
            // boxes' lines) but the one it reports on.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (ready[1] == kChildReadyFd ? fcntl(ready[1], F_SETFD, 0) != 0
                                          : dup2(ready[1], kChildReadyFd) < 0)
                _exit(127);
            for (int fd = kChildReadyFd + 1; fd < lastFd; ++fd)
                close(fd);
            execv(self, args);
            _exit(127);
        }
        close(ready[1]);
        readyFd = ready[0];
        return pid > 0;
    }

    // True once the window has painted itself.
    bool IsReady()
    {
        if (!ready && readyFd >= 0) {
            pollfd wait{readyFd, POLLIN, 0};
            char on = 0;
            ready = poll(&wait, 1, 0) == 1 && read(readyFd, &on, 1) == 1;
        }
        return ready;
    }

    TaskTable ReadTasks() const { return ::ReadTasks({}, pid); }

    void Stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (readyFd >= 0) {
            close(readyFd);
            readyFd = -1;
        }
    }

private:
    pid_t pid = -1;
    int readyFd = -1;
    bool ready = false;
};

// The columns the program's trace grows by in a display frame while the
// box is paced: both channels share the line, a frame of n samples takes
// n + 6 bytes, a byte 10 bits.
int StripWidth(int canvasWidth)
{
    constexpr double kFrameOverhead = 6;
    const double samplesPerSecond = kBaud / 10.0 * kBlockSamples / (kBlockSamples + kFrameOverhead) / 2;
    const double samplesAcross = kGridX * DispControl::SamplesPerDiv(kSamplesPerDivIndex);
    const double perFrame = samplesPerSecond * kDisplayFrameMilliseconds / 1000.0;
    return std::max(1, static_cast<int>(std::lround(canvasWidth * perFrame / samplesAcross)));
}

// Right of the dialog, else below it, else over it: an overlap would have
// the program repaint what the bare window uncovers.
wxPoint BarePlace(const wxRect& dialog, const wxSize& canvas, const wxSize& screen)
{
    constexpr int kGap = 20;
    if (dialog.GetRight() + kGap + canvas.GetWidth() < screen.GetWidth())
        return wxPoint(dialog.GetRight() + kGap, 0);
    if (dialog.GetBottom() + kGap + canvas.GetHeight() < screen.GetHeight())
        return wxPoint(0, dialog.GetBottom() + kGap);
    return wxPoint(0, 0);
}

// ---- The program --------------------------------------------------------

// Runs the toolkit's event loop (as the main dialog's modal loop does) for
// a while, or until done() holds when given (tested every 10 ms).
void RunEventsFor(double seconds, const std::function<bool()>& done = {})
{
    wxGUIEventLoop loop;
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    end.StartOnce(static_cast<int>(seconds * 1000));
    wxTimer check;
    if (done) {
        check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (done())
                loop.Exit();
        });
        check.Start(10);
    }
    loop.Run();
}

Usage MeasureRest(double seconds, const std::set<long>& excluded)
{
    const TaskTable before = ReadTasks(excluded);
    const Clock::time_point start = Clock::now();
    RunEventsFor(seconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return Difference(before, ReadTasks(excluded), elapsed);
}

// bare, when given, is measured over the same interval into bareUsage.
LoadFigures MeasureProgram(SimulatedBox& box, double seconds, const std::set<long>& excluded,
                           const std::set<long>& boxThreads, const BareWindowProcess* bare = nullptr,
                           Usage* bareUsage = nullptr)
{
    LoadFigures figures;
    const double boxCpu0 = BoxCpuSeconds(boxThreads);
    const long long bytes0 = box.TotalBytesWritten();
    const long long frames0 = box.TotalDataFrames();
    const long long runs0 = box.RunsStarted();
    const TaskTable bareBefore = bare != nullptr ? bare->ReadTasks() : TaskTable{};
    const TaskTable before = ReadTasks(excluded);
    const Clock::time_point start = Clock::now();
    RunEventsFor(seconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    figures.usage = Difference(before, ReadTasks(excluded), elapsed);
    if (bare != nullptr && bareUsage != nullptr)
        *bareUsage = Difference(bareBefore, bare->ReadTasks(), elapsed);
    figures.bytes = box.TotalBytesWritten() - bytes0;
    figures.frames = box.TotalDataFrames() - frames0;
    figures.runs = box.RunsStarted() - runs0;
    figures.boxCpuPercent = 100.0 * (BoxCpuSeconds(boxThreads) - boxCpu0) / elapsed;
    return figures;
}

// ---- Report -------------------------------------------------------------

void PrintLoad(const char* what, const LoadFigures& f)
{
    std::printf("  %-28s %8.4f CPU s/MB  %6.2f %% of a core  %8.0f frames/s  %5lld runs  %6.2f MB  "
                "(%d threads, load %.2f; the box's thread %.1f %%)\n",
                what, f.CpuPerMb(), f.CpuPercent(), f.FramesPerSecond(), f.runs, f.bytes / kBytesPerMB,
                f.usage.threads, f.usage.load, f.boxCpuPercent);
    if (f.usage.cpuByThread.size() > 1) {
        std::printf("  %-28s", "");
        for (const auto& [name, cpu] : f.usage.cpuByThread)
            std::printf(" %s %.2f %%", name.c_str(), 100.0 * cpu / f.usage.seconds);
        std::printf("\n");
    }
}

void PrintRest(const char* what, const Usage& u)
{
    std::printf("  %-28s %6.3f %% of a core  %7.1f wake-ups/s  (%d threads, load %.2f)\n", what,
                100.0 * u.cpuSeconds / u.seconds, u.switches / u.seconds, u.threads, u.load);
    std::printf("  %-28s", "");
    for (const auto& [name, cpu] : u.cpuByThread)
        std::printf(" %s %.3f %%", name.c_str(), 100.0 * cpu / u.seconds);
    std::printf("\n");
}

// bytes: what the program received over the same interval.
void PrintBare(const char* what, const Usage& u, long long bytes)
{
    std::printf("  %-28s %8.4f CPU s/MB  %6.2f %% of a core  (per the program's MB; %d threads, load %.2f)\n",
                what, bytes > 0 ? u.cpuSeconds / (bytes / kBytesPerMB) : 0.0,
                u.seconds > 0 ? 100.0 * u.cpuSeconds / u.seconds : 0.0, u.threads, u.load);
    std::printf("  %-28s", "");
    for (const auto& [name, cpu] : u.cpuByThread)
        std::printf(" %s %.3f %%", name.c_str(), u.seconds > 0 ? 100.0 * cpu / u.seconds : 0.0);
    std::printf("\n");
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    if (options.bareWindow)
        return RunBareWindow(options, argv[0]);
    if (!options.ownDisplay)
        ReexecUnderXvfb(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The boxes first, so that their threads are the only new threads: the
    // program's box and a twin with the same configuration, on which the
    // minimal receiver runs at the same time as the program while both are
    // paced (the two figures then share whatever else the machine does).
    SimulatedBox::Configuration configuration;
    configuration.bufferSize = options.runSamples;
    const auto newBox = [&](std::set<long>& threads) {
        const std::vector<long> before = TaskIds();
        auto made = std::make_unique<SimulatedBox>();
        for (long tid : TaskIds()) {
            if (std::find(before.begin(), before.end(), tid) == before.end())
                threads.insert(tid);
        }
        made->SetConfiguration(configuration);
        made->SetBlockSize(kBlockSamples);
        return made;
    };
    std::set<long> boxThreads;
    std::set<long> twinThreads;
    const std::unique_ptr<SimulatedBox> boxOwner = newBox(boxThreads);
    const std::unique_ptr<SimulatedBox> twin = newBox(twinThreads);
    SimulatedBox& box = *boxOwner;
    std::set<long> excluded = boxThreads;
    excluded.insert(twinThreads.begin(), twinThreads.end());

    std::printf("Load benchmark: %d-sample runs of %d-sample blocks, %.0f s per load phase, %.0f s at rest; "
                "load at start %.2f\n",
                options.runSamples, kBlockSamples, options.seconds, options.restSeconds, LoadAverage());

    // The unthrottled floor, before anything else runs in the process.
    MinimalReceiver minimal(twin->SlavePath(), options.runSamples);
    LoadFigures minimalFree;
    if (!options.programOnly) {
        minimalFree = minimal.Measure(options.warmSeconds, options.seconds, twinThreads);
        twin->WaitUntilIdle(std::chrono::seconds(2));
        twin->SetBaudRate(kBaud);
    }

    // The program: the real main dialog, settings as the user would set
    // them for long runs (20 divisions of 2500 samples).
    QuorvelApp& app = TestApp::Start(Toolkit::Mode::Gui);
    app.GetSettings().GetDispControl().GridX = kGridX;
    app.GetSettings().GetDispControl().NumSamplesPerDiv = kSamplesPerDivIndex;
    auto dialog = std::make_unique<QuorvelDialog>(nullptr, wxID_ANY);
    dialog->Show();
    dialog->SetTimebaseA(PeriodValue(kTimebase10mS), true);
    // Back-to-back runs: the trigger's mode button turned to free run (no
    // hold-off between runs).
    TriggerControl* trigger = dialog->GetTimePart()->GetTrigger();
    for (int click = 0; click < 3 && trigger->GetMode() != TriggerControl::kFreeRun; ++click)
        Click(trigger->GetModeButton());
    RunEventsFor(2.0);
    const Usage restNeverOpened = MeasureRest(options.restSeconds, excluded);

    // The floor's bare window, with a canvas as large as the program's and
    // beside its dialog where the screen has room, from now until the paced
    // phase ends.
    BareWindowProcess bare;
    const wxSize canvasSize = dialog->GetScope()->GetCanvas()->GetClientSize();
    const wxRect dialogRect = dialog->GetScreenRect();
    const wxRect bareCanvas(BarePlace(dialogRect, canvasSize, wxGetDisplaySize()), canvasSize);
    const int bareStrip = StripWidth(canvasSize.GetWidth());
    if (!options.programOnly) {
        if (!bare.Start(bareCanvas, bareStrip, options.bareThroughRepaint)) {
            std::fprintf(stderr, "the bare window did not start\n");
            return 1;
        }
        RunEventsFor(10.0, [&] { return bare.IsReady(); });
        if (!bare.IsReady()) {
            std::fprintf(stderr, "the bare window did not show\n");
            return 1;
        }
    }

    // As the port dialog opens the port, then REALTIME.
    DataCollector& collector = *dialog->GetDataCollector();
    if (!collector.OpenPort("\\\\.\\" + box.SlavePath(), kBaud)) {
        std::fprintf(stderr, "the simulated box did not open\n");
        return 1;
    }
    collector.Reset(true);
    RunEventsFor(5.0, [&] {
        return box.CountFrames(SimulatedBox::kGetConfiguration) > 0 && collector.IsIdle();
    });
    box.SetBaudRate(kBaud);
    Click(dialog->GetRealtimeButton());
    LoadFigures minimalPaced;
    std::set<long> excludedWhilePaced = excluded;
    if (!options.programOnly) {
        minimal.Start(options.warmSeconds, options.seconds, twinThreads);
        excludedWhilePaced.insert(minimal.ThreadId());
    }
    RunEventsFor(options.warmSeconds);
    Usage barePaced;
    const LoadFigures programPaced = MeasureProgram(box, options.seconds, excludedWhilePaced, boxThreads,
                                                    options.programOnly ? nullptr : &bare, &barePaced);
    if (!options.programOnly)
        minimalPaced = minimal.Finish();
    bare.Stop();
    box.SetBaudRate(0);
    RunEventsFor(options.warmSeconds);
    const LoadFigures programFree = MeasureProgram(box, options.seconds, excluded, boxThreads);
    const int runLength = box.LastStart().count;

    Click(dialog->GetHistoryButton());
    RunEventsFor(5.0, [&] { return !box.IsStreaming() && collector.IsIdle(); });
    collector.ClosePort();
    RunEventsFor(2.0);
    const Usage restClosed = MeasureRest(options.restSeconds, excluded);
    dialog.reset();

    std::printf("Runs of %d samples per channel as the program requested them%s\n", runLength,
                runLength == options.runSamples ? "" : " (NOT the box's buffer size)");
    std::printf("Scope canvas %d x %d (dialog at %d,%d, %d x %d); bare window's canvas at %d,%d, "
                "a strip of %d px per display frame, %s\n",
                canvasSize.GetWidth(), canvasSize.GetHeight(), dialogRect.x, dialogRect.y, dialogRect.width,
                dialogRect.height, bareCanvas.x, bareCanvas.y, bareStrip,
                options.bareThroughRepaint ? "through the repaint cycle" : "painted onto the window at once");
    std::printf("Box paced at %d baud:\n", kBaud);
    PrintLoad("program", programPaced);
    PrintLoad("minimal receiver", minimalPaced);
    PrintBare("bare window", barePaced, programPaced.bytes);
    std::printf("Box unthrottled:\n");
    PrintLoad("program", programFree);
    PrintLoad("minimal receiver", minimalFree);
    std::printf("At rest, port closed:\n");
    PrintRest("before the port was opened", restNeverOpened);
    PrintRest("after the port was closed", restClosed);

    const double programMb = programPaced.bytes / kBytesPerMB;
    const double bareCpuPerMb = programMb > 0 ? barePaced.cpuSeconds / programMb : 0;
    const double floorCpuPerMb = minimalPaced.CpuPerMb() + bareCpuPerMb;
    const double cpuRatio = floorCpuPerMb > 0 ? programPaced.CpuPerMb() / floorCpuPerMb : 0;
    const double receiverOnlyRatio =
        minimalPaced.CpuPerMb() > 0 ? programPaced.CpuPerMb() / minimalPaced.CpuPerMb() : 0;
    const double framesRatio =
        minimalFree.FramesPerSecond() > 0 ? programFree.FramesPerSecond() / minimalFree.FramesPerSecond() : 0;
    const Usage& rest = restClosed.cpuSeconds / restClosed.seconds >
                                restNeverOpened.cpuSeconds / restNeverOpened.seconds
                            ? restClosed
                            : restNeverOpened;
    const double restCpu = 100.0 * rest.cpuSeconds / rest.seconds;
    const double restWakeups = std::max(restClosed.switches / restClosed.seconds,
                                        restNeverOpened.switches / restNeverOpened.seconds);
    std::printf("Summary (load at end %.2f):\n", LoadAverage());
    std::printf("  paced, CPU s/MB: program %.3f / floor %.3f (receiver %.3f + bare window %.3f, %.2f %% of a core)"
                " = %.2f   goal <= %.0f   %s\n",
                programPaced.CpuPerMb(), floorCpuPerMb, minimalPaced.CpuPerMb(), bareCpuPerMb,
                100.0 * barePaced.cpuSeconds / barePaced.seconds, cpuRatio, kGoalCpuPerMbRatio,
                Verdict(cpuRatio <= kGoalCpuPerMbRatio));
    std::printf("  paced, CPU s/MB: program / receiver only = %.2f\n", receiverOnlyRatio);
    std::printf("  paced, program %.2f %% of a core:", programPaced.CpuPercent());
    for (const auto& [name, cpu] : programPaced.usage.cpuByThread)
        std::printf(" %s %.2f", name.c_str(), 100.0 * cpu / programPaced.usage.seconds);
    std::printf("\n");
    std::printf("  unthrottled frames/s: program %.0f / receiver %.0f = %.2f   goal >= %.1f   %s\n",
                programFree.FramesPerSecond(), minimalFree.FramesPerSecond(), framesRatio, kGoalFramesRatio,
                Verdict(framesRatio >= kGoalFramesRatio));
    std::printf("  at rest: %.3f %% of a core   goal < %.1f   %s;  %.1f wake-ups/s   goal < %.0f   %s\n", restCpu,
                kGoalRestCpuPercent, Verdict(restCpu < kGoalRestCpuPercent), restWakeups, kGoalRestWakeups,
                Verdict(restWakeups < kGoalRestWakeups));
    return 0;
}
