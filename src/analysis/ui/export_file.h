// Writing a grid's export bytes to a file without ever leaving a half-written
// one behind.
#pragma once

#include <QString>
#include <optional>

namespace virelda {
class TextGrid;
}

// Writes the export bytes of `grid` to `path`. A regular file is written
// through a temporary file in the same folder that replaces the target only
// once everything was written, so on failure an existing target is untouched.
// Returns the failure description, or nothing on success.
std::optional<QString> writeGridFile(const virelda::TextGrid& grid, const QString& path);

// Whether `path` names something that can be opened for reading: the test
// before the overwrite question. A folder does not count. Never blocks on a
// pipe.
bool exportTargetExists(const QString& path);
