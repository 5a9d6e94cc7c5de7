#include <QApplication>
#include <QIcon>
#include <QLocale>

#include "shell/app_shell.h"
#include "shell/quit_program.h"
#include "shell/tray_icon.h"
#include "statfile/loader.h"
#include "widgets/dialog_service.h"
#include "widgets/number_format.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(virelda);
    QApplication::setApplicationName(QStringLiteral("Virelda for DB2"));
    QApplication::setApplicationVersion(QStringLiteral("8.31"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.virelda.Virelda"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/virelda.png")));
    // Every way out goes through QuitProgram; a window closing never ends
    // the event loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);

    const virelda::NumberFormat format = NumberFormatOf(QLocale::system());
    virelda::ProgramState program;
    DialogService dialogs;
    SystemTrayBackend trayBackend;
    TrayIcon tray(trayBackend);
    ToolStarter tools;
    ProgramQuitter quitter(tray);
    AppShell shell(program, format, dialogs, tray, tools, quitter);
    shell.start();
    return QApplication::exec();
}
