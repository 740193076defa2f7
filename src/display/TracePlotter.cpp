#include "display/TracePlotter.h"

#include "display/DrawRequest.h"
#include "display/PixelMath.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "platform/ClosingFlag.h"
#include "store/GraphControl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

constexpr int kThinPen = 1;
constexpr int kThickPen = 3;

// One channel's term of a y coordinate: v x sign x height / (GridY x vdiv) + off.
struct Deflection {
    double signedHeight = 0.0;  // sign x height: v x sign is exact, so this keeps the order
    double divisor = 1.0;       // GridY x vdiv
    double off = 0.0;

    double Exact(double v) const { return v * signedHeight / divisor + off; }
};

// y of a NORM point, computed as written (ymid - (v x sign x height /
// (GridY x vdiv) + off)), truncated and clamped to 32 bits.
inline int MapY(double ymid, const Deflection& d, double v) {
    return TruncToInt(ymid - d.Exact(v));
}

// y of an ADD point: both channels' terms.
inline int MapY(double ymid, const Deflection& d0, double p, const Deflection& d1, double q) {
    return TruncToInt(ymid - (d0.Exact(p) + d1.Exact(q)));
}

bool Monotone(const Deflection& d) {
    return d.signedHeight != 0.0 && std::isfinite(d.divisor) && d.divisor != 0.0 && std::isfinite(d.off);
}

// A column run's state: hull [lo, hi] of the earlier points (empty while
// lo > hi) and the y of the trailing points.
struct RunState {
    int lo;
    int hi;
    int last;

    void Add(int y) {
        const bool moved = y != last;
        lo = std::min(lo, moved ? last : lo);
        hi = std::max(hi, moved ? last : hi);
        last = y;
    }
};

using StopFlags = std::pair<const std::atomic<bool>*, const ClosingFlag*>;

inline bool StopRequested(const StopFlags& flags) {
    return flags.first->load(std::memory_order_relaxed) ||
           (flags.second != nullptr && flags.second->IsSet());
}

// Adds the points of the samples w[0..m) to a run, mapping each one.
unsigned AddEach(const ChannelControl::Slot* w, unsigned m, double ymid, const Deflection& d,
                 const StopFlags* stop, RunState& run) {
    unsigned j = 0;
    for (; j < m; ++j) {
        if (stop != nullptr && StopRequested(*stop)) break;
        run.Add(MapY(ymid, d, w[j].load(std::memory_order_relaxed)));
    }
    return j;
}

// The same for a mapping that is monotone in the value (any finite scale):
// the extremes of the values give the extremes of the points, so only the
// extremes and the trailing points are mapped (divided), not every sample.
// Values that are not numbers fall back to mapping each sample.
unsigned AddMonotone(const ChannelControl::Slot* w, unsigned m, double ymid, const Deflection& d,
                     const StopFlags* stop, RunState& run) {
    // Four pairs of extremes, so that no min/max waits for the one before.
    double lo[4] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[4] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool notANumber = false;
    unsigned count = 0;
    const auto take = [&](int lane) {
        if (stop != nullptr && StopRequested(*stop)) return false;
        const double v = w[count].load(std::memory_order_relaxed);
        notANumber |= v != v;
        lo[lane] = std::min(lo[lane], v);
        hi[lane] = std::max(hi[lane], v);
        ++count;
        return true;
    };
    bool going = true;
    while (going && count + 4 <= m) {
        going = take(0) && take(1) && take(2) && take(3);
    }
    while (going && count < m) going = take(0);
    if (count == 0) return 0;
    if (notANumber) return AddEach(w, count, ymid, d, nullptr, run);
    double vmin = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
    double vmax = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));

    // Trailing points that share the last point's y.
    const double lastValue = w[count - 1].load(std::memory_order_relaxed);
    const int lastY = MapY(ymid, d, lastValue);
    unsigned trailStart = count - 1;
    while (trailStart > 0 && MapY(ymid, d, w[trailStart - 1].load(std::memory_order_relaxed)) == lastY) {
        --trailStart;
    }
    if (trailStart == 0) {
        run.Add(lastY);
        return count;
    }
    // The extremes of the points before the trailing ones: those of all
    // points unless a trailing point holds one of them.
    bool rescan = trailStart != count - 1 || lastValue == vmin || lastValue == vmax;
    if (rescan) {
        vmin = HUGE_VAL;
        vmax = -HUGE_VAL;
        for (unsigned j = 0; j < trailStart; ++j) {
            const double v = w[j].load(std::memory_order_relaxed);
            vmin = std::min(vmin, v);
            vmax = std::max(vmax, v);
        }
    }
    const int ya = MapY(ymid, d, vmin);
    const int yb = MapY(ymid, d, vmax);
    run.lo = std::min({run.lo, run.last, ya, yb});
    run.hi = std::max({run.hi, run.last, ya, yb});
    run.last = lastY;
    return count;
}

