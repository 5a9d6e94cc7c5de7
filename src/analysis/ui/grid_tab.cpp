#include "analysis/ui/grid_tab.h"

#include <QVBoxLayout>

#include "analysis/ui/grid_view.h"

GridTab::GridTab(const QString& gridName, TextGridModel* model, QWidget* parent)
    : QWidget(parent), m_grid(new GridView(gridName, model, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_grid);
}
