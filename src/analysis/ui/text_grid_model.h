// The one table model of the analysis window: a thin adapter over a core
// TextGrid. Grid row 0 is the horizontal header, grid row r is model row r - 1.
#pragma once

#include <QAbstractTableModel>
#include <functional>

namespace virelda {
class TextGrid;
}

class TextGridModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextGridModel)

  public:
    explicit TextGridModel(virelda::TextGrid& grid, QObject* parent = nullptr);

    virelda::TextGrid& grid() { return m_grid; }
    const virelda::TextGrid& grid() const { return m_grid; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A model reset around changes made elsewhere (several grids filled at once).
    void beginRefill() { beginResetModel(); }
    void endRefill() { endResetModel(); }

    // Runs `change`, which may rebuild the grid from scratch, as a model reset.
    // Returns false when it failed; the views show what it left behind.
    bool refill(const std::function<void(virelda::TextGrid&)>& change);
    // Runs `change`, which moves whole data rows and may rewrite header texts
    // but keeps the row count, as a layout change.
    bool reorder(const std::function<void(virelda::TextGrid&)>& change);

  private:
    virelda::TextGrid& m_grid;
};