// Sequential reader over one channel's spans; never reads past last.
struct SampleReader {
    ChannelControl* channel = nullptr;
    const ChannelControl::Slot* data = nullptr;
    unsigned left = 0;

    // Makes at least one sample available; false when the data have ended.
    bool Refill(std::int64_t remaining) {
        if (left != 0) return true;
        const unsigned want = static_cast<unsigned>(
            std::min<std::int64_t>(remaining, ChannelControl::kBlockSize));
        const ChannelControl::Span span = channel->ReadSpan(want);
        data = span.data;
        left = span.count;
        return left != 0;
    }
    void Consume(unsigned n) {
        data += n;
        left -= n;
    }
    bool Next(std::int64_t remaining, double& value) {
        if (!Refill(remaining)) return false;
        value = data->load(std::memory_order_relaxed);
        Consume(1);
        return true;
    }
};

// The run of vertical segments of one trace in its current column, drawn as
// one span: the pixels between the lowest and highest point, less the last
// point when it lies outside the others (a line's end point is not drawn;
// the next segment draws it).
// The hull of the earlier points is empty while lo > hi.
struct ColumnRun {
    bool open = false;
    int width = kThinPen;
    int lo = INT_MAX;
    int hi = INT_MIN;
    int last = 0;

    void Start(int y, int penWidth) {
        open = true;
        width = penWidth;
        lo = INT_MAX;
        hi = INT_MIN;
        last = y;
    }
    void Add(int y) {
        if (y == last) return;
        lo = std::min(lo, last);
        hi = std::max(hi, last);
        last = y;
    }
    void Flush(RasterImage& dc, int x, Rgb colour) {
        if (!open) return;
        open = false;
        if (lo > hi) return;
        int top = lo;
        int bottom = hi;
        if (last < lo) {
            top = last + 1;
        } else if (last > hi) {
            bottom = last - 1;
        }
        dc.DrawVerticalSpan(x, top, bottom, colour, width);
    }
};

// An X-Y point: x from CH.1 as written (v x sign x width / (GridX x vdiv)
// + off + xmid), y from CH.2 like a NORM point.
struct XyMapping {
    double horizontalScale;
    double horizontalDivisor;
    double horizontalOff;
    double xmid;
    Deflection vertical;
    double ymid;

    int X(double p) const { return TruncToInt(p * horizontalScale / horizontalDivisor + horizontalOff + xmid); }
    int Y(double q) const { return MapY(ymid, vertical, q); }
};

struct Trace {
    bool active = false;
    int prevX = 0;
    int prevY = 0;
    Rgb colour = 0;
    ColumnRun run;
};

}  // namespace

struct TracePlotter::PlotSetup {
    PixelRect plot;
    int numData = 0;
    int dataTop = 0;
    std::int64_t start = 0;
    std::int64_t last = 0;
    int xmid = 0;
    int ymid = 0;
    Deflection vertical[2];
    double horizontalScale = 0.0;  // X-Y: sign x width
    double horizontalDivisor = 1.0;  // X-Y: GridX x vdiv(1)
    ThickWindow thick{0, 0};
    bool channelOn[2] = {false, false};
    bool channelActive[2] = {false, false};
    const std::atomic<bool>* abort = nullptr;
    const ClosingFlag* closing = nullptr;

