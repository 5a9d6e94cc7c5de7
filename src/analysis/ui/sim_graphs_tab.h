// The "Sim Graphs" tab: the GBP charts, the member list and the member charts.
#pragma once

#include <QWidget>

namespace virelda {
struct StatisticsDataSet;
}
class DialogService;
class QChartView;

class SimGraphsTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimGraphsTab)

  public:
    SimGraphsTab(const virelda::StatisticsDataSet& data, DialogService& dialogs, char decimalMark,
                 QWidget* parent = nullptr);
    ~SimGraphsTab() override;

    // The graph fill of the activation: plots the GBP charts, refills the
    // member list and plots the chosen member's charts.
    void plot();

    // The chart the user is looking at, for "&Print"; null when none.
    QChartView* chartInView() const;

  signals:
    // A set's eight charts were drawn anew (0: GBP, 1: member).
    void chartSetPlotted(int chartSet);

  private:
    struct Impl;
    Impl* m_impl;
};
