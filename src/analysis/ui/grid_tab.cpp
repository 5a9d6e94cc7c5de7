#include "analysis/ui/grid_tab.h"

#include <QVBoxLayout>

#include "analysis/ui/grid_view.h"

GridTab::GridTab(GridView* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_grid);
}
