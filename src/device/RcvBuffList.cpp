/*
 * A singly linked FIFO that owns its RcvBuff nodes: Append links at the tail, PopFront unlinks
 * from the head, and the destructor deletes any that remain.
 */
#include "device/RcvBuffList.h"

RcvBuffList::~RcvBuffList()
{
    while (RcvBuff* buffer = PopFront())
        delete buffer;
}

void RcvBuffList::Append(RcvBuff* buffer)
{
    // Cleared so the new tail ends the list.
    buffer->next = nullptr;
    if (tail)
        tail->next = buffer;
    else
        head = buffer;
    tail = buffer;
    ++size;
}

RcvBuff* RcvBuffList::PopFront()
{
    RcvBuff* buffer = head;
    if (!buffer)
        return nullptr;
    head = buffer->next;
    // Popping the last node empties the list, so tail must not keep pointing at it.
    if (!head)
        tail = nullptr;
    buffer->next = nullptr;
    --size;
    return buffer;
}
