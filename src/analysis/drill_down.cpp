// From an object row to its partitions.
#include "analysis/analysis.h"
#include "analysis/text_fold.h"
#include "statfile/numbers.h"

namespace virelda {

namespace {
constexpr int kPartitionsColumn = 6;
constexpr int kSSNameColumn = 2;
constexpr int kObjectNameColumn = 9;
}  // namespace

bool DrillDownPartitions(const TextGrid& objectGrid, TextGrid& partitionGrid,
                         const StatisticsDataSet& data, std::string_view poolType,
                         char decimalMark) {
    const int row = objectGrid.currentRow;
    const NumResult<double> partitions =
        readReal(objectGrid.text(row, kPartitionsColumn), decimalMark);
    if (!partitions.ok() || !(partitions.value > 0)) return false;
    // Copies: writing the partition grid must not move the texts it matches.
    const std::string ssName(trimBlanks(objectGrid.text(row, kSSNameColumn)));
    const std::string objectName(trimBlanks(objectGrid.text(row, kObjectNameColumn)));
    partitionGrid.resetToOneEmptyRow();
    FillPartitionGrid(partitionGrid, data, ssName, objectName, poolType, decimalMark);
    return true;
}

}  // namespace virelda
