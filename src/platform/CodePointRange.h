#pragma once
// A range of code points, as the tables of Unicode's properties hold them
// (DefaultIgnorableTable, WhiteSpaceTable), and the look-up in such a table.
// Constant data: any thread.
#include <algorithm>
#include <cstddef>

struct CodePointRange {
    char32_t first;
    char32_t last;  // included

    // Whether c is in ranges, ascending and none touching the next.
    static bool In(const CodePointRange* ranges, std::size_t count, char32_t c) {
        // The first range that ends at c or after it.
        const CodePointRange* const range = std::lower_bound(
            ranges, ranges + count, c, [](const CodePointRange& r, char32_t code) { return r.last < code; });
        return range != ranges + count && range->first <= c;
    }
};
