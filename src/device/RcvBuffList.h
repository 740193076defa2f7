#pragma once
// One receive buffer and the plain FIFO list that links them. The list does
// no locking: SerialPort guards its two lists with its own lock.
#include <cstdint>

struct RcvBuff {
    static constexpr unsigned kCapacity = 256;  // largest frame: length byte 255 + 255 bytes

    RcvBuff* next = nullptr;
    std::uint32_t length = 0;  // valid bytes in data: N + 1 for length byte N
    std::uint8_t data[kCapacity] = {};
};

class RcvBuffList {
public:
    RcvBuffList() = default;
    ~RcvBuffList();
    RcvBuffList(const RcvBuffList&) = delete;
    RcvBuffList& operator=(const RcvBuffList&) = delete;

    bool IsEmpty() const { return head == nullptr; }
    unsigned Size() const { return size; }
    void Append(RcvBuff* buffer);
    RcvBuff* PopFront();

private:
    RcvBuff* head = nullptr;
    RcvBuff* tail = nullptr;
    unsigned size = 0;
};
