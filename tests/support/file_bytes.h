// Whole files as bytes, for the core tests that check what was written.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// The file's bytes, or a marker no test expects when it cannot be read.
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<unreadable>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
