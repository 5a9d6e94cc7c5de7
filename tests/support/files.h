// Whole-file reads and writes, and a folder's entries, for the widget tests
// that check files on disk.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

// The bytes of a file of the user's own, which a failed write must leave whole.
inline const QByteArray kPrecious = "precious bytes\r\nof the user's own file\r\n";

// The file's bytes, or a marker no test expects when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces the file with `bytes`; a failure fails the calling test.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Writes `bytes` to `name` in `dir` and returns the file's path.
inline QString writeTestFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    writeFile(path, bytes);
    return path;
}

// Everything in `folder`, hidden and system entries too: what a write left behind.
inline QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

}  // namespace test_support
