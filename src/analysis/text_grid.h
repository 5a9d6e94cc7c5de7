// A grid of texts as the analysis window shows it: a header row (row 0), data
// rows from 1, per-cell back colours and a current cell. The window shows it,
// the sort reorders it and the export writes it, so the three always agree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelda {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb Blue{0, 0, 255};
constexpr Rgb Cyan{0, 255, 255};
constexpr Rgb PaleGreen{207, 243, 218};
constexpr Rgb White{255, 255, 255};

enum class CellAlign : std::uint8_t { Centre, Left };

struct ColumnFormat {
    int widthTwips = 900;
    CellAlign align = CellAlign::Centre;
};

class TextGrid {
  public:
    explicit TextGrid(int columns = 1);

    // Rows including the header row 0; a fresh grid has 2 (header + one empty row).
    int rowCount() const { return m_rows; }
    int colCount() const { return m_cols; }

    std::string_view text(int row, int col) const;
    void setText(int row, int col, std::string_view text);
    std::optional<Rgb> backColour(int row, int col) const;
    void setBackColour(int row, int col, std::optional<Rgb> colour);
    void setRowBackColour(int row, Rgb colour);

    // Cut to the header row and one empty data row (texts and colours cleared).
    void resetToOneEmptyRow();
    // Appends a data row whose first cell holds `firstCell`; returns its index.
    int appendRow(std::string_view firstCell = {});
    void reserveRows(int rows);

    ColumnFormat& column(int col) { return m_formats[col]; }
    const ColumnFormat& column(int col) const { return m_formats[col]; }

    // Moves data rows so that data row i takes the old data row order[i]
    // (0-based data-row indices; the header row stays).
    void permuteDataRows(const std::vector<int>& order);

    int currentRow = 1;
    int currentCol = 0;

  private:
    int m_rows = 2;
    int m_cols = 1;
    std::vector<std::string> m_cells;      // row-major, header row first
    std::vector<std::uint32_t> m_colours;  // 0: none; else 0x01RRGGBB
    std::vector<ColumnFormat> m_formats;
};

}  // namespace virelda
