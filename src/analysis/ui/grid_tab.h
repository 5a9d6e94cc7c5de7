// A tab whose whole content is one grid.
#pragma once

#include <QWidget>

class GridView;

class GridTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridTab)

  public:
    explicit GridTab(GridView* grid, QWidget* parent = nullptr);
    GridView* grid() const { return m_grid; }

  private:
    GridView* m_grid;
};
