// A QTableView over a TextGridModel with the analysis window's release
// rules: a release on a header section sorts by it (shared direction) where
// the grid kind sorts, every handled release highlights the current row across
// all columns, and an object grid asks for its partitions.
#pragma once

#include <QHeaderView>
#include <QTableView>

#include "analysis/grid_kinds.h"

class TextGridModel;

// The horizontal header: reports a release on a section with any button,
// but not the end of a column resize.
class GridHeader final : public QHeaderView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridHeader)

  public:
    explicit GridHeader(QWidget* parent = nullptr);

  signals:
    void sectionReleased(int logicalIndex);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool onHandle(int x) const;
    bool m_pressOnHandle = false;
    int m_pressLength = 0;
};

// The view of one grid of the window, named and handled as its grid kind
// says. It owns its model.
class GridView final : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridView)

  public:
    explicit GridView(TextGridModel* model, QWidget* parent = nullptr);

    TextGridModel* gridModel() const { return m_model; }

  signals:
    // The drill-down on an object grid from grid row `row` (1: the first data
    // row): after every handled release, as the row then current, and on
    // Enter or Return on the current row.
    void partitionsRequested(virelda::GridId kind, int row);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void handleRelease(bool onHeader, int section);
    // The current cell's grid row, or the grid's own current row (where its
    // fill or sort left it) while the view has no current cell.
    int currentGridRow() const;
    void highlightRow(int gridRow);
    void applyColumnWidths();
    void applyRowHeight();

    TextGridModel* m_model;
    const virelda::GridKind& m_kind;
    const bool m_fillWidth;
};
