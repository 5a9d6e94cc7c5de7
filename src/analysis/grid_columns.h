// The column table of every grid: width, alignment and how a cell's text is
// made from the record its row shows. The header text of column c is slot c of
// the grid's header-text list. Used by the fills and the header writers only.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/text_grid.h"
#include "statfile/dataset.h"
#include "statfile/numbers.h"

namespace virelda::columns {

// Appends a cell's text for one row to `out`.
template <class Row>
using CellMaker = void (*)(const Row&, char decimalMark, std::string& out);

template <class Row>
struct ColumnSpec {
    int widthTwips;
    CellAlign align;
    CellMaker<Row> cell;  // null: the column is never written
};

inline void appendInt(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

inline void appendReal(std::string& out, double value, char decimalMark) {
    out += realText(value, decimalMark);
}

// One member of the *BPP line (slot i, 1-based).
struct MemberRow {
    const BppInfo& info;
    int i;
};

// One simulation size of the *BPP line (simulation n, 1-based).
struct SimSizeRow {
    const BppInfo& info;
    int n;
};

// Simulation v (1-based) of a pool-level *BPS record; v above 8 has no values.
struct SimulationRow {
    const BpsRecord& record;
    int v;
};

inline constexpr std::array<ColumnSpec<MemberRow>, 6> ReportInfoColumns{{
    {1400, CellAlign::Centre,
     [](const MemberRow& m, char, std::string& out) { out += m.info.MemberName[m.i].view(); }},
    {1400, CellAlign::Centre,
     [](const MemberRow& m, char, std::string& out) { appendInt(out, m.info.NoOfBuffers[m.i]); }},
    {1400, CellAlign::Centre,
     [](const MemberRow& m, char mark, std::string& out) {
         appendReal(out, m.info.SeqThreshold[m.i], mark);
     }},
    {1400, CellAlign::Centre,
     [](const MemberRow& m, char, std::string& out) { out += m.info.PageSteal[m.i].view(); }},
    {1400, CellAlign::Centre,
     [](const MemberRow& m, char, std::string& out) { appendInt(out, m.info.NoOfGetPages[m.i]); }},
    {1400, CellAlign::Centre,
     [](const MemberRow& m, char, std::string& out) { appendInt(out, m.info.NoOfLostRecs[m.i]); }},
}};

inline constexpr std::array<ColumnSpec<SimSizeRow>, 3> SimSizeColumns{{
    {3000, CellAlign::Centre,
     [](const SimSizeRow& s, char, std::string& out) { appendInt(out, s.n); }},
    {3000, CellAlign::Centre,
     [](const SimSizeRow& s, char, std::string& out) {
         if (s.n <= MaxSimulations) appendInt(out, s.info.NoOfDirEntries[s.n]);
     }},
    {3000, CellAlign::Centre,
     [](const SimSizeRow& s, char, std::string& out) {
         if (s.n <= MaxSimulations) appendInt(out, s.info.NoOfDataEntries[s.n]);
     }},
}};

template <auto Field>
void simInt(const SimulationRow& s, char, std::string& out) {
    if (s.v <= MaxSimulations) appendInt(out, (s.record.*Field)[static_cast<std::size_t>(s.v)]);
}

template <auto Field>
void simReal(const SimulationRow& s, char mark, std::string& out) {
    if (s.v <= MaxSimulations)
        appendReal(out, (s.record.*Field)[static_cast<std::size_t>(s.v)], mark);
}

// Simulation rows; a member row writes column 0 only (see FillPoolSimGrid).
inline constexpr std::array<ColumnSpec<SimulationRow>, 9> PoolSimColumns{{
    {1200, CellAlign::Centre,
     [](const SimulationRow& s, char, std::string& out) {
         out += "Simulation ";
         if (s.v >= 0 && s.v < 10) out += '0';
         appendInt(out, s.v);
     }},
    {1200, CellAlign::Centre, simInt<&BpsRecord::CFHits>},
    {1200, CellAlign::Centre, simInt<&BpsRecord::NoOfHits>},
    {1200, CellAlign::Centre, simInt<&BpsRecord::InvDeSteal>},
    {1200, CellAlign::Centre, simInt<&BpsRecord::INVPageUpdates>},
    {1200, CellAlign::Centre, simReal<&BpsRecord::MaxIOAvoidance>},
    {1200, CellAlign::Centre, simReal<&BpsRecord::ReadPageRate>},
    {1200, CellAlign::Centre, simReal<&BpsRecord::ReadIORate>},
    {1200, CellAlign::Centre, simReal<&BpsRecord::SystemHitRatio>},
}};

template <auto Field>
void recordInt(const BpsRecord& r, char, std::string& out) {
    appendInt(out, r.*Field);
}

inline constexpr ColumnSpec<BpsRecord> objectColumn(CellMaker<BpsRecord> cell, int widthTwips = 900,
                                                    CellAlign align = CellAlign::Centre) {
    return {widthTwips, align, cell};
}

// The object grids; the partition grids differ in column 6 only.
inline constexpr std::array<ColumnSpec<BpsRecord>, 10> ObjectColumns{{
    objectColumn([](const BpsRecord& r, char, std::string& out) { out += r.Cache.view(); }),
    objectColumn([](const BpsRecord& r, char, std::string& out) { out += r.Share.view(); }, 1200),
    objectColumn([](const BpsRecord& r, char, std::string& out) { out += r.SSName.view(); }),
    objectColumn(recordInt<&BpsRecord::GetPages>),
    objectColumn(recordInt<&BpsRecord::GPUsed>),
    objectColumn([](const BpsRecord& r, char mark, std::string& out) {
        appendReal(out, r.ReplPercent, mark);
    }),
    objectColumn(recordInt<&BpsRecord::Partitions>),
    objectColumn(recordInt<&BpsRecord::ReadAccess>),
    objectColumn(recordInt<&BpsRecord::WriteAccess>),
    objectColumn([](const BpsRecord& r, char, std::string& out) { out += r.ObjectName.trimmed(); },
                 4200, CellAlign::Left),
}};

constexpr int PartitionColumn = 6;
inline constexpr std::string_view PartitionNoHeader = "Partition No";

inline constexpr std::array<ColumnSpec<BpsRecord>, 10> PartitionColumns = [] {
    auto table = ObjectColumns;
    table[PartitionColumn].cell = recordInt<&BpsRecord::PartitionNo>;
    return table;
}();

inline constexpr std::array<ColumnSpec<BpcRecord>, 4> ChangedObjectColumns{{
    {3000, CellAlign::Centre,
     [](const BpcRecord& r, char, std::string& out) { out += r.Cache.view(); }},
    {3000, CellAlign::Centre,
     [](const BpcRecord& r, char, std::string& out) { appendInt(out, r.PartitionNo); }},
    {3000, CellAlign::Centre,
     [](const BpcRecord& r, char, std::string& out) { out += r.ObjectName.trimmed(); }},
    {3000, CellAlign::Centre, nullptr},
}};

// Width 0: as wide as the grid itself (given when the headers are written).
inline constexpr std::array<ColumnSpec<BpoRecord>, 2> ListedObjectColumns{{
    {0, CellAlign::Left,
     [](const BpoRecord& r, char, std::string& out) { out += r.ObjectName.trimmed(); }},
    {0, CellAlign::Left, nullptr},
}};

// Writes the cells of `row` from column `firstCol` on, as the table makes
// them. `scratch` is reused from cell to cell.
template <class Row, std::size_t N>
void writeCells(TextGrid& grid, int row, const std::array<ColumnSpec<Row>, N>& table,
                const Row& data, char decimalMark, std::string& scratch, std::size_t firstCol = 0) {
    for (std::size_t c = firstCol; c < N; ++c) {
        if (!table[c].cell) continue;
        scratch.clear();
        table[c].cell(data, decimalMark, scratch);
        grid.setText(row, static_cast<int>(c), scratch);
    }
}

// The first cell of a new data row: into row 1 for the first row of a fill
// (`written` rows so far is 0), else into a row appended at the end.
template <class Row, std::size_t N>
int startRow(TextGrid& grid, int written, const std::array<ColumnSpec<Row>, N>& table,
             const Row& data, char decimalMark, std::string& scratch) {
    scratch.clear();
    if (table[0].cell) table[0].cell(data, decimalMark, scratch);
    if (written == 0) {
        grid.setText(1, 0, scratch);
        return 1;
    }
    return grid.appendRow(scratch);
}

// Widths, alignments and header texts of row 0 from the table; header slots
// missing from the list leave their cell as it is.
template <class Row, std::size_t N>
void writeHeaderRow(TextGrid& grid, const std::array<ColumnSpec<Row>, N>& table,
                    const std::vector<std::string>& headerTexts, int ownWidthTwips = 0) {
    for (std::size_t c = 0; c < N && static_cast<int>(c) < grid.colCount(); ++c) {
        ColumnFormat& format = grid.column(static_cast<int>(c));
        format.widthTwips = table[c].widthTwips > 0 ? table[c].widthTwips : ownWidthTwips;
        format.align = table[c].align;
        if (c < headerTexts.size()) grid.setText(0, static_cast<int>(c), headerTexts[c]);
    }
}

}  // namespace virelda::columns
