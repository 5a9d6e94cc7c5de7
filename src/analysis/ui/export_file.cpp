#include "analysis/ui/export_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "analysis/analysis.h"

namespace {

namespace fs = std::filesystem;

fs::file_type targetType(const QString& path) {
#ifdef Q_OS_WIN
    const fs::path native(path.toStdWString());
#else
    const fs::path native(QFile::encodeName(path).toStdString());
#endif
    std::error_code ec;
    const fs::file_status status = fs::status(native, ec);
    return ec ? fs::file_type::not_found : status.type();
}

QString describe(const QFileDevice& file, const QString& fallback) {
    const QString text = file.errorString();
    return file.error() == QFileDevice::NoError || text.isEmpty() ? fallback : text;
}

// The export bytes in pieces, so a large grid is never held twice.
bool writeAll(const virelda::TextGrid& grid, QFileDevice& file) {
    return virelda::WriteGridExport(grid, [&file](std::string_view piece) {
        return file.write(piece.data(), static_cast<qint64>(piece.size())) ==
               static_cast<qint64>(piece.size());
    });
}

// A device such as /dev/null cannot be replaced by renaming a file over it (as
// root the rename would even succeed and destroy the node): it is written in
// place.
std::optional<QString> writeToDevice(const virelda::TextGrid& grid, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return describe(file, QStringLiteral("The file could not be opened for writing"));
    if (!writeAll(grid, file))
        return describe(file, QStringLiteral("The file could not be written completely"));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return describe(file, QStringLiteral("The file could not be closed"));
    return std::nullopt;
}

}  // namespace

std::optional<QString> writeGridFile(const virelda::TextGrid& grid, const QString& path) {
    if (path.isEmpty()) return QStringLiteral("No file name was given");

    switch (targetType(path)) {
        case fs::file_type::directory:
            return QStringLiteral("%1 is a folder").arg(path);
        case fs::file_type::character:
        case fs::file_type::block:
            return writeToDevice(grid, path);
        case fs::file_type::fifo:
        case fs::file_type::socket:
            // Opening a pipe nobody reads would block the window for good.
            return QStringLiteral("%1 is not a regular file").arg(path);
        default:
            break;
    }

    // Unbuffered: a buffered save file flushes its last piece while committing
    // and then replaces the target even when that flush was cut short (a full
    // disk, a size limit). Every piece is checked as it is written instead.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return describe(file, QStringLiteral("The file could not be created"));
    if (!writeAll(grid, file) ||
        file.size() != static_cast<qint64>(virelda::GridExportSize(grid))) {
        const QString why =
            describe(file, QStringLiteral("The file could not be written completely"));
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return describe(file, QStringLiteral("The file could not be saved"));
    return std::nullopt;
}

bool exportTargetExists(const QString& path) {
    switch (targetType(path)) {
        case fs::file_type::regular: {
            QFile file(path);
            return file.open(QIODevice::ReadOnly);
        }
        case fs::file_type::character:
        case fs::file_type::block:
        case fs::file_type::fifo:
        case fs::file_type::socket:
            // Opening a pipe for reading could block; its permission decides.
            return QFileInfo(path).isReadable();
        default:
            return false;
    }
}
