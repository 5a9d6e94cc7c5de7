#include "statfile/dataset.h"

#include <cmath>
#include <string>

#include "statfile/numbers.h"

namespace virelda {

void ResetDataSet(StatisticsDataSet& data) {
    // Swapping with empty vectors gives the memory back, not only the count.
    std::vector<BpsRecord>().swap(data.BpsList);
    std::vector<BpoRecord>().swap(data.BpoList);
    std::vector<BpcRecord>().swap(data.BpcList);
    data.bppInfo = BppInfo{};
}

namespace {

// The number at the start of `piece`, blanks skipped, 0 when there is none.
double leadingNumber(std::string_view piece, DecimalMarks marks) {
    std::string compact;
    for (char c : piece) {
        if (c != ' ') compact += c;
    }
    detail::DecimalScan scan;
    detail::scanDecimal(compact.data(), compact.data() + compact.size(), marks, scan);
    if (scan.digits() == 0) return 0;
    return detail::realOf(scan).value;
}

std::string_view piece(std::string_view text, std::size_t from, std::size_t count) {
    if (from >= text.size()) return {};
    return text.substr(from, count);
}

}  // namespace

ElapsedResult ElapsedSeconds(std::string_view elapsedTime, char decimalMark) {
    // The text comes from the statistics file: its numbers are the file's.
    const DecimalMarks marks = DecimalMarks::ofFile(decimalMark);
    const double hours = leadingNumber(piece(elapsedTime, 0, 2), marks) * 3600;
    const double minutes = leadingNumber(piece(elapsedTime, 3, 2), marks) * 60;
    const double seconds = leadingNumber(piece(elapsedTime, 6, 2), marks);
    const auto whole = [](double value) {
        return static_cast<std::int32_t>(std::nearbyint(value));
    };
    return {whole(hours) + whole(minutes) + whole(seconds)};
}

}  // namespace virelda
