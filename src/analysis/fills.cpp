// The grid fills of the activation and of the partition drill-down. Each
// starts its grid afresh (the partition fill excepted) and takes its columns
// from the grid's column table.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "analysis/analysis.h"
#include "analysis/text_fold.h"

namespace virelda {

namespace {

// Writes the cells of `row` from column `firstCol` on, as the grid's columns
// make them. `scratch` is reused from cell to cell.
void writeCells(TextGrid& grid, int row, std::span<const GridColumn> columns,
                const GridRowSource& source, char decimalMark, std::string& scratch,
                std::size_t firstCol = 1) {
    // Column 0 is left to startRow, so the default start is 1. A column without a cell maker is
    // skipped and keeps whatever text the grid holds there. The makers append to their output, so
    // scratch has to be emptied before each one or a cell would begin with its neighbour's text.
    for (std::size_t c = firstCol; c < columns.size(); ++c) {
        if (!columns[c].cell) continue;
        scratch.clear();
        columns[c].cell(source, decimalMark, scratch);
        grid.setText(row, static_cast<int>(c), scratch);
    }
}

// The first cell of a new data row: into row 1 for the first row of a fill
// (`written` rows so far is 0), else into a row appended at the end.
int startRow(TextGrid& grid, int written, std::span<const GridColumn> columns,
             const GridRowSource& source, char decimalMark, std::string& scratch) {
    // Returns the index of the row that now holds the cell. A reset grid already has an empty row
    // 1, so the first row of a fill reuses it; appending there would leave a blank line on top.
    // Without a maker for column 0 the row is still made, with an empty first cell.
    scratch.clear();
    if (columns[0].cell) columns[0].cell(source, decimalMark, scratch);
    if (written == 0) {
        grid.setText(1, 0, scratch);
        return 1;
    }
    return grid.appendRow(scratch);
}

// A row's cells, the first one included.
int writeRow(TextGrid& grid, int written, std::span<const GridColumn> columns,
             const GridRowSource& source, char decimalMark, std::string& scratch) {
    // startRow must come first: it makes the row exist and gives the index that writeCells fills
    // from column 1 on.
    const int row = startRow(grid, written, columns, source, decimalMark, scratch);
    writeCells(grid, row, columns, source, decimalMark, scratch);
    return row;
}

bool isObjectRecordType(const BpsRecord& r) {
    const std::string_view type = r.RecordType.view();
    return type == "T" || type == "*" || type == "I";
}

// Picks object-level records of one pool type. Those with a PartitionNo above 0 belong to
// FillPartitionGrid, which applies the same record type test, so no record lands in both grids.
bool isObjectRow(const BpsRecord& r, std::string_view poolType) {
    return r.PoolType.view() == poolType && isObjectRecordType(r) && r.PartitionNo == 0;
}

// A guess at the text an object row takes, for reserving the arena once.
constexpr std::size_t kObjectRowTextBytes = 6 + 10 + 4 + 5 * 6 + 8;

}  // namespace

void FillReportInfoGrid(TextGrid& grid, const BppInfo& info, char decimalMark) {
    grid.resetToOneEmptyRow();
    WriteHeaderRow(grid, GridId::BppInfo);
    const auto columns = gridKind(GridId::BppInfo).columns;
    // Member slots are 1-based and end at MaxMembers, so a larger count in the data can't index
    // past them. A zero or negative count leaves the one empty row.
    const int members = std::min<int>(info.NoOfMembers, MaxMembers);
    std::string scratch;
    for (int i = 1; i <= members; ++i)
        writeRow(grid, i - 1, columns, {.info = &info, .slot = i}, decimalMark, scratch);
}

// Each "B" record gives one member row followed by one row per simulation. With 2 records and 10
// simulations that is 2 * (1 + 10) = 22 rows: member row 1, value rows 2 to 9, label rows 10 and
// 11, then the same again from row 12.
void FillPoolSimGrid(TextGrid& grid, const StatisticsDataSet& data, char decimalMark,
                     int rowLimit) {
    rowLimit = std::clamp(rowLimit, 1, MaxGridRows);
    grid.resetToOneEmptyRow();
    WriteHeaderRow(grid, GridId::GroupPoolInfo);
    const auto columns = gridKind(GridId::GroupPoolInfo).columns;
    // A negative count is taken as 0, which leaves member rows only. Of 10 simulations, 8 have
    // values and 2 are label-only.
    const int simulations = std::max<int>(data.bppInfo.NoOfSimulations, 0);
    const int withValues = std::min(simulations, MaxSimulations);
    const int labelOnly = simulations - withValues;
    const auto poolRecords = std::count_if(data.BpsList.begin(), data.BpsList.end(),
                                           [](const BpsRecord& r) { return r.RecordType == "B"; });
    // Widened to 64 bits before multiplying, since records times simulations can exceed an int.
    // With 22 rows and a limit of 15, rowsNotShown becomes 7.
    const auto rows = static_cast<std::int64_t>(poolRecords) * (1 + simulations);
    if (rows > rowLimit) grid.rowsNotShown = rows - rowLimit;
    // Stored rows: every record's member and value rows, one set of label rows.
    grid.reserveRows(static_cast<int>(std::min<std::int64_t>(
        1 + poolRecords * (1 + withValues) + labelOnly, rowLimit + std::int64_t{1})));

    // Data rows written so far. Row 0 is the header, so this is also the index of the last row
    // written, and the next one goes to written + 1.
    int written = 0;
    int labelsFrom = 0;  // the first record's label-only rows, which the others repeat
    int labels = 0;
    std::string scratch;
    const auto simulationRow = [&](const BpsRecord& record, int v) {
        grid.currentRow =
            writeRow(grid, written, columns, {.bps = &record, .slot = v}, decimalMark, scratch);
        ++written;
    };
    for (const BpsRecord& record : data.BpsList) {
        if (record.RecordType.view() != "B") continue;
        // The rows given up here are already in rowsNotShown, which was worked out from the totals
        // before the loop.
        if (written >= rowLimit) break;
        // Only the very first member row shows its name trimmed.
        const int memberRow = written == 0 ? (grid.setText(1, 0, record.SSName.trimmed()), 1)
                                           : grid.appendRow(record.SSName.view());
        ++written;
        // Group pool records get a blue member row, the others a cyan one. Simulation rows are not
        // coloured here.
        grid.setRowBackColour(
            memberRow, record.PoolType.view() == poolTypeCode(PoolType::Group) ? Blue : Cyan);
        grid.currentRow = memberRow;
        for (int v = 1; v <= withValues && written < rowLimit; ++v) simulationRow(record, v);

        // Simulations past the eighth have their label only, the same under
        // every record: they are written once and repeated after that.
        const int room = std::min(labelOnly, rowLimit - written);
        // Either there are no label-only simulations, or the limit is reached and the check at the
        // top of the loop ends the fill.
        if (room <= 0) continue;
        if (labels == 0) {
            // The first record's label rows start right after what is written: with 9 rows
            // written, at row 10. This index stays valid because later rows are only appended.
            labelsFrom = written + 1;
            for (int v = withValues + 1; v <= withValues + room; ++v) simulationRow(record, v);
            labels = room;
        } else {
            // labels is the number of label rows really written, so the copy never reaches past
            // that block, and room keeps it within the row limit.
            const int count = std::min(room, labels);
            if (!grid.appendCopiesOf(labelsFrom, count)) break;
            written += count;
            grid.currentRow = written;
        }
    }
}

// The limit quoted is MaxGridRows, the one FillAllGrids fills with, and not a rowLimit that a
// caller may have passed.
std::string RowsNotShownText(std::int64_t rowsNotShown) {
    std::string text;
    cells::appendInt(text, rowsNotShown);
    text.append(" rows are not shown: a grid shows at most ");
    cells::appendInt(text, MaxGridRows);
    text.append(" rows.");
    return text;
}

void FillSimSizesGrid(TextGrid& grid, const BppInfo& info) {
    grid.resetToOneEmptyRow();
    WriteHeaderRow(grid, GridId::DirSimsInfo);
    const auto columns = gridKind(GridId::DirSimsInfo).columns;
    std::string scratch;
    for (int n = 1; n <= info.NoOfSimulations; ++n)
        writeRow(grid, n - 1, columns, {.info = &info, .slot = n}, '.', scratch);
}

// Runs over the records twice with the same filter: first to count rows and text for a single
// reservation, then to write. The current row ends on the last object row.
void FillObjectGrid(TextGrid& grid, const StatisticsDataSet& data, PoolType pool,
                    char decimalMark) {
    const std::string_view poolType = poolTypeCode(pool);
    grid.resetToOneEmptyRow();
    int rows = 0;
    std::size_t textBytes = 0;
    for (const BpsRecord& record : data.BpsList) {
        if (!isObjectRow(record, poolType)) continue;
        ++rows;
        // The fixed part is 58 bytes, so an object name of 12 bytes adds 70. It only sizes the
        // reservation.
        textBytes += kObjectRowTextBytes + record.ObjectName.trimmed().size();
    }
    // One header row plus at least one data row, as the reset grid keeps an empty row 1 even when
    // nothing matches.
    grid.reserveRows(1 + std::max(rows, 1), textBytes);

    const std::span<const GridColumn> columns = cells::Objects;
    int written = 0;
    std::string scratch;
    for (const BpsRecord& record : data.BpsList) {
        if (!isObjectRow(record, poolType)) continue;
        const int row = writeRow(grid, written, columns, {.bps = &record}, decimalMark, scratch);
        ++written;
        // Pale green marks the objects that have partitions, the same condition
        // DrillDownPartitions reads back from column 6 before it fills anything.
        grid.setRowBackColour(row, record.Partitions > 0 ? PaleGreen : White);
        grid.currentRow = row;
    }
}

// Doesn't reset the grid: the caller must do so first, as DrillDownPartitions does. Otherwise the
// first match overwrites row 1 and the rest are appended after the old rows. The two names must
// not point into this grid's own texts, since they are compared while rows are being written.
void FillPartitionGrid(TextGrid& grid, const StatisticsDataSet& data, std::string_view ssName,
                       std::string_view objectName, PoolType pool, char decimalMark) {
    const std::string_view poolType = poolTypeCode(pool);
    const std::span<const GridColumn> columns = cells::Partitions;
    ssName = trimBlanks(ssName);
    objectName = trimBlanks(objectName);
    int written = 0;
    std::string scratch;
    for (const BpsRecord& record : data.BpsList) {
        // Names match without regard to letter case or outer blanks, on both sides.
        if (!equalsIgnoringCase(record.SSName.trimmed(), ssName)) continue;
        if (!equalsIgnoringCase(record.ObjectName.trimmed(), objectName)) continue;
        // Object-level records carry partition number 0 and are shown in the object grid instead.
        if (record.PartitionNo <= 0) continue;
        if (record.PoolType.view() != poolType || !isObjectRecordType(record)) continue;
        grid.currentRow = writeRow(grid, written, columns, {.bps = &record}, decimalMark, scratch);
        ++written;
    }
}

void FillChangedObjectsGrid(TextGrid& grid, const StatisticsDataSet& data) {
    grid.resetToOneEmptyRow();
    grid.reserveRows(1 + std::max(data.BpcCount(), 1));
    const auto columns = gridKind(GridId::CachedObjectsInfo).columns;
    int written = 0;
    std::string scratch;
    for (const BpcRecord& record : data.BpcList) {
        grid.currentRow = writeRow(grid, written, columns, {.bpc = &record}, '.', scratch);
        ++written;
    }
}

void FillListedObjectsGrid(TextGrid& grid, const StatisticsDataSet& data,
                           std::string_view listType) {
    grid.resetToOneEmptyRow();
    const std::span<const GridColumn> columns = cells::ListedObjects;
    int written = 0;
    std::string scratch;
    for (const BpoRecord& record : data.BpoList) {
        if (record.ListType.view() != listType) continue;
        // Keeps the first row current, whereas the object and changed-object fills end on their
        // last row.
        if (written == 0) grid.currentRow = 1;
        writeRow(grid, written, columns, {.bpo = &record}, '.', scratch);
        ++written;
    }
}

// This is noexcept, so each step runs inside SkipOnFailure, with headers and fill apart so that
// neither depends on the other's success.
void FillAllGrids(AnalysisGrids& grids, const StatisticsDataSet& data, int listedGridWidthTwips,
                  char decimalMark) noexcept {
    for (const GridId id : AllGrids) {
        TextGrid& grid = grids[id];
        // Needed for the object, partition, changed and listed grids, whose fills write no header
        // row themselves. It is also the only place the listed grids' width is passed on.
        SkipOnFailure([&] { WriteHeaderRow(grid, id, listedGridWidthTwips); });
        SkipOnFailure([&] {
            switch (id) {
                case GridId::BppInfo:
                    return FillReportInfoGrid(grid, data.bppInfo, decimalMark);
                case GridId::GroupPoolInfo:
                    return FillPoolSimGrid(grid, data, decimalMark);
                case GridId::DirSimsInfo:
                    return FillSimSizesGrid(grid, data.bppInfo);
                case GridId::GbpObject:
                case GridId::VpObject:
                    // The pool is dereferenced unchecked, so both object grids must have one in
                    // their gridKind entry.
                    return FillObjectGrid(grid, data, *gridKind(id).pool, decimalMark);
                case GridId::GbpObjectPartition:
                case GridId::VpObjectPartition:
                    return;  // filled by a drill-down only
                case GridId::CachedObjectsInfo:
                    return FillChangedObjectsGrid(grid, data);
                case GridId::IncludeObjectsInfo:
                    return FillListedObjectsGrid(grid, data, "I");
                case GridId::ExcludeObjectsInfo:
                    return FillListedObjectsGrid(grid, data, "E");
            }
        });
    }
}

}  // namespace virelda
