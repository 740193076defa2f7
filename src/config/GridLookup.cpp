#include "config/GridLookup.h"

namespace {

constexpr int kXValues[GridLookup::kXItemCount] = {6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 64, 80, 100};
constexpr int kYValues[GridLookup::kYItemCount] = {4, 6, 8, 10, 12, 16, 20, 24, 32, 40};
// Highest count each item shows. X takes the smallest item at least the
// count; Y does so up to 24, and above it 25-28 show 24 and 29-36 show 32,
// so that a stored GridY shows the item it always has, whoever wrote the file.
constexpr int kXLastCount[GridLookup::kXItemCount] = {6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 64, 80, 100};
constexpr int kYLastCount[GridLookup::kYItemCount] = {4, 6, 8, 10, 12, 16, 20, 28, 36, 40};

template <int N>
int ItemFor(const int (&lastCount)[N], int count) {
    if (count < 0)
        return -1;
    for (int item = 0; item < N; ++item)
        if (count <= lastCount[item])
            return item;
    return -1;
}

template <int N>
int ValueOf(const int (&values)[N], int item) {
    return item >= 0 && item < N ? values[item] : -1;
}

}  // namespace

namespace GridLookup {

int ItemForGridX(int count) { return ItemFor(kXLastCount, count); }
int ItemForGridY(int count) { return ItemFor(kYLastCount, count); }
int GridXOfItem(int item) { return ValueOf(kXValues, item); }
int GridYOfItem(int item) { return ValueOf(kYValues, item); }

}  // namespace GridLookup