    bool Stopped() const {
        return abort->load(std::memory_order_relaxed) || (closing != nullptr && closing->IsSet());
    }
    int MapY(const Deflection& d, double v) const { return ::MapY(ymid, d, v); }
    int MapSum(double p, double q) const { return ::MapY(ymid, vertical[0], p, vertical[1], q); }
};

TracePlotter::TracePlotter(GraphControl& graph, const TraceColours& traceColours, Mode plotMode,
                           const ClosingFlag* closingFlag)
    : store(graph), colours(traceColours), mode(plotMode), closing(closingFlag) {}

TracePlotter::IndexRange TracePlotter::ComputeIndexRange(const DrawRequest& r, int numData) {
    IndexRange range{0, 0};
    if (!r.partial) {
        range.start = r.dataTop;
        range.last = static_cast<std::int64_t>(r.dataTop) + numData;
    } else {
        const std::int64_t held = r.heldPeriod.ToPicoseconds();
        const std::int64_t back = held > 0 ? (r.timebase.ToPicoseconds() / held) / 4 : 0;
        range.start = std::max<std::int64_t>(static_cast<std::int64_t>(r.startX) - back, r.dataTop);
        range.last = static_cast<std::int64_t>(r.startX) + r.length;
    }
    if (r.verticalMode == VerticalMode::kXy) range.start = 0;
    return range;
}

TracePlotter::ThickWindow TracePlotter::ComputeThickWindow(const DrawRequest& r, int numData) {
    if (r.horizontalMode != HorizontalMode::kIntensifiedByB) return {0, 0};
    const double from = std::floor(numData * r.delay);  // i > numData x delay
    const std::int64_t psA = r.timebaseA.ToPicoseconds();
    // numData x ps(B) may pass 64 bits for extreme periods.
    const __int128 window = psA > 0 ? static_cast<__int128>(numData) * r.timebaseB.ToPicoseconds() / psA : 0;
    const std::int64_t windowSamples = window > INT32_MAX ? INT32_MAX : static_cast<std::int64_t>(window);
    const std::int64_t to = static_cast<std::int64_t>(TruncToInt(numData * r.delay)) + windowSamples;
    return {static_cast<std::int64_t>(from), to};
}

