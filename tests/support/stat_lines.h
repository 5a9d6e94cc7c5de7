// Lines of statistics files for the tests: fixed-column lines built field by
// field, whole record lines, and files of them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace test_support {

// A line of `length` blanks with `tag` in columns 1-4; columns are 1-based.
class FixedLine {
  public:
    FixedLine(std::string_view tag, std::size_t length) : m_text(length, ' ') {
        m_text.replace(0, tag.size(), tag);
    }
    FixedLine& put(int column, std::string_view text) {
        const auto at = static_cast<std::size_t>(column - 1);
        if (m_text.size() < at + text.size()) m_text.resize(at + text.size(), ' ');
        m_text.replace(at, text.size(), text);
        return *this;
    }
    // Right-justified in a blanked field of `width` columns.
    FixedLine& right(int column, int width, std::string_view text) {
        put(column, std::string(static_cast<std::size_t>(width), ' '));
        return put(column + width - static_cast<int>(text.size()), text);
    }
    FixedLine& cut(std::size_t length) {
        m_text.resize(length);
        return *this;
    }
    const std::string& str() const { return m_text; }
    operator std::string_view() const { return m_text; }

  private:
    std::string m_text;
};

// A complete *BPS line with every numeric field valid.
inline FixedLine fullBpsLine() {
    FixedLine l("*BPS", 986);
    l.put(5, "HDR").put(21, "G").put(22, "T").put(23, "ALL").put(29, "GBP-DEP").put(39, "DBA1");
    l.right(43, 10, "1000").right(53, 10, "500").right(63, 6, "12.5");
    l.put(69, "anything").put(77, "PAYROLL.TSMAIN").right(359, 5, "0").right(364, 5, "0");
    for (int j = 0; j < 8; ++j) {
        const int s = 369 + 76 * j;
        const std::string n = std::to_string(j + 1);
        l.right(s, 10, n).right(s + 10, 10, n).right(s + 20, 10, n);
        l.right(s + 30, 10, n + ".25").right(s + 40, 10, n + ".5").right(s + 50, 10, n + ".75");
        l.right(s + 60, 6, "8" + n + ".5").right(s + 66, 10, n + "00");
    }
    l.right(977, 5, "77").right(982, 5, "78");
    return l;
}

// A complete *BPP line: three members, four simulations, every field valid.
inline FixedLine bppLine() {
    FixedLine l("*BPP", 1657);
    l.put(5, "HEADER").put(21, "2026-11-27").put(31, "14:05:00").put(39, "SYS1");
    l.put(43, "V8R1").put(47, "GBPA").put(51, "DSG1").right(55, 10, "3").right(65, 5, "3");
    for (int i = 1; i <= 32; ++i) {
        const int b = 70 + 44 * (i - 1);
        if (i <= 3) l.put(b, "DBA" + std::to_string(i)).put(b + 20, "LRU");
        l.right(b + 4, 10, std::to_string(i * 1000)).right(b + 14, 6, "80.5");
        l.right(b + 24, 10, "12345").right(b + 34, 10, "0");
    }
    l.put(1478, "BP1").put(1484, "Y").right(1485, 5, "4").put(1490, "01:02:03");
    for (int n = 1; n <= 8; ++n) {
        const int b = 1498 + 20 * (n - 1);
        l.right(b, 10, std::to_string(n * 100)).right(b + 10, 10, std::to_string(n * 10));
    }
    return l;
}

// A *BPO line of full length (303) that lists `name`.
inline std::string bpoLine(std::string_view name, char listType = 'I') {
    return FixedLine("*BPO", 303).put(21, std::string(1, listType)).put(22, name).str();
}

// The object the k'th line of numberedBpoLines lists.
inline std::string numberedObject(int k) {
    return "OBJ" + std::to_string(k);
}

// *BPO lines listing numberedObject(first) to numberedObject(first + count - 1),
// each ended by `end`.
inline std::string numberedBpoLines(int count, int first = 1, std::string_view end = "\r\n") {
    std::string out;
    for (int k = first; k < first + count; ++k) (out += bpoLine(numberedObject(k))) += end;
    return out;
}

// Joins lines with CR LF after each.
inline std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (auto l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

}  // namespace test_support
