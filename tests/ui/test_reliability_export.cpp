// Export faults: a full disk, a read-only folder, a folder that is gone or is
// a file, a name that is only blanks. Whatever fails, the user's existing file
// keeps every byte and nothing else is left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <memory>

#include "analysis/text_grid.h"
#include "analysis/ui/export_file.h"
#include "analysis/ui/frm_stat_analysis.h"
#include "test_analysis_fixture.h"
#include "test_files.h"

namespace {

const QByteArray kPrecious = "precious bytes\r\nof the user's own file\r\n";

// Enough rows that the export is far larger than the file size limit below.
virelda::TextGrid bigGrid() {
    virelda::TextGrid grid(4);
    for (int c = 0; c < 4; ++c) grid.setText(0, c, "Header " + std::to_string(c));
    grid.setText(1, 0, "first");
    for (int r = 0; r < 400; ++r) {
        const int row = grid.appendRow("row " + std::to_string(r));
        for (int c = 1; c < 4; ++c) grid.setText(row, c, "some cell text");
    }
    return grid;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Writes beyond `bytes` fail as on a full disk (EFBIG instead of ENOSPC; the
// signal that would end the process is ignored meanwhile).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

  private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Permissions only bind a user who cannot override them. As root, the block
// runs under an unprivileged effective user id, which drops the override.
class WithoutOverride {
  public:
    WithoutOverride() {
        if (geteuid() != 0) {
            m_ok = true;
            return;
        }
        m_switched = seteuid(65534) == 0;
        m_ok = m_switched;
    }
    ~WithoutOverride() {
        if (m_switched) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    bool ok() const { return m_ok; }

  private:
    bool m_ok = false;
    bool m_switched = false;
};

TEST(ReliabilityExport, FullDeviceFailsAndStaysADevice) {
    const auto failure = writeGridFile(bigGrid(), QStringLiteral("/dev/full"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    struct stat st {};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device node was replaced";
}

TEST(ReliabilityExport, FullDiskLeavesTheExistingFileUntouched) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    writeFile(target, kPrecious);
    struct Case {
        rlim_t limit;
        QString description;
    };
    const Case cases[] = {
        // Nothing of the first piece could be written: the system's words.
        {0, QStringLiteral("File too large")},
        // The write stopped part-way through a piece, which has no system error.
        {4096, QStringLiteral("The file could not be written completely")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        std::optional<QString> failure;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            failure = writeGridFile(bigGrid(), target);
        }
        EXPECT_EQ(failure, c.description);
        EXPECT_EQ(readAll(target), kPrecious);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("out.txt")}) << "a leftover file";
    }
}

TEST(ReliabilityExport, ReadOnlyFolderLeavesTheExistingFileUntouched) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Traversable for the unprivileged id; the folder inside takes no new name.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + QStringLiteral("/out.txt");
    writeFile(target, kPrecious);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);

    std::optional<QString> failure;
    {
        WithoutOverride unprivileged;
        if (!unprivileged.ok()) {
            chmod(QFile::encodeName(folder).constData(), 0755);
            GTEST_SKIP() << "running as root without the right to change the effective user";
        }
        failure = writeGridFile(bigGrid(), target);
    }
    chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(failure, QStringLiteral("Permission denied"));
    EXPECT_EQ(readAll(target), kPrecious);
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("out.txt")});
}

TEST(ReliabilityExport, MissingOrBogusFolderWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString aFile = dir.filePath(QStringLiteral("plain.txt"));
    writeFile(aFile, kPrecious);
    const QString vanished = dir.filePath(QStringLiteral("vanished"));
    ASSERT_TRUE(QDir().mkdir(vanished));
    ASSERT_TRUE(QDir(vanished).removeRecursively());

    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"folder that vanished", vanished + QStringLiteral("/out.txt")},
        {"folder that is a file", aFile + QStringLiteral("/out.txt")},
        {"the target is a folder", dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = writeGridFile(bigGrid(), c.path);
        ASSERT_TRUE(failure.has_value());
        EXPECT_FALSE(failure->isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(vanished));
    EXPECT_EQ(readAll(aFile), kPrecious);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("plain.txt")});
}

// Through the window: the overwrite question answered Yes, then the disk is
// full. The failure box comes, no success box, and the old file is intact.
// A small export lies wholly in the save file's buffer, so the short write
// happens in the flush at commit, which Qt 6.4's QSaveFile::commit() does not
// check: the writer has to flush and check before it commits.
class ReliabilityExportWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        analysis_test::fillSample(data);
        window = std::make_unique<FrmStatAnalysis>(file, virelda::NumberFormat{}, dialogs);
        window->show();
        window->activate();
        window->findChild<QTabWidget*>(QStringLiteral("tbsStats"))->setCurrentIndex(0);
    }
    void clickCreateFile(const QString& name) {
        dialogs.saveNames.push_back(name);
        window->findChild<QPushButton*>(QStringLiteral("cmdCopyGridData"))->click();
    }

    virelda::StatFileState file;
    virelda::StatisticsDataSet& data = file.data;
    analysis_test::ScriptedDialogs dialogs;
    std::unique_ptr<FrmStatAnalysis> window;
};

TEST_F(ReliabilityExportWindow, FullDiskAfterYesKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("report.txt"));
    writeFile(target, kPrecious);
    dialogs.answers = {QMessageBox::Yes};
    {
        FileSizeLimit limit(8);  // smaller than the header line alone
        ASSERT_TRUE(limit.ok());
        clickCreateFile(target);
    }
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("TERNAX copy data"));
    EXPECT_EQ(dialogs.boxes[1].title, QStringLiteral("Writing BPP Info Data to file :") + target);
    EXPECT_EQ(dialogs.boxes[1].icon, QMessageBox::Information);
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("The file could not be written completely"));
    EXPECT_EQ(readAll(target), kPrecious);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("report.txt")});
}

TEST_F(ReliabilityExportWindow, NameOfBlanksDoesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    clickCreateFile(QStringLiteral("   "));
    QDir::setCurrent(QDir::rootPath());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

// Only blanks are trimmed from the chosen name; a tab or a line break is part
// of it, as in the file-selection window.
TEST_F(ReliabilityExportWindow, OnlyBlanksAreTrimmedFromTheName) {
    struct Case {
        QString chosen;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("  out.txt "), QStringLiteral("out.txt")},
        {QStringLiteral("out.txt\t"), QStringLiteral("out.txt\t")},
        {QStringLiteral(" \tout.txt"), QStringLiteral("\tout.txt")},
        {QStringLiteral("out.txt\r\n "), QStringLiteral("out.txt\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        dialogs.boxes.clear();
        clickCreateFile(c.chosen);
        QDir::setCurrent(QDir::rootPath());
        EXPECT_EQ(entries(dir.path()), QStringList{c.written});
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text,
                  QStringLiteral("BPP Info data saved to file :") + c.written);
    }
}

}  // namespace
