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

// Cell texts live in one byte arena per grid, so a grid of a million cells
// costs a few allocations rather than one per cell, and reordering rows moves
// small references instead of strings.
class TextGrid {
  public:
    explicit TextGrid(int columns = 1);

    // Rows including the header row 0; a fresh grid has 2 (header + one empty row).
    int rowCount() const { return m_rows; }
    int colCount() const { return m_cols; }

    // Valid until the next change of this grid. Out of range: empty.
    std::string_view text(int row, int col) const;
    // Out of range: ignored.
    void setText(int row, int col, std::string_view text);
    std::optional<Rgb> backColour(int row, int col) const;
    void setBackColour(int row, int col, std::optional<Rgb> colour);
    void setRowBackColour(int row, Rgb colour);

    // Cut to the header row and one empty data row (texts and colours cleared).
    void resetToOneEmptyRow();
    // Appends a data row whose first cell holds `firstCell`; returns its index.
    int appendRow(std::string_view firstCell = {});
    // Room for `rows` rows in all and `textBytes` bytes of cell text.
    void reserveRows(int rows, std::size_t textBytes = 0);

    ColumnFormat& column(int col) { return m_formats[static_cast<std::size_t>(col)]; }
    const ColumnFormat& column(int col) const { return m_formats[static_cast<std::size_t>(col)]; }

    // Moves data rows so that data row i takes the old data row order[i]
    // (0-based data-row indices; the header row stays). `order` must name
    // every data row once; anything else leaves the grid as it is.
    void permuteDataRows(const std::vector<int>& order);

    // Bytes of text in the arena, live or not (for the benchmarks).
    std::size_t arenaBytes() const { return m_arena.size(); }

    int currentRow = 1;
    int currentCol = 0;

  private:
    struct Cell {
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t colour = 0;  // 0: none; else 0x01RRGGBB
    };

    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_cols) +
               static_cast<std::size_t>(col);
    }
    bool inRange(int row, int col) const {
        return row >= 0 && row < m_rows && col >= 0 && col < m_cols;
    }
    void compact();

    int m_rows = 2;
    int m_cols = 1;
    std::vector<Cell> m_cells;  // row-major, header row first
    std::string m_arena;
    std::size_t m_garbage = 0;  // arena bytes no cell refers to any more
    std::vector<ColumnFormat> m_formats;
};

}  // namespace virelda
