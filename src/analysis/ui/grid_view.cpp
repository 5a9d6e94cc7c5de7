#include "analysis/ui/grid_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include "analysis/analysis.h"
#include "analysis/ui/text_grid_model.h"
#include "widgets/byte_text.h"
#include "widgets/design_layout.h"

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // Not clickable: a press would select the column, the release does the work.
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setStretchLastSection(false);
}

bool GridHeader::onHandle(int x) const {
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    return logicalIndexAt(x - grip) != logicalIndexAt(x + grip);
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    m_pressOnHandle = onHandle(x);
    m_pressLength = length();
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    QHeaderView::mouseReleaseEvent(event);
    const bool resized = m_pressOnHandle || length() != m_pressLength;
    m_pressOnHandle = false;
    m_pressLength = length();
    if (resized) return;
    const int section = logicalIndexAt(event->position().toPoint());
    if (section >= 0) emit sectionReleased(section);
}

GridView::GridView(TextGridModel* model, QWidget* parent)
    : QTableView(parent),
      m_model(model),
      m_kind(virelda::gridKind(model->kind())),
      // Columns without a width of their own (the object name lists) are as
      // wide as the view itself.
      m_fillWidth(m_kind.columns.front().widthTwips == 0) {
    m_model->setParent(this);
    setObjectName(Latin1Text(m_kind.objectName));
    auto* header = new GridHeader(this);
    setHorizontalHeader(header);
    setModel(model);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (m_kind.release == virelda::HeaderRelease::None) {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

    // Fixed row heights: a view over 100,000 rows must never measure them.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    applyRowHeight();

    connect(header, &GridHeader::sectionReleased, this,
            [this](int section) { handleRelease(true, section); });
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::applyColumnWidths);
    applyColumnWidths();
}

void GridView::applyColumnWidths() {
    const auto& grid = m_model->grid();
    for (int c = 0; c < grid.colCount(); ++c) {
        const int width = m_fillWidth ? viewport()->width()
                                      : grid.column(c).widthTwips / DesignLayout::TwipsPerPixel;
        setColumnWidth(c, std::max(width, 1));
    }
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (m_fillWidth) applyColumnWidths();
}

void GridView::applyRowHeight() {
    const int height = fontMetrics().height() + 4;
    QHeaderView* rows = verticalHeader();
    if (rows->defaultSectionSize() == height) return;
    {
        // The header would report every row as resized, and the view queue
        // each one: millions of entries for a pool simulation grid. One
        // relayout does the same.
        const QSignalBlocker quiet(rows);
        rows->setDefaultSectionSize(height);
    }
    updateGeometries();
    viewport()->update();
}

void GridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) applyRowHeight();
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    handleRelease(false, -1);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || !m_kind.partitionGrid || !currentIndex().isValid()) {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
    const int row = currentGridRow();
    highlightRow(row);
    emit partitionsRequested(m_kind.id, row);
}

int GridView::currentGridRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : m_model->grid().currentRow;
}

void GridView::handleRelease(bool onHeader, int section) {
    if (m_kind.release == virelda::HeaderRelease::None) return;
    int row = currentGridRow();
    if (onHeader && m_kind.release == virelda::HeaderRelease::Sort) {
        if (m_model->sortBy(section)) row = m_model->grid().currentRow;
        verticalScrollBar()->setValue(0);
    }
    highlightRow(row);
    if (m_kind.partitionGrid) emit partitionsRequested(m_kind.id, row);
}

void GridView::highlightRow(int gridRow) {
    const int row = gridRow - 1;
    if (row < 0 || row >= m_model->rowCount()) return;
    selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
