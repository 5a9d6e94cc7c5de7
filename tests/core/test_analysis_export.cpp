#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis.h"
#include "test_analysis_fixtures.h"

namespace virelda {
namespace {

using testing::exportText;
using testing::gridOf;

TEST(AppendGridExport, HeaderAndRowsInGridOrderExactlyAsShown) {
    TextGrid grid = gridOf(3, {{"DB2 ", "1, 2", ""}, {"DB1 ", "", "x"}});
    grid.setText(0, 0, "Member Name");
    grid.setText(0, 1, "# Of Buffers");
    grid.setText(0, 2, "Seq Threshold");
    GridSortOrder order;
    grid.currentCol = 0;
    SortGridColumn(grid, 2, makeHeaderLists().ReportInfoHeaders, true, order, '.');

    EXPECT_EQ(exportText(grid),
              "Member Name (A), # Of Buffers, Seq Threshold\r\n"
              "DB1 , , x\r\n"
              "DB2 , 1, 2, \r\n");

    std::string out = "kept";
    AppendGridExport(grid, out);
    EXPECT_EQ(out.substr(0, 19), "keptMember Name (A)") << "appends";
}

TEST(AppendGridExport, OneColumnAndEmptyHeaderCells) {
    AnalysisGrids grids;
    SetObjectGridHeaders(grids, makeHeaderLists(), 1000);
    EXPECT_EQ(exportText(grids.grdIncludeObjectsInfo), "Object Name, \r\n, \r\n");
    EXPECT_EQ(exportText(grids.grdCachedObjectsInfo),
              "Cache, Partition No, Object Name, \r\n, , , \r\n");
    EXPECT_EQ(exportText(TextGrid(1)), "\r\n\r\n");
}

TEST(WriteGridExport, SameBytesInPiecesAndStopsWhenAWriteFails) {
    testing::Rows rows;
    for (int i = 0; i < 300; ++i) rows.push_back({std::to_string(i), std::string(i % 17, 'x')});
    const TextGrid grid = gridOf(2, rows);
    const std::string whole = exportText(grid);
    EXPECT_EQ(GridExportSize(grid), whole.size());

    for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{1} << 20}) {
        std::string pieces;
        int calls = 0;
        EXPECT_TRUE(WriteGridExport(
            grid,
            [&](std::string_view piece) {
                ++calls;
                pieces.append(piece);
                return true;
            },
            chunk));
        EXPECT_EQ(pieces, whole) << "chunk " << chunk;
        if (chunk == 1) {
            EXPECT_EQ(calls, grid.rowCount());
        }
    }

    int calls = 0;
    EXPECT_FALSE(WriteGridExport(
        grid,
        [&](std::string_view) {
            ++calls;
            return false;
        },
        100));
    EXPECT_EQ(calls, 1);
}

TEST(ExportTexts, SavedFailureAndOverwriteTexts) {
    EXPECT_EQ(ExportSavedText("Simulation Size Info", "C:\\out.txt"),
              "Simulation Size Info data saved to file :C:\\out.txt");
    EXPECT_EQ(ExportFailureTitle("BPP Info", "/tmp/x/a.txt"),
              "Writing BPP Info Data to file :/tmp/x/a.txt");
    EXPECT_EQ(OverwriteQuestionText("/tmp/a.txt"),
              "/tmp/a.txt exists. Do you want to overwrite it?");
    EXPECT_EQ(ExportSavedTitle, "TERNAX");
    EXPECT_EQ(OverwriteQuestionTitle, "TERNAX copy data");
}

TEST(ExportTargetFor, GridAndTitleOfEveryVisibleTab) {
    struct Case {
        int tab, objectTab, poolTab;
        TextGrid AnalysisGrids::*grid;
        const char* title;
    };
    const Case cases[] = {
        {TabReportInfo, 0, 0, &AnalysisGrids::grdBPPInfo, "BPP Info"},
        {TabPoolSim, 1, 1, &AnalysisGrids::grdGroupPoolInfo, "Group Pool Info"},
        {TabSimSizes, 0, 0, &AnalysisGrids::grdDirSimsInfo, "Simulation Size Info"},
        {TabObjectAnalysis, 0, 0, &AnalysisGrids::grdGBPObject, "GBP Objects Info"},
        {TabObjectAnalysis, 0, 1, &AnalysisGrids::grdGBPObjectPartition,
         "GBP Object Partition Info"},
        {TabObjectAnalysis, 1, 0, &AnalysisGrids::grdVPObject, "VP Objects Info"},
        {TabObjectAnalysis, 1, 1, &AnalysisGrids::grdVPObjectPartition, "VP Object Partition Info"},
        {TabChangedObjects, 0, 0, &AnalysisGrids::grdCachedObjectsInfo, "Cached Objects Info"},
        {TabIncludedObjects, 0, 0, &AnalysisGrids::grdIncludeObjectsInfo, "Included Objects Info"},
        {TabExcludedObjects, 0, 0, &AnalysisGrids::grdExcludeObjectsInfo, "Excluded Info"},
    };
    for (const Case& c : cases) {
        const auto target = ExportTargetFor(c.tab, c.objectTab, c.poolTab);
        ASSERT_TRUE(target) << c.title;
        EXPECT_EQ(target->grid, c.grid) << c.title;
        EXPECT_EQ(target->title, c.title);
    }
    EXPECT_FALSE(ExportTargetFor(TabSimGraphs, 0, 0));
    EXPECT_FALSE(ExportTargetFor(-1, 0, 0));
    EXPECT_FALSE(ExportTargetFor(8, 0, 0));
}

}  // namespace
}  // namespace virelda
