// virelda-export after its arguments are read: the load, the sorts and the
// drill-down as the window does them, and the files.
#pragma once

#include <functional>
#include <string_view>

#include "export_options.h"

namespace virelda::exporter {

enum ExitStatus : int {
    ExitWritten = 0,
    ExitFileRefused = 1,  // refused or unreadable
    ExitUsage = 2,
    ExitWriteFailed = 3,
};

// Where the tool's output goes: the grid bytes of --out -, and the messages.
struct ExportStreams {
    std::function<bool(std::string_view)> out;
    std::function<void(std::string_view)> err;
};

// `localeMark` is the decimal mark of the user's locale, used unless the
// options name one.
int RunExport(const ExportOptions& options, char localeMark, const ExportStreams& streams);

}  // namespace virelda::exporter
