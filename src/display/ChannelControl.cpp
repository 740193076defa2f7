/*
 * Stores one channel's samples in fixed blocks allocated once, with an atomic high water mark that
 * counts the filled slots and a separate read position for consumers. Writers append or set values
 * and then publish the new count with release order. Readers walk from the read position up to the
 * high water, one value or one block-bounded span at a time. UpdateScaling copies the channel's
 * range scaling from the settings into atomics, and into a label kept under its own lock.
 */
#include "display/ChannelControl.h"

#include "settings/CommonVariables.h"

#include <algorithm>

// Every block is allocated up front and then filled with kFillValue, so no slot is ever read
// before it holds a value.
ChannelControl::ChannelControl(int channelIndex) : channel(channelIndex) {
    for (auto& block : blocks) {
        block.reset(new Slot[kBlockSize]);
    }
    Clear(true);
}

unsigned ChannelControl::Append(double value) {
    // The count is loaded and then stored, not exchanged, so Append expects one appending thread
    // at a time.
    const std::uint32_t count = highWater.load(std::memory_order_relaxed);
    // A full store drops the value and returns kCapacity instead of a new count.
    if (count >= kCapacity) return kCapacity;
    At(count).store(value, std::memory_order_relaxed);
    // Stored with release after the value, so a reader that acquires the count also sees the
    // value.
    highWater.store(count + 1, std::memory_order_release);
    return count + 1;
}

bool ChannelControl::SetAt(unsigned index, double value) {
    if (index >= kCapacity) return false;
    At(index).store(value, std::memory_order_relaxed);
    std::uint32_t count = highWater.load(std::memory_order_relaxed);
    // Raises the high water to index + 1 and never lowers it: with 3 filled, SetAt(7) makes 8, and
    // slots 3 to 6 keep what they held (kFillValue after Clear(true)). A failed weak exchange
    // reloads count, so the loop also ends once another writer has passed index.
    while (count < index + 1 &&
           !highWater.compare_exchange_weak(count, index + 1, std::memory_order_release,
                                            std::memory_order_relaxed)) {
    }
    return true;
}

void ChannelControl::Clear(bool fill) {
    highWater.store(0, std::memory_order_release);
    readPos.store(0, std::memory_order_relaxed);
    // Clear(false) forgets only the count and the read position; old values stay in the slots.
    if (!fill) return;
    for (auto& block : blocks) {
        for (unsigned i = 0; i < kBlockSize; ++i) {
            block[i].store(kFillValue, std::memory_order_relaxed);
        }
    }
}

double ChannelControl::GetAt(unsigned index) const {
    if (index >= kCapacity) return 0.0;
    return At(index).load(std::memory_order_relaxed);
}

unsigned ChannelControl::SetReadPos(unsigned index) {
    // Moves only to a position within the filled slots; the return shows where it ended up, so a
    // refused move leaves the value unchanged.
    if (index <= GetHighWater()) readPos.store(index, std::memory_order_relaxed);
    return readPos.load(std::memory_order_relaxed);
}

unsigned ChannelControl::Advance(unsigned n) {
    const std::uint32_t pos = readPos.load(std::memory_order_relaxed);
    // Moves by n only while unread samples remain, and returns the resulting position.
    if (pos < GetHighWater()) readPos.store(pos + n, std::memory_order_relaxed);
    return readPos.load(std::memory_order_relaxed);
}

bool ChannelControl::ReadNext(double* out) {
    const std::uint32_t pos = readPos.load(std::memory_order_relaxed);
    if (pos >= GetHighWater()) return false;
    // A null out skips the value but still consumes it.
    if (out != nullptr) *out = GetAt(pos);
    readPos.store(pos + 1, std::memory_order_relaxed);
    return true;
}

ChannelControl::Span ChannelControl::ReadSpan(unsigned maxCount) {
    const std::uint32_t pos = readPos.load(std::memory_order_relaxed);
    const std::uint32_t count = GetHighWater();
    if (pos >= count || maxCount == 0) return {};
    const unsigned blockLeft = kBlockSize - (pos & kBlockMask);
    // Bounded by the block end because blocks are separate allocations: at a block's last slot
    // blockLeft is 1, so one value comes back and the next call starts the next block.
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
        // A stored position outside the table is clamped to its first or last entry.
        const int position = std::clamp(settings.RangePosition[channel].load(), 0,
                                        RangeControl::kMaxPositions - 1);
        const RangeControlElement& element = range.Elements[position];
        label = settings.GetRangeParam(channel, position).Label;
        // SignedData zero means unsigned samples; a nonzero Polarity flips the sign to -1.
        isUnsigned = element.SignedData == 0;
        polaritySign = element.Polarity != 0 ? -1.0 : 1.0;
        gain = element.GetGainProduct();
        attn = element.GetAttnProduct();
        full = range.FullScale(position);
    }
    {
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
    // Clone gives a copy with its own buffer, so the caller's string does not depend on rangeLabel
    // once the lock is released.
    return rangeLabel.Clone();
}
