// What the analysis window shows, built from the data set: the header-text
// lists, the panel values, every grid's fill, the drill-down, the column sort
// and the export text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/grid_export.h"
#include "analysis/text_grid.h"
#include "statfile/dataset.h"

namespace virelda {

using HeaderTexts = std::vector<std::string>;

struct HeaderLists {
    HeaderTexts ReportInfoHeaders;     // 7 slots
    HeaderTexts PoolSimHeaders;        // 10
    HeaderTexts SimSizeHeaders;        // 4
    HeaderTexts ObjectHeaders;         // 11
    HeaderTexts ChangedObjectHeaders;  // 5
    HeaderTexts ListedObjectHeaders;   // 3
};
HeaderLists makeHeaderLists();

struct AnalysisGrids {
    TextGrid grdBPPInfo{6};
    TextGrid grdGroupPoolInfo{9};
    TextGrid grdDirSimsInfo{3};
    TextGrid grdGBPObject{10};
    TextGrid grdGBPObjectPartition{10};
    TextGrid grdVPObject{10};
    TextGrid grdVPObjectPartition{10};
    TextGrid grdCachedObjectsInfo{4};
    TextGrid grdIncludeObjectsInfo{2};
    TextGrid grdExcludeObjectsInfo{2};
};

// The tabs of tbsStats, from 0.
enum StatsTab : int {
    TabReportInfo = 0,
    TabPoolSim,
    TabSimSizes,
    TabObjectAnalysis,
    TabChangedObjects,
    TabIncludedObjects,
    TabExcludedObjects,
    TabSimGraphs,
};

// The grid "&Create File" writes and the title its boxes name.
struct ExportTarget {
    TextGrid AnalysisGrids::*grid = nullptr;
    std::string_view title;
};
// From the selected tab of tbsStats, of tbsObject (0 "GBP Data", 1 "VP Data")
// and of that one's pool tab set (0 objects, 1 partitions). None on the
// graphs tab, where there is nothing to export.
std::optional<ExportTarget> ExportTargetFor(int statsTab, int objectTab, int poolTab);

// lblData(0..11) and the window caption.
struct PanelValues {
    std::array<std::string, 12> lblData;
    std::string caption;
};
PanelValues makePanelValues(const BppInfo& info, char decimalMark);

// listedGridWidthTwips: the included/excluded grids' own width, which both of
// their columns take.
void SetObjectGridHeaders(AnalysisGrids& grids, const HeaderLists& headers,
                          int listedGridWidthTwips);
void FillReportInfoGrid(TextGrid& grid, const BppInfo& info, const HeaderLists& headers,
                        char decimalMark);
// Holds at most `rowLimit` data rows (clamped to 1..MaxGridRows) and counts
// the rest in grid.rowsNotShown.
void FillPoolSimGrid(TextGrid& grid, const StatisticsDataSet& data, const HeaderLists& headers,
                     char decimalMark, int rowLimit = MaxGridRows);
// The warning after a fill of the pool simulation grid that left rows out
// (its rowsNotShown): "N rows are not shown: a grid shows at most M rows."
inline constexpr std::string_view RowsNotShownTitle = "Pool Sim";
std::string RowsNotShownText(std::int64_t rowsNotShown);
void FillSimSizesGrid(TextGrid& grid, const BppInfo& info, const HeaderLists& headers);
void FillObjectGrid(TextGrid& grid, const StatisticsDataSet& data, std::string_view poolType,
                    char decimalMark);
void FillPartitionGrid(TextGrid& grid, const StatisticsDataSet& data, std::string_view ssName,
                       std::string_view objectName, std::string_view poolType, char decimalMark);
void FillChangedObjectsGrid(TextGrid& grid, const StatisticsDataSet& data);
void FillListedObjectsGrid(TextGrid& grid, const StatisticsDataSet& data,
                           std::string_view listType);

// Step 6 of the activation, graphs excepted: headers and every grid fill in order.
void FillAllGrids(AnalysisGrids& grids, const StatisticsDataSet& data, const HeaderLists& headers,
                  int listedGridWidthTwips, char decimalMark);

// The drill-down after a release on an object grid, for its current row.
// Returns whether the partitions tab is to be enabled (else disabled).
bool DrillDownPartitions(const TextGrid& objectGrid, TextGrid& partitionGrid,
                         const StatisticsDataSet& data, std::string_view poolType,
                         char decimalMark);

// The one direction record shared by every grid.
struct GridSortOrder {
    std::int16_t Order = 0;  // 0 none yet, 1 ascending, 2 descending
    std::string OrderLetter;
};

// A release on `grid`. When `headerRelease`, sorts by grid.currentCol, flips
// the shared order, marks the header and makes row 1 current. Either way the
// current row is then the one to highlight. A key column outside the grid or
// the header list flips the order and restores the headers, and sorts nothing.
void SortGridColumn(TextGrid& grid, std::int16_t lastColumn, const HeaderTexts& headerTexts,
                    bool headerRelease, GridSortOrder& sortOrder, char decimalMark);

// The generic order on the data rows by one column, stable (rows with equal
// keys keep their order in both directions):
// - a cell whose text reads as a number (blanks around it ignored, the
//   decimal mark given) compares by value; numbers come before texts when
//   ascending, after them when descending;
// - other texts compare byte by byte with blanks around them ignored and
//   without regard to letter case (ASCII and Latin-1 letters), so "abc" and
//   "ABC " are equal keys; "1,000" or "5%" are texts;
// - empty or all-blank cells come last in either direction.
void SortDataRows(TextGrid& grid, int keyColumn, bool ascending, char decimalMark);

}  // namespace virelda