void TracePlotter::Plot(RasterImage& dc, int numData, int gridX, int gridY, const PixelRect& plot,
                        const PixelRect& clip, const DrawRequest& r) {
    store.ClearAbortDraw();
    const IndexRange range = ComputeIndexRange(r, numData);
    LogHub::WriteIfOn(LogCategory::Draw, [&] {
        return wxString::Format(
            "GraphControl::GraphDraw( partial=%d, dataTop=%d, numData=%d, startX=%d, startIndex=%d, "
            "lastIndex=%d, x=%d, y=%d, w=%d, h=%d) clippingRegion(x=%d, y=%d, w=%d, h=%d)",
            r.partial ? 1 : 0, r.dataTop, numData, r.startX, TruncToInt(range.start), TruncToInt(range.last),
            plot.x, plot.y, plot.width, plot.height, clip.x, clip.y, clip.width, clip.height);
    });
    if (numData <= 0) return;

    PlotSetup s;
    s.plot = plot;
    s.numData = numData;
    s.dataTop = r.dataTop;
    s.start = range.start;
    s.last = range.last;
    s.xmid = plot.x + plot.width / 2;
    s.ymid = plot.y + plot.height / 2;
    for (int ch = 0; ch < 2; ++ch) {
        const double vdiv = r.microvoltsPerDiv[ch] / (r.gainRatio[ch] * 1000000.0);
        Deflection& d = s.vertical[ch];
        d.signedHeight = (r.inverted[ch] ? -1.0 : 1.0) * plot.height;
        d.divisor = gridY * vdiv;
        d.off = TruncToInt(plot.height * r.offset[ch] * 0.5);
        s.channelOn[ch] = r.channelOn[ch];
    }
    s.horizontalScale = (r.inverted[0] ? -1.0 : 1.0) * plot.width;
    s.horizontalDivisor = gridX * (r.microvoltsPerDiv[0] / (r.gainRatio[0] * 1000000.0));
    s.thick = ComputeThickWindow(r, numData);
    s.abort = &store.AbortDrawFlag();
    s.closing = closing;

    std::lock_guard<std::mutex> readerGuard(store.GetReaderLock());
    for (int ch = 0; ch < 2; ++ch) {
        const unsigned startIndex = static_cast<unsigned>(std::clamp<std::int64_t>(s.start, 0, UINT32_MAX));
        store.SetReadPos(ch, startIndex);
        s.channelActive[ch] = s.start >= 0 && store.GetHighWater(ch) >= s.start;
    }
    switch (r.verticalMode) {
    case VerticalMode::kNorm: PlotTime<VerticalMode::kNorm>(dc, s); break;
    case VerticalMode::kAdd: PlotTime<VerticalMode::kAdd>(dc, s); break;
    case VerticalMode::kXy: PlotXy(dc, s); break;
    default: break;
    }
}

