#pragma once
// The graticule choices of the display page: which item of the X (time) and
// Y (voltage) axis choice shows a stored number of divisions, and the number
// each item stands for. Window-free; any thread.
namespace GridLookup {

constexpr int kXItemCount = 13;
constexpr int kYItemCount = 10;

// The item that shows this many divisions, or -1 when the count lies outside
// the lookup (negative, or above 100 for X / 40 for Y): the choice then shows
// no item rather than a wrong one.
int ItemForGridX(int count);
int ItemForGridY(int count);

// The number of divisions item i stands for, or -1 for no such item.
int GridXOfItem(int item);
int GridYOfItem(int item);

}  // namespace GridLookup
