// The analysis window: eight tabs over the loaded data set.
#pragma once

#include <QMainWindow>
#include <memory>

#include "analysis/grid_kinds.h"
#include "statfile/numbers.h"

namespace virelda {
struct StatisticsDataSet;
}
class DialogService;

class FrmStatAnalysis final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmStatAnalysis)

  public:
    // Shows `data` as it is at each activation; numbers as `format` writes them.
    FrmStatAnalysis(const virelda::StatisticsDataSet& data, virelda::NumberFormat format,
                    DialogService& dialogs, QWidget* parent = nullptr);
    ~FrmStatAnalysis() override;

    // The activation sequence: rewrites the panel, the caption, every grid and
    // the graphs from the data set. Called after each selection step, never on
    // a mere focus change. Its boxes form series that the user can cut short.
    void activate();

  signals:
    void backRequested();    // "< &Back"
    void finishRequested();  // "&Finish"
    void closedByUser();     // the close box

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // "&Create File": the grid in view to a file the user names.
    void exportCurrentGrid();
    void printInView();
    // From grid row `row` of the object grid `objectKind` to its partitions.
    void drillDown(virelda::GridId objectKind, int row);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