template <int kVertical>
void TracePlotter::PlotTime(RasterImage& dc, const PlotSetup& s) {
    constexpr bool kAdd = kVertical == VerticalMode::kAdd;
    constexpr int kTraces = kAdd ? 1 : 2;
    SampleReader readers[2];
    readers[0].channel = store.GetChannel(0);
    readers[1].channel = store.GetChannel(1);
    Trace traces[2];
    if (kAdd) {
        traces[0].active = s.channelActive[0] && s.channelActive[1];
        traces[0].colour = colours.add;
    } else {
        for (int ch = 0; ch < 2; ++ch) {
            traces[ch].active = s.channelOn[ch] && s.channelActive[ch];
            traces[ch].colour = colours.channel[ch];
        }
    }
    const bool columns = mode == Mode::Columns;
    const std::int64_t width = s.plot.width;

    // The point of trace k at sample i; false when its data have ended.
    const auto fetch = [&](int k, std::int64_t i, int& y) {
        const std::int64_t remaining = s.last - i + 1;
        double v = 0.0;
        if (kAdd) {
            double q = 0.0;
            if (!readers[0].Next(remaining, v) || !readers[1].Next(remaining, q)) return false;
            y = s.MapSum(v, q);
        } else {
            if (!readers[k].Next(remaining, v)) return false;
            y = s.MapY(s.vertical[k], v);
        }
        return true;
    };

    // Extends trace k's column run by up to n samples from sample i, all
    // vertical segments of one pen. With checkStop the flags are tested
    // before every sample. Returns the samples taken.
    const auto extend = [&](int k, std::int64_t i, std::int64_t n, bool checkStop, bool& stopped) {
        Trace& t = traces[k];
        ColumnRun& run = t.run;
        RunState state{run.lo, run.hi, run.last};
        // Locals, so the loops keep them in registers across the atomic loads.
        const Deflection d0 = s.vertical[kAdd ? 0 : k];
        const Deflection d1 = s.vertical[1];
        const double ymid = s.ymid;
        const StopFlags flags{s.abort, s.closing};
        const bool monotone = !kAdd && Monotone(d0);
        std::int64_t taken = 0;
        while (taken < n) {
            const std::int64_t remaining = s.last - (i + taken) + 1;
            if (!readers[kAdd ? 0 : k].Refill(remaining) || (kAdd && !readers[1].Refill(remaining))) {
                t.active = false;
                break;
            }
            unsigned m = static_cast<unsigned>(std::min<std::int64_t>(n - taken, readers[kAdd ? 0 : k].left));
            if (kAdd) m = std::min(m, readers[1].left);
            const ChannelControl::Slot* first = readers[kAdd ? 0 : k].data;
            const ChannelControl::Slot* second = readers[1].data;
            const StopFlags* stop = checkStop ? &flags : nullptr;
            unsigned j = 0;
            if (kAdd) {
                for (; j < m; ++j) {
                    if (stop != nullptr && StopRequested(*stop)) break;
                    state.Add(MapY(ymid, d0, first[j].load(std::memory_order_relaxed), d1,
                                   second[j].load(std::memory_order_relaxed)));
                }
            } else if (monotone) {
                j = AddMonotone(first, m, ymid, d0, stop, state);
            } else {
                j = AddEach(first, m, ymid, d0, stop, state);
            }
            if (j < m) stopped = true;
            readers[kAdd ? 0 : k].Consume(j);
            if (kAdd) readers[1].Consume(j);
            taken += j;
            if (stopped) break;
        }
        run.last = state.last;
        run.lo = state.lo;
        run.hi = state.hi;
        t.prevY = state.last;
        if (!t.active) run.Flush(dc, t.prevX, t.colour);
        return taken;
    };

    int x = s.plot.x;
    std::int64_t nextColumnAt = s.start;
    int y[2] = {0, 0};
    bool fresh[2] = {false, false};
    bool reuse[2] = {false, false};

    std::int64_t i = s.start;
    while (i <= s.last) {
        if (s.Stopped()) break;
        if (i >= nextColumnAt) {
            // The column changes only when (i - dataTop) x width crosses a
            // multiple of numData: one division per column, not per sample.
            const std::int64_t column = (i - s.dataTop) * width / s.numData;
            x = TruncToInt(s.plot.x + column);
            nextColumnAt = width > 0 ? s.dataTop + ((column + 1) * s.numData + width - 1) / width
                                     : INT64_MAX;
        }
        const int pen = (i > s.thick.thickFrom && i <= s.thick.thickTo) ? kThickPen : kThinPen;

        // Sample i by the general rule: the first point, a new column or a
        // new pen.
        bool anyActive = false;
        for (int k = 0; k < kTraces; ++k) {
            fresh[k] = false;
            Trace& t = traces[k];
            if (!t.active) continue;
            if (!fetch(k, i, y[k])) {
                t.active = false;
                t.run.Flush(dc, t.prevX, t.colour);
                continue;
            }
            anyActive = true;
            fresh[k] = i > s.start;
            if (!fresh[k]) {
                t.prevX = x;
                t.prevY = y[k];
            }
        }
        if (!anyActive) break;
        if (!columns) {
            for (int k = 0; k < kTraces; ++k) {
                if (!fresh[k]) continue;
                Trace& t = traces[k];
                dc.DrawLine(t.prevX, t.prevY, x, y[k], t.colour, LineStyle::Solid, pen);
                t.prevX = x;
                t.prevY = y[k];
            }
            ++i;
            continue;
        }
        // Spans of finished runs first, then the new segments, so that the
        // traces keep their order where they meet.
        for (int k = 0; k < kTraces; ++k) {
            if (!fresh[k]) continue;
            Trace& t = traces[k];
            reuse[k] = x == t.prevX && t.run.open && t.run.width == pen;
            if (!reuse[k]) t.run.Flush(dc, t.prevX, t.colour);
        }
        for (int k = 0; k < kTraces; ++k) {
            if (!fresh[k]) continue;
            Trace& t = traces[k];
            if (reuse[k]) {
                t.run.Add(y[k]);
            } else if (x == t.prevX) {
                t.run.Start(t.prevY, pen);
                t.run.Add(y[k]);
            } else {
                dc.DrawLine(t.prevX, t.prevY, x, y[k], t.colour, LineStyle::Solid, pen);
            }
            t.prevX = x;
            t.prevY = y[k];
        }
        ++i;

        // The rest of this column at this pen: vertical segments only, which
        // draw nothing until the run is flushed, so each trace takes them in
        // one tight loop.
        std::int64_t chunkEnd = std::min(nextColumnAt, s.last + 1);
        const std::int64_t sample = i - 1;  // the one just taken sets the pen
        if (sample <= s.thick.thickFrom) {
            chunkEnd = std::min(chunkEnd, s.thick.thickFrom + 1);
        } else if (sample <= s.thick.thickTo) {
            chunkEnd = std::min(chunkEnd, s.thick.thickTo + 1);
        }
        if (chunkEnd <= i) continue;
        std::int64_t limit = chunkEnd - i;
        bool first = true;
        bool stopped = false;
        for (int k = 0; k < kTraces; ++k) {
            Trace& t = traces[k];
            if (!t.active) continue;
            if (!t.run.open || t.run.width != pen) {
                t.run.Flush(dc, t.prevX, t.colour);
                t.run.Start(t.prevY, pen);
            }
            const std::int64_t taken = extend(k, i, limit, first, stopped);
            if (first && stopped) limit = taken;
            first = false;
        }
        i += limit;
        if (stopped) break;
    }
    for (int k = 0; k < kTraces; ++k) traces[k].run.Flush(dc, traces[k].prevX, traces[k].colour);
}

