#include "analysis/ui/sim_graphs_tab.h"

struct SimGraphsTab::Impl {};

SimGraphsTab::SimGraphsTab(const virelda::StatisticsDataSet&, DialogService&, char, QWidget* parent)
    : QWidget(parent), m_impl(new Impl) {}

SimGraphsTab::~SimGraphsTab() {
    delete m_impl;
}

void SimGraphsTab::plot() {}

QChartView* SimGraphsTab::chartInView() const {
    return nullptr;
}
