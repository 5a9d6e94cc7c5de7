#include "analysis/ui/text_grid_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "analysis/text_grid.h"

namespace {

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::Alignment alignment(virelda::CellAlign align) {
    return align == virelda::CellAlign::Left ? Qt::AlignLeft | Qt::AlignVCenter
                                             : Qt::Alignment(Qt::AlignCenter);
}

// Black text on the blue member rows is hard to read; dark backs get white text.
bool isDark(const virelda::Rgb& c) {
    return 299 * c.r + 587 * c.g + 114 * c.b < 128 * 1000;
}

}  // namespace

TextGridModel::TextGridModel(virelda::TextGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid) {}

int TextGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, m_grid.rowCount() - 1);
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid.colCount();
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const int row = index.row() + 1;
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return latin1(m_grid.text(row, col));
        case Qt::BackgroundRole:
            if (const auto colour = m_grid.backColour(row, col))
                return QBrush(QColor(colour->r, colour->g, colour->b));
            return {};
        case Qt::ForegroundRole:
            if (const auto colour = m_grid.backColour(row, col); colour && isDark(*colour))
                return QBrush(Qt::white);
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(m_grid.column(col).align));
        default:
            return {};
    }
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_grid.colCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
        case Qt::DisplayRole:
            return latin1(m_grid.text(0, section));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(m_grid.column(section).align));
        default:
            return {};
    }
}

bool TextGridModel::refill(const std::function<void(virelda::TextGrid&)>& change) {
    bool ok = true;
    beginResetModel();
    try {
        change(m_grid);
    } catch (...) {
        ok = false;
    }
    endResetModel();
    return ok;
}

bool TextGridModel::reorder(const std::function<void(virelda::TextGrid&)>& change) {
    bool ok = true;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    try {
        change(m_grid);
    } catch (...) {
        ok = false;
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (m_grid.colCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, m_grid.colCount() - 1);
    return ok;
}
