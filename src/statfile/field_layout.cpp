#include "statfile/field_layout.h"

namespace virelda {

namespace {

constexpr FieldPos pos(int start, int width) {
    return {static_cast<std::int16_t>(start), static_cast<std::int16_t>(width)};
}

}  // namespace

FieldLayouts::FieldLayouts() {
    InitFieldLayouts(*this);
}

void InitBppLayout(BppLayout& layout) {
    layout.header = {pos(5, 16), pos(21, 10), pos(31, 8),  pos(39, 4), pos(43, 4),
                     pos(47, 4), pos(51, 4),  pos(55, 10), pos(65, 5)};
    for (int i = 1; i <= 32; ++i) {
        const int b = 70 + 44 * (i - 1);
        layout.MemberName[i] = pos(b, 4);
        layout.NoOfBuffers[i] = pos(b + 4, 10);
        layout.SeqThreshold[i] = pos(b + 14, 6);
        layout.PageSteal[i] = pos(b + 20, 4);
        layout.NoOfGetPages[i] = pos(b + 24, 10);
        layout.NoOfLostRecs[i] = pos(b + 34, 10);
    }
    layout.trailer = {pos(1478, 6), pos(1484, 1), pos(1485, 5), pos(1490, 8)};
    for (int n = 1; n <= 8; ++n) {
        const int b = 1498 + 20 * (n - 1);
        layout.NoOfDirEntries[n] = pos(b, 10);
        layout.NoOfDataEntries[n] = pos(b + 10, 10);
    }
}

void InitBpsLayout(BpsLayout& layout) {
    const FieldPos single[12] = {pos(5, 16),  pos(21, 1),   pos(22, 1),  pos(23, 6),
                                 pos(29, 10), pos(39, 4),   pos(43, 10), pos(53, 10),
                                 pos(63, 6),  pos(77, 282), pos(359, 5), pos(364, 5)};
    for (int f = 0; f < 12; ++f) layout[f] = single[f];
    // Eight simulation groups of 76 columns from column 369.
    constexpr int offsets[8] = {0, 10, 20, 30, 40, 50, 60, 66};
    constexpr int widths[8] = {10, 10, 10, 10, 10, 10, 6, 10};
    for (int j = 0; j < 8; ++j) {
        const int groupStart = 369 + 76 * j;
        for (int k = 0; k < 8; ++k)
            layout[12 + 8 * j + k] = pos(groupStart + offsets[k], widths[k]);
    }
    layout[76] = pos(977, 5);
    layout[77] = pos(982, 5);
}

void InitBpoLayout(BpoLayout& layout) {
    layout = {pos(5, 16), pos(21, 1), pos(22, 282)};
}

void InitBpcLayout(BpcLayout& layout) {
    layout = {pos(5, 16), pos(21, 6), pos(27, 282), pos(309, 5)};
}

void InitFieldLayouts(FieldLayouts& layouts) {
    InitBppLayout(layouts.bpp);
    InitBpsLayout(layouts.bps);
    InitBpoLayout(layouts.bpo);
    InitBpcLayout(layouts.bpc);
}

}  // namespace virelda
