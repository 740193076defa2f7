#pragma once
// One channel of the sample store: 1,048,576 slots of volts in 256 blocks of
// 4096, allocated once, with the high-water count, the sequential read
// position and the channel's scaling taken when sampling starts.
//
// Threads: the device handler (or the generator on the GUI thread) writes
// slots and raises the high-water count with release order after the value;
// readers load the count with acquire order before the values below it.
// Slots are relaxed atomics so that a Clear racing a read-out is defined
// behaviour. The read position is shared by the two sequential readers, which
// hold GraphControl's reader lock for a whole read-out.
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CommonVariables;

class ChannelControl {
public:
    static constexpr unsigned kBlockBits = 12;
    static constexpr unsigned kBlockSize = 1u << kBlockBits;  // 4096 slots
    static constexpr unsigned kBlockMask = kBlockSize - 1;
    static constexpr unsigned kBlockCount = 256;
    static constexpr unsigned kCapacity = kBlockSize * kBlockCount;  // 1,048,576
    // Marks a slot without data; far outside any screen, clipped when drawn.
    static constexpr double kFillValue = 1.0e6;

    using Slot = std::atomic<double>;
    static_assert(Slot::is_always_lock_free, "sample slots must be lock-free");

    // Contiguous samples handed to a sequential reader.
    struct Span {
        const Slot* data = nullptr;
        unsigned count = 0;
    };

    explicit ChannelControl(int channel);
    ChannelControl(const ChannelControl&) = delete;
    ChannelControl& operator=(const ChannelControl&) = delete;

    // Writers.
    // Stores at slot highWater and raises it; a full channel stores nothing.
    // Returns the new high-water count. One writer at a time.
    unsigned Append(double value);
    // Stores the value and raises highWater to index + 1 (never lowers it);
    // false and nothing stored for an index beyond the capacity.
    bool SetAt(unsigned index, double value);
    // Stores count values from slot start on (those within the capacity)
    // and then raises highWater once, to the end of what was stored.
    // Returns the number stored.
    unsigned SetRange(unsigned start, const double* values, unsigned count);
    // Counts and read position to 0; with fill every slot becomes kFillValue.
    // Only the slots written since the last fill are rewritten: the others
    // hold it still (the count of written slots is kept apart from highWater,
    // which a START resets without touching the slots).
    void Clear(bool fill);

    // Readers.
    double GetAt(unsigned index) const;  // 0.0 beyond the capacity
    unsigned GetHighWater() const { return highWater.load(std::memory_order_acquire); }
    // Accepted when index <= highWater; returns the read position.
    unsigned SetReadPos(unsigned index);
    bool ReadNext(double* out);
    // Up to maxCount samples from the read position, stopping at the end of
    // its block or at the high-water count; advances the read position past
    // them. An empty span means no more data.
    Span ReadSpan(unsigned maxCount);
    unsigned GetReadPos() const { return readPos.load(std::memory_order_relaxed); }

    // Scaling, from the settings object's current range element, read
    // under the settings' shared lock (any thread).
    void UpdateScaling(const CommonVariables& settings);
    wxString GetRangeLabel() const;
    bool IsUnsigned() const { return unsignedData.load(std::memory_order_acquire); }
    double GetSign() const { return sign.load(std::memory_order_acquire); }
    double GetFullScale() const { return fullScale.load(std::memory_order_acquire); }
    double GetGainProduct() const { return gainProduct.load(std::memory_order_acquire); }
    double GetAttnProduct() const { return attnProduct.load(std::memory_order_acquire); }
    int GetChannel() const { return channel; }

private:
    void RaiseHighWater(std::uint32_t count);
    void RaiseWrittenEnd(std::uint32_t end);
    Slot& At(unsigned index) { return blocks[index >> kBlockBits][index & kBlockMask]; }
    const Slot& At(unsigned index) const { return blocks[index >> kBlockBits][index & kBlockMask]; }

    // The label is the one field not written whole. Last in the lock order
    // (after the serial port's life lock and the settings' lock): held for
    // the label's copy alone.
    mutable std::mutex labelLock;
    wxString rangeLabel;
    std::atomic<bool> unsignedData{true};
    std::atomic<double> sign{1.0};
    std::atomic<double> gainProduct{1.0};
    std::atomic<double> attnProduct{1.0};
    std::atomic<double> fullScale{2.5};
    const int channel;
    std::atomic<std::uint32_t> highWater{0};
    std::atomic<std::uint32_t> readPos{0};
    // One past the highest slot written since the last fill (all of them
    // before the first).
    std::atomic<std::uint32_t> writtenEnd{kCapacity};
    std::unique_ptr<Slot[]> blocks[kBlockCount];
};
