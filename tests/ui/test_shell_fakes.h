// Fakes and helpers of the shell and selection window tests: a dialog service
// that records every box, ticks the check boxes of chosen titles and answers the
// open dialog from a list, a tray that
// logs, a tool starter that starts nothing, and a script that acts in modal
// windows as they come up.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>

#include "shell/tray_icon.h"
#include "shell/utilities_menu.h"
#include "widgets/dialog_service.h"

struct RecordedBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QWidget* parent;
    QString checkBox;  // empty: the box had none
};

class RecordingDialogs final : public DialogService {
  public:
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton) override {
        boxes.append({icon, title, text, parent, {}});
        return QMessageBox::Ok;
    }
    QMessageBox::StandardButton messageWithCheckBox(QWidget* parent, QMessageBox::Icon icon,
                                                    const QString& title, const QString& text,
                                                    const QString& checkText, bool& checked,
                                                    QMessageBox::StandardButtons,
                                                    QMessageBox::StandardButton) override {
        boxes.append({icon, title, text, parent, checkText});
        checked = tickTitles.contains(title);
        return QMessageBox::Ok;
    }
    QString openFileName(QWidget*, const QStringList& filters,
                         const QString& selectedFilter) override {
        openFilters = filters;
        openSelected = selectedFilter;
        ++openCalls;
        if (answers.empty()) return {};
        QString next = answers.front();
        answers.pop_front();
        if (duringOpen) duringOpen();
        return next;
    }
    QString saveFileName(QWidget*, const QStringList&, const QString&, const QString&) override {
        return {};
    }

    QList<RecordedBox> boxes;
    QStringList openFilters;
    QString openSelected;
    int openCalls = 0;
    std::deque<QString> answers;  // an empty string is a cancel
    QStringList tickTitles;       // boxes of these titles come back with their check box ticked
    std::function<void()> duringOpen;
};

class LoggingTray final : public TrayBackend {
  public:
    explicit LoggingTray(QStringList& log) : m_log(log) {}
    void show(const QString& tip, const QIcon&) override {
        m_log.append(QStringLiteral("tray show ") + tip);
        visible = true;
    }
    void hide() override {
        m_log.append(QStringLiteral("tray hide"));
        visible = false;
    }
    void setContextMenu(QMenu* m) override { menu = m; }

    bool visible = false;
    QMenu* menu = nullptr;

  private:
    QStringList& m_log;
};

class FakeStarter final : public ToolStarter {
  public:
    bool isAvailable(const QString& program) const override { return installed.contains(program); }
    bool startDetached(const ToolCommand& command) override {
        started.append(command);
        return startSucceeds;
    }

    QStringList installed;
    QList<ToolCommand> started;
    bool startSucceeds = true;
};

// Acts in modal windows as they come up: each step waits until the active
// modal window has the step's objectName, then runs once. Steps may run
// inside a load's message passes, so an action that starts a load finishes
// its own work after the click returns. A watchdog ends
// every modal window when a step never comes, so a test fails instead of
// hanging.
class ModalScript final : public QObject {
  public:
    using Action = std::function<void(QDialog*)>;

    explicit ModalScript(int watchdogMs = 15000) {
        connect(&m_poll, &QTimer::timeout, this, &ModalScript::poll);
        m_poll.start(5);
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, [this] {
            timedOut = true;
            m_steps.clear();
            closeAllModals();
        });
        m_watchdog.start(watchdogMs);
    }

    void then(const char* objectName, Action action) {
        m_steps.emplace_back(QLatin1String(objectName), std::move(action));
    }
    bool done() const { return m_steps.empty(); }

    // Names of the modal windows in the order they became active.
    QStringList seen;
    bool timedOut = false;

    static void closeAllModals() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->done(QDialog::Rejected);
    }

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        const QString name = modal ? modal->objectName() : QString();
        if (modal && (seen.isEmpty() || seen.constLast() != name || modal != m_lastModal))
            seen.append(name);
        m_lastModal = modal;
        if (m_steps.empty() || !modal || name != m_steps.front().first) return;
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog) return;
        Action action = std::move(m_steps.front().second);
        // Popped first: an action may open a nested modal window that the
        // next step acts in.
        m_steps.pop_front();
        action(dialog);
    }

    QTimer m_poll;
    QTimer m_watchdog;
    std::deque<std::pair<QString, Action>> m_steps;
    QPointer<QWidget> m_lastModal;
};

template <typename T = QWidget>
T* child(QObject* parent, const char* name) {
    return parent->findChild<T*>(QLatin1String(name));
}

// Writes `bytes` to `name` in `dir` and returns the file's path.
inline QString writeTestFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

inline void click(QObject* parent, const char* name) {
    auto* button = child<QPushButton>(parent, name);
    // A missing button fails the caller's test instead of passing silently.
    if (!button) {
        ADD_FAILURE() << "no button " << name;
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}
