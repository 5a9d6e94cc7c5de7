// "&Print": the grid or chart in view through a print preview dialog.
#pragma once

#include <QRectF>
#include <QString>
#include <functional>

namespace virelda {
class TextGrid;
}
class QChartView;
class QPainter;
class QPrinter;
class QWidget;

// Shows a print preview of `grid` (header row on every page, rows in their
// current order, back colours, fitted to the page width). The preview is
// window-modal and returns at once; it prints a copy of the grid as it is now.
void printGridWithPreview(QWidget* parent, const virelda::TextGrid& grid, const QString& title);
void printChartWithPreview(QWidget* parent, QChartView* chart, const QString& title);

// The painting behind the preview; returns the number of pages.
int paintGrid(QPrinter& printer, const virelda::TextGrid& grid, const QString& title);
// One page: `title` above the chart, scaled to the page with its proportions.
void paintChart(QPrinter& printer, QChartView* chart, const QString& title);

// paintGrid on any painter: `pageRect` is the printable area in the device's
// pixels, `dpi` its resolution, and `newPage` moves the device to the next
// page (false stops the job). Returns the number of pages begun.
int paintGridPages(QPainter& painter, const QRectF& pageRect, qreal dpi,
                   const std::function<bool()>& newPage, const virelda::TextGrid& grid,
                   const QString& title);
