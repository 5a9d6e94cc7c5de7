#include "analysis/ui/grid_view.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include "analysis/analysis.h"
#include "analysis/ui/text_grid_model.h"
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

GridView::GridView(const QString& name, TextGridModel* model, QWidget* parent)
    : QTableView(parent), m_model(model) {
    setObjectName(name);
    auto* header = new GridHeader(this);
    setHorizontalHeader(header);
    setModel(model);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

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

void GridView::setReleaseHandling(Release handling, const GridSortContext& context) {
    m_release = handling;
    m_sort = context;
    if (handling == Release::None) {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }
}

void GridView::setColumnsFillWidth(bool fill) {
    m_fillWidth = fill;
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

void GridView::handleRelease(bool onHeader, int section) {
    if (m_release == Release::None) return;
    auto& grid = m_model->grid();
    const bool headerSort = onHeader && m_release == Release::Sort && m_sort.headerTexts &&
                            m_sort.order && m_sort.decimalMark;
    if (headerSort) {
        grid.currentCol = section;
        m_model->reorder([this](virelda::TextGrid& g) {
            virelda::SortGridColumn(g, m_sort.lastColumn, *m_sort.headerTexts, true, *m_sort.order,
                                    *m_sort.decimalMark);
        });
        verticalScrollBar()->setValue(0);
    } else if (!onHeader) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) grid.currentRow = current.row() + 1;
    }
    highlightCurrentRow();
    emit released();
}

void GridView::highlightCurrentRow() {
    const int row = m_model->grid().currentRow - 1;
    if (row < 0 || row >= m_model->rowCount()) return;
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