void TracePlotter::PlotXy(RasterImage& dc, const PlotSetup& s) {
    if (!s.channelActive[0] || !s.channelActive[1]) return;
    SampleReader readers[2];
    readers[0].channel = store.GetChannel(0);
    readers[1].channel = store.GetChannel(1);
    const XyMapping mapping{s.horizontalScale, s.horizontalDivisor, s.vertical[0].off, double(s.xmid),
                            s.vertical[1], double(s.ymid)};
    const Rgb colour = colours.xy;
    int prevX = s.xmid;
    int prevY = s.ymid;
    if (mode == Mode::Segments) {
        // The reference: each point mapped and each segment drawn on its own.
        for (std::int64_t i = s.start; i <= s.last; ++i) {
            if (s.Stopped()) break;
            const std::int64_t remaining = s.last - i + 1;
            double p = 0.0;
            double q = 0.0;
            if (!readers[0].Next(remaining, p) || !readers[1].Next(remaining, q)) break;
            const int x = mapping.X(p);
            const int y = mapping.Y(q);
            if (i > s.start) dc.DrawLine(prevX, prevY, x, y, colour);
            prevX = x;
            prevY = y;
        }
        return;
    }
    // A batch of points is mapped in a loop of its own, where the divisions
    // overlap, then drawn as one polyline; the flags are tested before each
    // batch.
    constexpr unsigned kBatch = 512;
    int xs[kBatch];
    int ys[kBatch];
    std::int64_t i = s.start;
    while (i <= s.last) {
        if (s.Stopped()) break;
        const std::int64_t remaining = s.last - i + 1;
        if (!readers[0].Refill(remaining) || !readers[1].Refill(remaining)) break;
        const unsigned m = static_cast<unsigned>(
            std::min<std::int64_t>({remaining, readers[0].left, readers[1].left, kBatch}));
        const ChannelControl::Slot* first = readers[0].data;
        const ChannelControl::Slot* second = readers[1].data;
        for (unsigned j = 0; j < m; ++j) {
            xs[j] = mapping.X(first[j].load(std::memory_order_relaxed));
            ys[j] = mapping.Y(second[j].load(std::memory_order_relaxed));
        }
        const unsigned from = i == s.start ? 1 : 0;  // the first point starts the figure
        if (from == 1) {
            prevX = xs[0];
            prevY = ys[0];
        }
        dc.DrawThinPolyline(prevX, prevY, xs + from, ys + from, m - from, colour);
        prevX = xs[m - 1];
        prevY = ys[m - 1];
        readers[0].Consume(m);
        readers[1].Consume(m);
        i += m;
    }
}
