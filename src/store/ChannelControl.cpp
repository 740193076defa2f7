/*
 * Samples live in 256 separately allocated blocks. Slot i is in block i >> 12, at offset i & 4095.
 * Writers store each value relaxed and then raise writtenEnd and highWater, which only ever grow.
 * highWater is raised with release, and GetHighWater reads it with acquire. Clear resets the
 * counts and, with fill, rewrites only the slots below writtenEnd. UpdateScaling copies one range
 * element under the settings' shared lock and publishes it afterwards through atomics and the
 * label's mutex.
 */
#include "store/ChannelControl.h"

#include "settings/CommonVariables.h"

#include <algorithm>

ChannelControl::ChannelControl(int channelIndex) : channel(channelIndex) {
    for (auto& block : blocks) {
        block.reset(new Slot[kBlockSize]);
    }
    // writtenEnd starts at kCapacity, so this first fill sets every slot to kFillValue.
    Clear(true);
}

unsigned ChannelControl::Append(double value) {
    // A relaxed load is enough because only one writer calls Append at a time.
    const std::uint32_t count = highWater.load(std::memory_order_relaxed);
    // A full channel returns kCapacity, the same value a successful last append would return.
    if (count >= kCapacity) return kCapacity;
    At(count).store(value, std::memory_order_relaxed);
    RaiseWrittenEnd(count + 1);
    highWater.store(count + 1, std::memory_order_release);
    return count + 1;
}

bool ChannelControl::SetAt(unsigned index, double value) {
    if (index >= kCapacity) return false;
    At(index).store(value, std::memory_order_relaxed);
    RaiseWrittenEnd(index + 1);
    RaiseHighWater(index + 1);
    return true;
}

unsigned ChannelControl::SetRange(unsigned start, const double* values, unsigned count) {
    if (start >= kCapacity || count == 0) return 0;
    // Example: start 1,048,570 with count 10 stores 6 values, the slots left before the capacity.
    const unsigned stored = std::min(count, kCapacity - start);
    for (unsigned done = 0; done < stored;) {
        // Block by block: the slots of one block are contiguous.
        const unsigned index = start + done;
        // Example: at index 4090 a run takes at most 6 slots, stopping where block 0 ends at 4096.
        const unsigned run = std::min(stored - done, kBlockSize - (index & kBlockMask));
        Slot* out = &At(index);
        for (unsigned i = 0; i < run; ++i) out[i].store(values[done + i], std::memory_order_relaxed);
        done += run;
    }
    RaiseWrittenEnd(start + stored);
    RaiseHighWater(start + stored);
    return stored;
}

// Release after the values: a reader that sees the count sees them.
void ChannelControl::RaiseHighWater(std::uint32_t count) {
    std::uint32_t current = highWater.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads current when it fails. The loop ends once current is at least
    // count, so a writer racing with another never lowers the count.
    while (current < count && !highWater.compare_exchange_weak(current, count, std::memory_order_release,
                                                               std::memory_order_relaxed)) {
    }
}

void ChannelControl::RaiseWrittenEnd(std::uint32_t end) {
    std::uint32_t current = writtenEnd.load(std::memory_order_relaxed);
    while (current < end &&
           !writtenEnd.compare_exchange_weak(current, end, std::memory_order_relaxed, std::memory_order_relaxed)) {
    }
}

void ChannelControl::Clear(bool fill) {
    highWater.store(0, std::memory_order_release);
    readPos.store(0, std::memory_order_relaxed);
    if (!fill) return;
    // exchange reads the written end and resets it in one step; min keeps the refill inside the
    // capacity.
    const std::uint32_t end = std::min<std::uint32_t>(writtenEnd.exchange(0, std::memory_order_relaxed), kCapacity);
    for (std::uint32_t index = 0; index < end;) {
        const std::uint32_t run = std::min(end - index, kBlockSize - (index & kBlockMask));
        Slot* out = &At(index);
        for (std::uint32_t i = 0; i < run; ++i) out[i].store(kFillValue, std::memory_order_relaxed);
        index += run;
    }
}

double ChannelControl::GetAt(unsigned index) const {
    if (index >= kCapacity) return 0.0;
    return At(index).load(std::memory_order_relaxed);
}

unsigned ChannelControl::SetReadPos(unsigned index) {
    // An index above the high-water count is ignored, and the unchanged position is returned.
    if (index <= GetHighWater()) readPos.store(index, std::memory_order_relaxed);
    return readPos.load(std::memory_order_relaxed);
}

bool ChannelControl::ReadNext(double* out) {
    const std::uint32_t pos = readPos.load(std::memory_order_relaxed);
    if (pos >= GetHighWater()) return false;
    // A null out skips the value but still advances the position.
    if (out != nullptr) *out = GetAt(pos);
    readPos.store(pos + 1, std::memory_order_relaxed);
    return true;
}

ChannelControl::Span ChannelControl::ReadSpan(unsigned maxCount) {
    const std::uint32_t pos = readPos.load(std::memory_order_relaxed);
    const std::uint32_t count = GetHighWater();
    if (pos >= count || maxCount == 0) return {};
    // A span stops at the end of its block because the next block is a separate allocation.
    // Example: pos 4094, count 10000 and maxCount 100 give n = 2.
    const unsigned blockLeft = kBlockSize - (pos & kBlockMask);
    const unsigned n = std::min({maxCount, blockLeft, static_cast<unsigned>(count - pos)});
    readPos.store(pos + n, std::memory_order_relaxed);
    return Span{&At(pos), n};
}

void ChannelControl::UpdateScaling(const CommonVariables& settings) {
    // Copied under the settings' lock (an apply may replace the range record
    // meanwhile), stored after it.
    wxString label;
    bool isUnsigned = true;
    double polaritySign = 1.0;
    double gain = 1.0;
    double attn = 1.0;
    double full = 0.0;
    {
        const auto guard = settings.LockShared();
        const RangeControl& range = settings.rangeControl[channel];
        // The stored position is clamped to a valid index into Elements.
        const int position = std::clamp(settings.RangePosition[channel].load(), 0,
                                        RangeControl::kMaxPositions - 1);
        const RangeControlElement& element = range.Elements[position];
        label = settings.GetRangeParam(channel, position).Label;
        isUnsigned = element.SignedData == 0;
        polaritySign = element.Polarity != 0 ? -1.0 : 1.0;
        gain = element.GetGainProduct();
        attn = element.GetAttnProduct();
        full = range.FullScale(position);
    }
    {
        // The label's mutex is taken only after the settings' lock is released, and it is held for
        // the copy alone.
        std::lock_guard<std::mutex> lock(labelLock);
        rangeLabel = label;
    }
    unsignedData.store(isUnsigned, std::memory_order_release);
    sign.store(polaritySign, std::memory_order_release);
    gainProduct.store(gain, std::memory_order_release);
    attnProduct.store(attn, std::memory_order_release);
    fullScale.store(full, std::memory_order_release);
}

wxString ChannelControl::GetRangeLabel() const {
    std::lock_guard<std::mutex> lock(labelLock);
    // Clone returns a deep copy, so the caller's string shares no buffer with rangeLabel once the
    // lock is released.
    return rangeLabel.Clone();
}
