// The child process of the "&Cancel" test: the test binary's main runs it
// instead of the tests when the variable names a file.
#pragma once

#include <QString>

inline constexpr const char* kCancelChildVariable = "VIRELDA_CANCEL_CHILD_FILE";

int RunCancelChild(const QString& file);
