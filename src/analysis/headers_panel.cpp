// The header-text lists, the collection and system panel, and the header rows
// of the object, changed and listed grids.
#include <initializer_list>

#include "analysis/analysis.h"
#include "analysis/grid_columns.h"
#include "statfile/numbers.h"

namespace virelda {

namespace {

// Slots beyond the given texts stay empty strings. The texts are stored without a bounds check, so
// there must never be more of them than slots.
HeaderTexts headerList(std::size_t slots, std::initializer_list<std::string_view> texts) {
    HeaderTexts list(slots);
    std::size_t i = 0;
    for (std::string_view text : texts) list[i++] = std::string(text);
    return list;
}

}  // namespace

// Slot c is the header of grid column c, so the order of the texts must follow the column tables.
// Each list has more slots than texts, and the spare ones at the end stay empty.
HeaderLists makeHeaderLists() {
    HeaderLists lists;
    lists.ReportInfoHeaders = headerList(7, {"Member Name", "# Of Buffers", "Seq Threshold",
                                             "Page Steal", "# Of GetPages", "# Of Lost Recs"});
    lists.PoolSimHeaders = headerList(10, {"Member Name", "CF Hits", "# Hits", "Inv DE", "Inv Upd",
                                           "IO Avoid", "RdPgRate", "Rd IO Rate", "Sys Hit %"});
    lists.SimSizeHeaders =
        headerList(4, {"Simulation Number", "No Of Dir Entries", "No Of Data Entries"});
    lists.ObjectHeaders =
        headerList(11, {"Cache", "Share", "SS Name", "Get Pages", "GP Used", "Repl %", "Partitions",
                        "#R-Access", "#W-Access", "Object Name"});
    // Slot 3 stays empty, so the grid's fourth column, which has no cell maker, gets a blank
    // header.
    lists.ChangedObjectHeaders = headerList(5, {"Cache", "Partition No", "Object Name"});
    lists.ListedObjectHeaders = headerList(3, {"Object Name"});
    return lists;
}

PanelValues makePanelValues(const BppInfo& info, char decimalMark) {
    PanelValues panel;
    auto& v = panel.lblData;
    v[0] = std::string(info.CollectionDate.view());
    v[1] = std::string(info.CollectionTime.view());
    // The elapsed time is kept as text in the record. It is parsed with the given decimal mark and
    // shown as whole seconds.
    v[2] = integerText(ElapsedSeconds(info.ElapsedTime.view(), decimalMark).seconds);
    v[3] = integerText(info.NoOfMembers);
    v[4] = integerText(info.RecordsLost);
    v[5] = std::string(info.SystemName.view());
    v[6] = std::string(info.Db2Version.view());
    v[7] = std::string(info.DsGroup.view());
    v[8] = std::string(info.BufferPool.view());
    v[9] = std::string(info.BpCache.view());
    // Labels 10 and 11 repeat the member count and the lost records, so they must be set after
    // labels 3 and 4.
    v[10] = v[3];
    v[11] = v[4];
    constexpr std::string_view prefix = " Group Buffer Pool Simulation for Pool: ";
    const std::string_view pool = info.BufferPool.view();
    panel.caption.reserve(prefix.size() + pool.size());
    panel.caption.append(prefix).append(pool);
    return panel;
}

void SetObjectGridHeaders(AnalysisGrids& grids, const HeaderLists& headers,
                          int listedGridWidthTwips) {
    const auto objectHeaders = [&](TextGrid& grid) {
        columns::writeHeaderRow(grid, columns::ObjectColumns, headers.ObjectHeaders);
    };
    // Both object and partition grids share one header list. The list's "Partitions" is written to
    // column 6 first and then replaced by "Partition No"; in the other order the replacement would
    // be lost.
    const auto partitionHeaders = [&](TextGrid& grid) {
        columns::writeHeaderRow(grid, columns::PartitionColumns, headers.ObjectHeaders);
        grid.setText(0, columns::PartitionColumn, columns::PartitionNoHeader);
    };
    objectHeaders(grids.grdGBPObject);
    partitionHeaders(grids.grdGBPObjectPartition);
    objectHeaders(grids.grdVPObject);
    partitionHeaders(grids.grdVPObjectPartition);
    columns::writeHeaderRow(grids.grdCachedObjectsInfo, columns::ChangedObjectColumns,
                            headers.ChangedObjectHeaders);
    // The listed columns have width 0 in their table, which makes writeHeaderRow use the width
    // given here. Both columns take it in full: at 6000 twips each is 6000 wide, so the second
    // lies beyond the grid's own width.
    for (TextGrid* grid : {&grids.grdIncludeObjectsInfo, &grids.grdExcludeObjectsInfo}) {
        columns::writeHeaderRow(*grid, columns::ListedObjectColumns, headers.ListedObjectHeaders,
                                listedGridWidthTwips);
    }
}

}  // namespace virelda
