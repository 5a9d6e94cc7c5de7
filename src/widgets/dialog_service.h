// Every modal box and file dialog goes through this seam, so widget tests can
// answer them without a display or a nested event loop.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

class DialogService {
  public:
    virtual ~DialogService() = default;

    virtual QMessageBox::StandardButton message(
        QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Empty when cancelled. `filters` are "Name (*.ext)" entries.
    virtual QString openFileName(QWidget* parent, const QStringList& filters,
                                 const QString& selectedFilter);
    // Empty when cancelled. The dialog asks no overwrite question of its own;
    // `lastName` is the name chosen last time in this run.
    virtual QString saveFileName(QWidget* parent, const QStringList& filters,
                                 const QString& selectedFilter, const QString& lastName);
};
