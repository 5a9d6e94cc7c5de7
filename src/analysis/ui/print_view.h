// "&Print": the grid or chart in view through a print preview dialog.
#pragma once

#include <QString>

namespace virelda {
class TextGrid;
}
class QChartView;
class QPainter;
class QPrinter;
class QWidget;

// Shows a print preview of `grid` (header row on every page, rows in their
// current order, back colours, fitted to the page width).
void printGridWithPreview(QWidget* parent, const virelda::TextGrid& grid, const QString& title);
void printChartWithPreview(QWidget* parent, QChartView* chart, const QString& title);

// The painting behind the preview; returns the number of pages.
int paintGrid(QPrinter& printer, const virelda::TextGrid& grid, const QString& title);
