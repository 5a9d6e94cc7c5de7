// The grid fills of the activation and of the partition drill-down. Each
// starts its grid afresh (the partition fill excepted) and takes its columns
// from the grid's column table.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>

#include "analysis/analysis.h"
#include "analysis/grid_columns.h"
#include "analysis/text_fold.h"

namespace virelda {

namespace {

bool isObjectRecordType(const BpsRecord& r) {
    const std::string_view type = r.RecordType.view();
    return type == "T" || type == "*" || type == "I";
}

bool isObjectRow(const BpsRecord& r, std::string_view poolType) {
    return r.PoolType.view() == poolType && isObjectRecordType(r) && r.PartitionNo == 0;
}

// A guess at the text an object row takes, for reserving the arena once.
constexpr std::size_t kObjectRowTextBytes = 6 + 10 + 4 + 5 * 6 + 8;

}  // namespace

void FillReportInfoGrid(TextGrid& grid, const BppInfo& info, const HeaderLists& headers,
                        char decimalMark) {
    grid.resetToOneEmptyRow();
    columns::writeHeaderRow(grid, columns::ReportInfoColumns, headers.ReportInfoHeaders);
    const int members = std::min<int>(info.NoOfMembers, MaxMembers);
    std::string scratch;
    for (int i = 1; i <= members; ++i) {
        const columns::MemberRow member{info, i};
        const int row = columns::startRow(grid, i - 1, columns::ReportInfoColumns, member,
                                          decimalMark, scratch);
        columns::writeCells(grid, row, columns::ReportInfoColumns, member, decimalMark, scratch, 1);
    }
}

void FillPoolSimGrid(TextGrid& grid, const StatisticsDataSet& data, const HeaderLists& headers,
                     char decimalMark, int rowLimit) {
    rowLimit = std::clamp(rowLimit, 1, MaxGridRows);
    grid.resetToOneEmptyRow();
    columns::writeHeaderRow(grid, columns::PoolSimColumns, headers.PoolSimHeaders);
    const int simulations = std::max<int>(data.bppInfo.NoOfSimulations, 0);
    const int withValues = std::min(simulations, MaxSimulations);
    const int labelOnly = simulations - withValues;
    const auto poolRecords = std::count_if(data.BpsList.begin(), data.BpsList.end(),
                                           [](const BpsRecord& r) { return r.RecordType == "B"; });
    const auto rows = static_cast<std::int64_t>(poolRecords) * (1 + simulations);
    if (rows > rowLimit) grid.rowsNotShown = rows - rowLimit;
    // Stored rows: every record's member and value rows, one set of label rows.
    grid.reserveRows(static_cast<int>(std::min<std::int64_t>(
        1 + poolRecords * (1 + withValues) + labelOnly, rowLimit + std::int64_t{1})));

    int written = 0;
    int labelsFrom = 0;  // the first record's label-only rows, which the others repeat
    int labels = 0;
    std::string scratch;
    const auto simulationRow = [&](const BpsRecord& record, int v) {
        const columns::SimulationRow simulation{record, v};
        const int row = columns::startRow(grid, written, columns::PoolSimColumns, simulation,
                                          decimalMark, scratch);
        ++written;
        columns::writeCells(grid, row, columns::PoolSimColumns, simulation, decimalMark, scratch,
                            1);
        grid.currentRow = row;
    };
    for (const BpsRecord& record : data.BpsList) {
        if (record.RecordType.view() != "B") continue;
        if (written >= rowLimit) break;
        // Only the very first member row shows its name trimmed.
        const int memberRow = written == 0 ? (grid.setText(1, 0, record.SSName.trimmed()), 1)
                                           : grid.appendRow(record.SSName.view());
        ++written;
        grid.setRowBackColour(memberRow, record.PoolType.view() == "G" ? Blue : Cyan);
        grid.currentRow = memberRow;
        for (int v = 1; v <= withValues && written < rowLimit; ++v) simulationRow(record, v);

        // Simulations past the eighth have their label only, the same under
        // every record: they are written once and repeated after that.
        const int room = std::min(labelOnly, rowLimit - written);
        if (room <= 0) continue;
        if (labels == 0) {
            labelsFrom = written + 1;
            for (int v = withValues + 1; v <= withValues + room; ++v) simulationRow(record, v);
            labels = room;
        } else {
            const int count = std::min(room, labels);
            if (!grid.appendCopiesOf(labelsFrom, count)) break;
            written += count;
            grid.currentRow = written;
        }
    }
}

std::string RowsNotShownText(std::int64_t rowsNotShown) {
    std::string text;
    columns::appendInt(text, rowsNotShown);
    text.append(" rows are not shown: a grid shows at most ");
    columns::appendInt(text, MaxGridRows);
    text.append(" rows.");
    return text;
}

void FillSimSizesGrid(TextGrid& grid, const BppInfo& info, const HeaderLists& headers) {
    grid.resetToOneEmptyRow();
    columns::writeHeaderRow(grid, columns::SimSizeColumns, headers.SimSizeHeaders);
    std::string scratch;
    for (int n = 1; n <= info.NoOfSimulations; ++n) {
        const columns::SimSizeRow size{info, n};
        const int row = columns::startRow(grid, n - 1, columns::SimSizeColumns, size, '.', scratch);
        columns::writeCells(grid, row, columns::SimSizeColumns, size, '.', scratch, 1);
    }
}

void FillObjectGrid(TextGrid& grid, const StatisticsDataSet& data, std::string_view poolType,
                    char decimalMark) {
    grid.resetToOneEmptyRow();
    int rows = 0;
    std::size_t textBytes = 0;
    for (const BpsRecord& record : data.BpsList) {
        if (!isObjectRow(record, poolType)) continue;
        ++rows;
        textBytes += kObjectRowTextBytes + record.ObjectName.trimmed().size();
    }
    grid.reserveRows(1 + std::max(rows, 1), textBytes);

    int written = 0;
    std::string scratch;
    for (const BpsRecord& record : data.BpsList) {
        if (!isObjectRow(record, poolType)) continue;
        const int row =
            columns::startRow(grid, written, columns::ObjectColumns, record, decimalMark, scratch);
        ++written;
        columns::writeCells(grid, row, columns::ObjectColumns, record, decimalMark, scratch, 1);
        grid.setRowBackColour(row, record.Partitions > 0 ? PaleGreen : White);
        grid.currentRow = row;
    }
}

void FillPartitionGrid(TextGrid& grid, const StatisticsDataSet& data, std::string_view ssName,
                       std::string_view objectName, std::string_view poolType, char decimalMark) {
    ssName = trimBlanks(ssName);
    objectName = trimBlanks(objectName);
    int written = 0;
    std::string scratch;
    for (const BpsRecord& record : data.BpsList) {
        if (!equalsIgnoringCase(record.SSName.trimmed(), ssName)) continue;
        if (!equalsIgnoringCase(record.ObjectName.trimmed(), objectName)) continue;
        if (record.PartitionNo <= 0) continue;
        if (record.PoolType.view() != poolType || !isObjectRecordType(record)) continue;
        const int row = columns::startRow(grid, written, columns::PartitionColumns, record,
                                          decimalMark, scratch);
        ++written;
        columns::writeCells(grid, row, columns::PartitionColumns, record, decimalMark, scratch, 1);
        grid.currentRow = row;
    }
}

void FillChangedObjectsGrid(TextGrid& grid, const StatisticsDataSet& data) {
    grid.resetToOneEmptyRow();
    grid.reserveRows(1 + std::max(data.BpcCount(), 1));
    int written = 0;
    std::string scratch;
    for (const BpcRecord& record : data.BpcList) {
        const int row =
            columns::startRow(grid, written, columns::ChangedObjectColumns, record, '.', scratch);
        ++written;
        columns::writeCells(grid, row, columns::ChangedObjectColumns, record, '.', scratch, 1);
        grid.currentRow = row;
    }
}

void FillListedObjectsGrid(TextGrid& grid, const StatisticsDataSet& data,
                           std::string_view listType) {
    grid.resetToOneEmptyRow();
    int written = 0;
    std::string scratch;
    for (const BpoRecord& record : data.BpoList) {
        if (record.ListType.view() != listType) continue;
        if (written == 0) grid.currentRow = 1;
        columns::startRow(grid, written, columns::ListedObjectColumns, record, '.', scratch);
        ++written;
    }
}

void FillAllGrids(AnalysisGrids& grids, const StatisticsDataSet& data, const HeaderLists& headers,
                  int listedGridWidthTwips, char decimalMark) {
    // Each fill is a step of its own: one that fails (out of memory on a
    // huge grid) keeps the rows it wrote, and the next one still runs.
    const auto step = [](const std::function<void()>& fill) {
        try {
            fill();
        } catch (const std::exception&) {
        }
    };
    const StatisticsDataSet& d = data;
    const char mark = decimalMark;
    AnalysisGrids& g = grids;  // short names keep each step on one line
    step([&] { SetObjectGridHeaders(g, headers, listedGridWidthTwips); });
    step([&] { FillReportInfoGrid(g.grdBPPInfo, d.bppInfo, headers, mark); });
    step([&] { FillPoolSimGrid(g.grdGroupPoolInfo, d, headers, mark); });
    step([&] { FillSimSizesGrid(g.grdDirSimsInfo, d.bppInfo, headers); });
    step([&] { FillObjectGrid(g.grdGBPObject, d, "G", mark); });
    step([&] { FillObjectGrid(g.grdVPObject, d, "L", mark); });
    step([&] { FillChangedObjectsGrid(g.grdCachedObjectsInfo, d); });
    step([&] { FillListedObjectsGrid(g.grdIncludeObjectsInfo, d, "I"); });
    step([&] { FillListedObjectsGrid(g.grdExcludeObjectsInfo, d, "E"); });
}

}  // namespace virelda
