#include "statfile/dataset.h"

#include <cmath>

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
double leadingNumber(std::string_view piece, char decimalMark) {
    std::string compact;
    for (char c : piece) {
        if (c != ' ') compact += c;
    }
    std::size_t end = 0;
    if (end < compact.size() && (compact[end] == '+' || compact[end] == '-')) ++end;
    bool digits = false;
    while (end < compact.size() && compact[end] >= '0' && compact[end] <= '9') {
        ++end;
        digits = true;
    }
    if (end < compact.size() && compact[end] == decimalMark) {
        ++end;
        while (end < compact.size() && compact[end] >= '0' && compact[end] <= '9') {
            ++end;
            digits = true;
        }
    }
    if (!digits) return 0;
    return readReal(std::string_view(compact).substr(0, end), decimalMark).value;
}

std::string_view piece(std::string_view text, std::size_t from, std::size_t count) {
    if (from >= text.size()) return {};
    return text.substr(from, count);
}

}  // namespace

ElapsedResult ElapsedSeconds(std::string_view elapsedTime, char decimalMark) {
    const double hours = leadingNumber(piece(elapsedTime, 0, 2), decimalMark) * 3600;
    const double minutes = leadingNumber(piece(elapsedTime, 3, 2), decimalMark) * 60;
    const double seconds = leadingNumber(piece(elapsedTime, 6, 2), decimalMark);
    const auto h = realToInt32(hours);
    const double m = std::nearbyint(minutes);
    const double s = std::nearbyint(seconds);
    if (!h.ok() || m < -32768 || m > 32767 || s < -32768 || s > 32767) return {0, true};
    return {h.value + static_cast<std::int32_t>(m) + static_cast<std::int32_t>(s), false};
}

}  // namespace virelda
