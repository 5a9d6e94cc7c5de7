/*
 * Stores a table of texts and back colours in flat row-major vectors, with the cell at row *
 * columns + column. The text and colour vectors grow, reset and get reordered together, so one
 * index serves both. Reads and writes of a single cell check the range first: a bad read yields an
 * empty result and a bad write does nothing.
 */
#include "analysis/text_grid.h"

#include <utility>

namespace virelda {

namespace {
// Packs a colour into one number, with 0 kept for "no colour". The 0x01 top byte tells black,
// 0x01000000, from none; backColour() drops it again when it narrows to bytes.
std::uint32_t pack(std::optional<Rgb> c) {
    if (!c) return 0;
    return 0x01000000u | (std::uint32_t{c->r} << 16) | (std::uint32_t{c->g} << 8) | c->b;
}
}  // namespace

TextGrid::TextGrid(int columns)
    : m_cols(columns),
      m_cells(static_cast<std::size_t>(2 * columns)),
      m_colours(static_cast<std::size_t>(2 * columns), 0),
      m_formats(static_cast<std::size_t>(columns)) {}

std::string_view TextGrid::text(int row, int col) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return {};
    return m_cells[static_cast<std::size_t>(row * m_cols + col)];
}

void TextGrid::setText(int row, int col, std::string_view text) {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return;
    m_cells[static_cast<std::size_t>(row * m_cols + col)].assign(text);
}

std::optional<Rgb> TextGrid::backColour(int row, int col) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return std::nullopt;
    const std::uint32_t v = m_colours[static_cast<std::size_t>(row * m_cols + col)];
    if (v == 0) return std::nullopt;
    return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
               static_cast<std::uint8_t>(v)};
}

void TextGrid::setBackColour(int row, int col, std::optional<Rgb> colour) {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return;
    m_colours[static_cast<std::size_t>(row * m_cols + col)] = pack(colour);
}

void TextGrid::setRowBackColour(int row, Rgb colour) {
    for (int c = 0; c < m_cols; ++c) setBackColour(row, c, colour);
}

void TextGrid::resetToOneEmptyRow() {
    m_rows = 2;
    m_cells.resize(static_cast<std::size_t>(2 * m_cols));
    m_colours.resize(static_cast<std::size_t>(2 * m_cols));
    for (int c = 0; c < m_cols; ++c) {
        // Offset m_cols + c is row 1, so the header row keeps its texts and colours.
        m_cells[static_cast<std::size_t>(m_cols + c)].clear();
        m_colours[static_cast<std::size_t>(m_cols + c)] = 0;
    }
    if (currentRow >= m_rows) currentRow = 1;
}

int TextGrid::appendRow(std::string_view firstCell) {
    m_cells.resize(m_cells.size() + static_cast<std::size_t>(m_cols));
    m_colours.resize(m_colours.size() + static_cast<std::size_t>(m_cols), 0);
    // The row must be counted before setText(), whose range check would otherwise ignore it. A
    // fresh grid has 2 rows, so the first call returns 2.
    const int row = m_rows++;
    setText(row, 0, firstCell);
    return row;
}

void TextGrid::reserveRows(int rows) {
    m_cells.reserve(static_cast<std::size_t>(rows * m_cols));
    m_colours.reserve(static_cast<std::size_t>(rows * m_cols));
}

void TextGrid::permuteDataRows(const std::vector<int>& order) {
    const std::size_t cols = static_cast<std::size_t>(m_cols);
    std::vector<std::string> cells(m_cells.size());
    std::vector<std::uint32_t> colours(m_colours.size());
    for (std::size_t c = 0; c < cols; ++c) {
        cells[c] = std::move(m_cells[c]);
        colours[c] = m_colours[c];
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The + 1 skips the header row. With 3 columns, order[0] = 4 moves cells 15 to 17 into 3
        // to 5.
        const std::size_t from = (static_cast<std::size_t>(order[i]) + 1) * cols;
        const std::size_t to = (i + 1) * cols;
        for (std::size_t c = 0; c < cols; ++c) {
            cells[to + c] = std::move(m_cells[from + c]);
            colours[to + c] = m_colours[from + c];
        }
    }
    m_cells = std::move(cells);
    m_colours = std::move(colours);
}

}  // namespace virelda
