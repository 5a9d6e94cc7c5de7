#include "shell/app_shell.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "analysis/ui/frm_stat_analysis.h"
#include "shell/frm_about.h"
#include "shell/quit_program.h"
#include "shell/tray_icon.h"
#include "statfile/loader.h"
#include "statfile/ui/frm_select_files.h"

AppShell::AppShell(virelda::StatFileState& file, virelda::NumberFormat format,
                   DialogService& dialogs, TrayIcon& tray, ToolStarter& tools,
                   ProgramQuitter& quitter, Options options)
    : m_file(file),
      m_format(format),
      m_dialogs(dialogs),
      m_tray(tray),
      m_quitter(quitter),
      m_options(options),
      m_analysis(std::make_unique<FrmStatAnalysis>(file, format, dialogs)),
      m_menu(CreateUtilitiesMenu(
          tools, options.platform,
          {[this] { showAbout(); }, [this] { restore(); }, [this] { QuitProgram(); }})) {
    connect(m_analysis.get(), &FrmStatAnalysis::backRequested, this, &AppShell::back);
    connect(m_analysis.get(), &FrmStatAnalysis::finishRequested, this, &AppShell::finish);
    connect(m_analysis.get(), &FrmStatAnalysis::fileDropped, this, &AppShell::openInSelection);
    // No window remains once the analysis window is closed, so the program
    // ends, and its icon goes with it.
    connect(m_analysis.get(), &FrmStatAnalysis::closedByUser, this, &AppShell::QuitProgram);
    m_tray.setContextMenu(m_menu.get());
    // Without a notification area these are the only ways to the menu and
    // the about window.
    m_analysis->setUtilitiesMenu(m_menu.get());
    m_analysis->setAboutAction([this] { showAbout(); });
}

AppShell::~AppShell() {
    // The tray may outlive the shell; it must not keep a menu that goes now.
    m_tray.setContextMenu(nullptr);
}

void AppShell::QuitProgram() {
    m_quitter.QuitProgram();
}

void AppShell::start(const QString& file) {
    m_tray.RemoveTrayIcon();
    QCoreApplication::processEvents();
    m_tray.AddTrayIcon(QStringLiteral("Virelda is Running"), m_analysis.get());
    QCoreApplication::processEvents();
    {
        FrmTitle title(m_options.titleDurationMs);
        m_modal = &title;
        title.exec();
        m_modal = nullptr;
    }
    if (m_quitter.quitCalled()) return;
    m_quitRequested = false;
    m_file.loader.StatFilePath.clear();
    if (!runSelectionStep(file)) return;
    showAnalysis();
}

bool AppShell::runSelectionStep(const QString& file) {
    {
        FrmSelectFiles selection(m_file, m_format, m_dialogs, [this] { QuitProgram(); });
        selection.setAboutAction([this] { showAbout(); });
        if (!file.isEmpty()) {
            // Inside the window's modal loop, as a click of "&Open" would run.
            QTimer::singleShot(0, &selection, [this, &selection, file] {
                if (selection.openPath(file) && !m_quitter.quitCalled()) selection.next();
            });
        }
        m_modal = &selection;
        selection.exec();
        m_modal = nullptr;
    }
    if (m_quitter.quitCalled()) return false;
    if (m_quitRequested) {
        QuitProgram();
        return false;
    }
    return true;
}

void AppShell::showAnalysis() {
    m_analysis->show();
    m_analysis->raise();
    m_analysis->activateWindow();
    m_analysis->activate();
    emit analysisActivated();
}

void AppShell::back() {
    reselect(QString());
}

void AppShell::openInSelection(const QString& file) {
    reselect(file);
}

void AppShell::reselect(const QString& file) {
    if (m_modal) return;
    m_quitRequested = false;
    m_analysis->hide();
    if (!runSelectionStep(file)) return;
    showAnalysis();
}

void AppShell::finish() {
    m_tray.RemoveTrayIcon();
    m_quitRequested = true;
    QuitProgram();
}

QWidget* AppShell::currentWindow() const {
    if (m_modal) return m_modal.data();
    return m_analysis.get();
}

void AppShell::restore() {
    QWidget* window = currentWindow();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void AppShell::showAbout() {
    // The tray menu stays reachable while the about window is open: a
    // second "&About" brings the open one forward instead of stacking another.
    if (m_about) {
        m_about->raise();
        m_about->activateWindow();
        return;
    }
    QWidget* current = currentWindow();
    FrmAbout about(current->isVisible() ? current : nullptr);
    m_about = &about;
    about.exec();
}
