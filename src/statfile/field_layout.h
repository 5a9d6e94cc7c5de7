// Column layouts of the four record kinds and the cut rule every reader uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace virelda {

// One field's place in a line: 1-based start column and width in characters.
struct FieldPos {
    std::int16_t start = 0;
    std::int16_t width = 0;
};

// The piece of `line` a field covers: from its start column on, at most its
// width, fewer or none where the line ends earlier. Never copies.
// (Inline: the readers call it for every field of every line.)
inline std::string_view cutField(std::string_view line, FieldPos pos) {
    if (pos.start < 1 || pos.width <= 0) return {};
    const auto from = static_cast<std::size_t>(pos.start - 1);
    if (from >= line.size()) return {};
    return line.substr(from, static_cast<std::size_t>(pos.width));
}

// Field order of each kind, as the readers walk it.
struct BppLayout {
    std::array<FieldPos, 9> header{};  // HeaderText .. NoOfMembers
    std::array<FieldPos, 33> MemberName{}, NoOfBuffers{}, SeqThreshold{}, PageSteal{},
        NoOfGetPages{}, NoOfLostRecs{};  // slot 0 never set
    std::array<FieldPos, 4> trailer{};   // BufferPool, BpCache, NoOfSimulations, ElapsedTime
    std::array<FieldPos, 9> NoOfDirEntries{}, NoOfDataEntries{};  // slot 0 never set
};
using BpsLayout = std::array<FieldPos, 78>;  // field numbers 1..78 at index 0..77
using BpoLayout = std::array<FieldPos, 3>;
using BpcLayout = std::array<FieldPos, 4>;

// Filled on construction, so a layout is never seen half set; running
// InitFieldLayouts again changes nothing.
struct FieldLayouts {
    FieldLayouts();
    BppLayout bpp;
    BpsLayout bps{};
    BpoLayout bpo{};
    BpcLayout bpc{};
};

void InitBppLayout(BppLayout& layout);
void InitBpsLayout(BpsLayout& layout);
void InitBpoLayout(BpoLayout& layout);
void InitBpcLayout(BpcLayout& layout);
void InitFieldLayouts(FieldLayouts& layouts);

}  // namespace virelda
