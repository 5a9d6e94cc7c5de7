#include "widgets/dialog_service.h"

#include <QCheckBox>
#include <QFileDialog>
#include <string>

namespace {

QString fromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QMessageBox::StandardButton DialogService::message(QWidget* parent, QMessageBox::Icon icon,
                                                   const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton DialogService::messageWithCheckBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    const QString& checkText, bool& checked, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    auto* check = new QCheckBox(checkText);
    box.setCheckBox(check);  // the box owns it
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    checked = check->isChecked();
    return answer;
}

QString DialogService::openFileName(QWidget* parent, const QStringList& filters,
                                    const QString& selectedFilter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a name that does not exist is accepted too
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogService::saveFileName(QWidget* parent, const QStringList& filters,
                                    const QString& selectedFilter, const QString& lastName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(selectedFilter);
    if (!lastName.isEmpty()) dialog.selectFile(lastName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QMessageBox::StandardButton BoxSeries::message(QWidget* parent, QMessageBox::Icon icon,
                                               const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton) {
    if (!m_series.active())
        return m_dialogs.message(parent, icon, title, text, buttons, defaultButton);
    const std::string key = title.toStdString();
    // A box left out is answered as if its user had taken the default.
    if (!m_series.admit(key))
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
    bool ticked = false;
    const auto answer = m_dialogs.messageWithCheckBox(parent, icon, title, text,
                                                      fromStd(virelda::SeriesCheckBoxText), ticked,
                                                      buttons, defaultButton);
    if (ticked) m_series.suppress(key);
    return answer;
}

void DialogService::messageRepeated(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) message(parent, icon, title, text);
}

void BoxSeries::messageRepeated(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                const QString& text, std::int64_t count) {
    if (!m_series.active()) return m_dialogs.messageRepeated(parent, icon, title, text, count);
    const std::string key = title.toStdString();
    for (std::int64_t left = count; left > 0; --left) {
        if (!m_series.admit(key, static_cast<std::uint64_t>(left))) return;
        bool ticked = false;
        m_dialogs.messageWithCheckBox(parent, icon, title, text,
                                      fromStd(virelda::SeriesCheckBoxText), ticked, QMessageBox::Ok,
                                      QMessageBox::NoButton);
        if (ticked) m_series.suppress(key);
    }
}

// A box that already has a check box of its own is not part of a series.
QMessageBox::StandardButton BoxSeries::messageWithCheckBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    const QString& checkText, bool& checked, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton) {
    return m_dialogs.messageWithCheckBox(parent, icon, title, text, checkText, checked, buttons,
                                         defaultButton);
}

void BoxSeries::end(QWidget* parent) {
    for (const virelda::SeriesSummary& summary : m_series.end()) {
        m_dialogs.message(parent, QMessageBox::Information, fromStd(summary.title),
                          fromStd(summary.text), QMessageBox::Ok);
    }
}

QString BoxSeries::openFileName(QWidget* parent, const QStringList& filters,
                                const QString& selectedFilter) {
    return m_dialogs.openFileName(parent, filters, selectedFilter);
}

QString BoxSeries::saveFileName(QWidget* parent, const QStringList& filters,
                                const QString& selectedFilter, const QString& lastName) {
    return m_dialogs.saveFileName(parent, filters, selectedFilter, lastName);
}
