#include "analysis/ui/print_view.h"

void printGridWithPreview(QWidget*, const virelda::TextGrid&, const QString&) {}
void printChartWithPreview(QWidget*, QChartView*, const QString&) {}
int paintGrid(QPrinter&, const virelda::TextGrid&, const QString&) {
    return 0;
}
