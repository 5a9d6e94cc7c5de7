// The in-memory content of the statistics file last read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "statfile/blanks.h"

namespace virelda {

// A text field of fixed width: the trimmed piece, left-justified and padded
// with blanks to N characters. view() is the padded value every consumer sees.
template <std::size_t N>
class FixedText {
  public:
    FixedText() { m_chars.fill(' '); }
    // Stores `text` with leading and trailing blanks removed, cut to N.
    void assign(std::string_view text);
    std::string_view view() const { return {m_chars.data(), N}; }
    std::string_view trimmed() const;
    bool operator==(std::string_view other) const { return view() == other; }

  private:
    std::array<char, N> m_chars;
};

// Stores `text` in the `size` characters at `chars` as FixedText<size> does:
// blanks around it removed, cut to size, padded with blanks.
inline void assignFixedText(char* chars, std::size_t size, std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    // Long names are mostly trailing blanks: step over them eight at a time.
    constexpr std::uint64_t blanks = 0x2020202020202020ULL;
    while (e - b >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + e - 8, 8);
        if (word != blanks) break;
        e -= 8;
    }
    while (e > b && text[e - 1] == ' ') --e;
    const std::size_t n = e - b < size ? e - b : size;
    if (n != 0) std::memcpy(chars, text.data() + b, n);
    std::memset(chars + n, ' ', size - n);
}

template <std::size_t N>
void FixedText<N>::assign(std::string_view text) {
    assignFixedText(m_chars.data(), N, text);
}

template <std::size_t N>
std::string_view FixedText<N>::trimmed() const {
    // An object name is a few characters in a field of 282: the trailing
    // blanks are passed eight at a time first, as assign does.
    constexpr std::uint64_t blanks = 0x2020202020202020ULL;
    std::size_t e = N;
    while (e >= 8) {
        std::uint64_t word;
        std::memcpy(&word, m_chars.data() + e - 8, 8);
        if (word != blanks) break;
        e -= 8;
    }
    return trimBlanks(std::string_view(m_chars.data(), e));
}

constexpr int MaxMembers = 32;
constexpr int MaxSimulations = 8;

// The *BPP line: collection and system header, members 1..32, simulations 1..8.
// Slot 0 of the member and simulation arrays exists and is never used.
struct BppInfo {
    FixedText<16> HeaderText;
    FixedText<10> CollectionDate;
    FixedText<8> CollectionTime;
    FixedText<4> SystemName;
    FixedText<4> Db2Version;
    FixedText<4> HeaderCode;
    FixedText<4> DsGroup;
    std::int32_t RecordsLost = 0;
    std::int32_t NoOfMembers = 0;
    std::array<FixedText<4>, 33> MemberName;
    std::array<std::int32_t, 33> NoOfBuffers{};
    std::array<double, 33> SeqThreshold{};
    std::array<FixedText<4>, 33> PageSteal;
    std::array<std::int32_t, 33> NoOfGetPages{};
    std::array<std::int32_t, 33> NoOfLostRecs{};
    FixedText<6> BufferPool;
    FixedText<1> BpCache;
    std::int16_t NoOfSimulations = 0;
    FixedText<8> ElapsedTime;
    std::array<std::int32_t, 9> NoOfDirEntries{};
    std::array<std::int32_t, 9> NoOfDataEntries{};
};

// One *BPS line. The per-simulation arrays are indexed by simulation number
// 1..8; index 0 is unused.
struct BpsRecord {
    FixedText<16> HeaderText;
    FixedText<1> PoolType;
    FixedText<1> RecordType;
    FixedText<6> Cache;
    FixedText<10> Share;
    FixedText<4> SSName;
    std::int32_t GetPages = 0;
    std::int32_t GPUsed = 0;
    double ReplPercent = 0;
    FixedText<282> ObjectName;
    std::int16_t Partitions = 0;
    std::int16_t PartitionNo = 0;
    std::array<std::int32_t, 9> CFHits{};
    std::array<std::int32_t, 9> InvDeSteal{};
    std::array<std::int32_t, 9> INVPageUpdates{};
    std::array<double, 9> MaxIOAvoidance{};
    std::array<double, 9> ReadPageRate{};
    std::array<double, 9> ReadIORate{};
    std::array<double, 9> SystemHitRatio{};
    std::array<std::int32_t, 9> NoOfHits{};
    std::int32_t ReadAccess = 0;
    std::int32_t WriteAccess = 0;
};

struct BpoRecord {
    FixedText<16> HeaderText;
    FixedText<1> ListType;
    FixedText<282> ObjectName;
};

struct BpcRecord {
    FixedText<16> HeaderText;
    FixedText<6> Cache;
    FixedText<282> ObjectName;
    std::int16_t PartitionNo = 0;
};

// Record k of a kind (1-based, file order) is List[k - 1]; the count is the
// list's size.
struct StatisticsDataSet {
    BppInfo bppInfo;
    std::vector<BpsRecord> BpsList;
    std::vector<BpoRecord> BpoList;
    std::vector<BpcRecord> BpcList;

    std::int32_t BpsCount() const { return static_cast<std::int32_t>(BpsList.size()); }
    std::int32_t BpoCount() const { return static_cast<std::int32_t>(BpoList.size()); }
    std::int32_t BpcCount() const { return static_cast<std::int32_t>(BpcList.size()); }
};

// Empties the lists and blanks every BppInfo field, so nothing of the previous
// file is left to show when the next one is refused or cannot be read.
void ResetDataSet(StatisticsDataSet& data);

// "hh?mm?ss" to seconds; separators are not looked at. A number takes a point
// or the locale's `decimalMark`, as the readers do. Three numbers of two
// characters each cannot leave the 32-bit range: there is no failure.
struct ElapsedResult {
    std::int32_t seconds = 0;
};
ElapsedResult ElapsedSeconds(std::string_view elapsedTime, char decimalMark);

}  // namespace virelda
