#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

#include "analysis/text_grid.h"
#include "analysis/ui/export_file.h"
#include "test_files.h"

namespace {

virelda::TextGrid smallGrid() {
    virelda::TextGrid grid(2);
    grid.setText(0, 0, "Object Name");
    grid.setText(1, 0, "A, B");
    grid.setText(1, 1, "ALL   ");
    return grid;
}

TEST(ExportFile, WritesTheExportBytesAndReplacesAnOldFileWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    writeFile(path, QByteArray(5000, 'x'));

    EXPECT_EQ(writeGridFile(smallGrid(), path), std::nullopt);
    EXPECT_EQ(readAll(path), QByteArray("Object Name, \r\nA, B, ALL   \r\n"));
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.txt")});
}

TEST(ExportFile, FailuresAreDescribedAndCreateNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    writeFile(plainFile, "keep");
    // A parent that is a regular file fails for every user, root included.
    const QStringList paths = {QString(plainFile + QStringLiteral("/out.txt")),
                               dir.filePath(QStringLiteral("gone/out.txt")), dir.path(), QString()};
    for (const QString& path : paths) {
        const auto failure = writeGridFile(smallGrid(), path);
        ASSERT_TRUE(failure.has_value()) << path.toStdString();
        EXPECT_FALSE(failure->isEmpty()) << path.toStdString();
    }
    EXPECT_EQ(readAll(plainFile), QByteArray("keep"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("plain")});
}

// A temporary file renamed over a device would replace the device node itself
// (root may do that); devices are written in place instead.
TEST(ExportFile, DevicesAreWrittenInPlaceNotReplaced) {
    if (!std::filesystem::is_character_file("/dev/full") ||
        !std::filesystem::is_character_file("/dev/null"))
        GTEST_SKIP() << "no /dev/full or /dev/null here";
    const auto full = writeGridFile(smallGrid(), QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.has_value());
    EXPECT_FALSE(full->isEmpty());
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

    EXPECT_EQ(writeGridFile(smallGrid(), QStringLiteral("/dev/null")), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(ExportFile, ExistsMeansReadableFileNotFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("there.txt"));
    writeFile(path, "x");
    EXPECT_TRUE(exportTargetExists(path));
    EXPECT_FALSE(exportTargetExists(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(exportTargetExists(dir.path()));
    EXPECT_FALSE(exportTargetExists(QString()));
}

}  // namespace
