// "&Cancel" in the middle of a long load ends the program at once. The
// program's end is a real process exit, so the load runs in a child: this
// same test binary, started for the one child test below.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "cancel_child.h"
#include "shell/quit_program.h"
#include "shell/tray_icon.h"
#include "statfile/loader.h"
#include "statfile/ui/frm_select_files.h"
#include "widgets/dialog_service.h"

namespace {

constexpr const char* kFileVariable = kCancelChildVariable;
constexpr int kLines = 40000;

// Every *BPC line has a partition number that is no number: one box per line,
// and each box takes a user a moment. The load would last well over a minute.
void writeLongLoad(const QString& path) {
    QByteArray bytes = "ENV CANCEL\r\n";
    const QByteArray line = "*BPC" + QByteArray(309, 'x') + "\r\n";
    bytes.reserve(bytes.size() + line.size() * kLines);
    for (int k = 0; k < kLines; ++k) bytes += line;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SlowReader final : public DialogService {
  public:
    explicit SlowReader(QString file) : m_file(std::move(file)) {}
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                        QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton) override {
        QThread::msleep(1);
        return QMessageBox::Ok;
    }
    QMessageBox::StandardButton messageWithCheckBox(
        QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        const QString&, bool& checked, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton) override {
        checked = false;
        return message(parent, icon, title, text, buttons, defaultButton);
    }
    QString openFileName(QWidget*, const QStringList&, const QString&) override { return m_file; }
    QString saveFileName(QWidget*, const QStringList&, const QString&, const QString&) override {
        return {};
    }

  private:
    QString m_file;
};

class SilentTray final : public TrayBackend {
  public:
    void show(const QString&, const QIcon&) override {}
    void hide() override {}
    void setContextMenu(QMenu*) override {}
};

}  // namespace

// The child, run by the test binary's main when kFileVariable names a file:
// opens it and clicks "&Cancel" 200 ms later, with the real quit routine. It
// prints what it did; "finished" only if the load ran out.
int RunCancelChild(const QString& file) {
    virelda::StatFileState loaded;
    SlowReader dialogs(file);
    SilentTray backend;
    TrayIcon tray(backend);
    ProgramQuitter quitter(tray);
    FrmSelectFiles window(loaded, virelda::NumberFormat{}, dialogs, [&] { quitter.QuitProgram(); });
    window.show();
    auto* open = window.findChild<QPushButton*>(QStringLiteral("cmdSelectStatFile"));
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdQuit"));
    if (open == nullptr || cancel == nullptr) {
        std::printf("no Open or Cancel button\n");
        return 4;
    }

    QTimer::singleShot(200, cancel, [&] {
        std::printf("cancel lines=%d\n", loaded.loader.LineCounter);
        std::fflush(stdout);
        cancel->click();
        std::printf("returned from cancel\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(0, open, [&] {
        std::printf("open\n");
        std::fflush(stdout);
        open->click();  // the whole load runs inside the click
        std::printf("finished lines=%d\n", loaded.loader.LineCounter);
        std::fflush(stdout);
        QCoreApplication::exit(3);
    });
    QEventLoop loop;
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return 5;
}

namespace {

TEST(ReliabilityCancel, CancelDuringLongLoadEndsTheProgramAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("long.gbp"));
    writeLongLoad(file);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFileVariable), file);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForStarted(10000));

    QByteArray out;
    QElapsedTimer sinceCancel;
    QElapsedTimer total;
    total.start();
    while (!out.contains("cancel lines=") && total.elapsed() < 60000) {
        if (!child.waitForReadyRead(1000) && child.state() == QProcess::NotRunning) break;
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("cancel lines="))
        << out.constData() << child.readAllStandardError().constData();
    sinceCancel.start();
    const bool ended = child.waitForFinished(3000);
    const qint64 endedAfterMs = sinceCancel.elapsed();
    out += child.readAllStandardOutput();
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "still running 3 s after \"&Cancel\"\n" << out.constData();
    // Measured from the moment the parent saw the click coming, so generous.
    EXPECT_LT(endedAfterMs, 1000);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(out.contains("finished")) << out.constData();
    EXPECT_FALSE(out.contains("returned from cancel")) << out.constData();

    // The click came in the middle of the load, not before or after it.
    const int at = out.indexOf("cancel lines=");
    const int lines = out.mid(at + 13).split('\n').front().toInt();
    EXPECT_GT(lines, 1) << out.constData();
    EXPECT_LT(lines, kLines + 1) << out.constData();
}

}  // namespace
