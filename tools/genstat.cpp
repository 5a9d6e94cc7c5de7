// virelda-genstat: writes a synthetic statistics file of any size with
// plausible figures. The same options and seed always give the same bytes.
//
//   virelda-genstat --bps N --members M --sims S --seed K --out PATH
//                   [--bpo N] [--bpc N] [--line-end crlf|cr|lf] [--long-line BYTES]
//
// The file holds the environment line, one *BPP line, N *BPS lines (the
// pool-level "B" records of the group pool and of every member's local pool,
// then object records "T", "I" and "*" of both pools, partitioned objects
// followed by their partition records), *BPO lines of both list types and
// *BPC lines naming changed objects.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: tiny, fast and the same on every platform.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // lo..hi inclusive.
    std::int64_t range(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    double real(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
    }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(range(0, static_cast<std::int64_t>(from.size()) - 1))];
    }

  private:
    std::uint64_t m_state;
};

// A fixed-column line: 1-based columns, blank filled.
class Line {
  public:
    Line(std::string_view tag, std::size_t length) : m_text(length, ' ') { put(1, 4, tag); }
    void put(int column, int width, std::string_view text) {
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
        std::memcpy(&m_text[static_cast<std::size_t>(column - 1)], text.data(), n);
    }
    void right(int column, int width, std::string_view text) {
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
        put(column + width - static_cast<int>(n), static_cast<int>(n), text);
    }
    void integer(int column, int width, std::int64_t value) {
        right(column, width, std::to_string(value));
    }
    // Right-justified with up to `decimals` fraction digits, fewer when the
    // value would not fit the width.
    void real(int column, int width, double value, int decimals) {
        char buf[64];
        for (int d = decimals; d >= 0; --d) {
            const int n = std::snprintf(buf, sizeof buf, "%.*f", d, value);
            if (n <= width) return right(column, width, std::string_view(buf, std::size_t(n)));
        }
        right(column, width, "0");
    }
    const std::string& text() const { return m_text; }

  private:
    std::string m_text;
};

constexpr char kHeaderText[] = "GBPSTAT V8.31   ";
constexpr char kGroup[] = "DSG1";

struct Options {
    long bps = 200;
    int members = 3;
    int sims = 6;
    std::uint64_t seed = 1;
    long bpo = 6;
    long bpc = 5;
    std::string lineEnd = "\r\n";
    long longLine = 0;
    std::string out;
};

struct SimSize {
    std::int64_t dirEntries;
    std::int64_t dataEntries;
};

struct ObjectName {
    std::string name;
    char type;  // 'T' table space, 'I' index, '*' other
    int partitions;
};

class Generator {
  public:
    Generator(const Options& options, std::FILE* out)
        : m_opt(options), m_out(out), m_rng(options.seed) {
        for (int i = 0; i < m_opt.members; ++i) {
            // DBA1 .. DBA9, DBB1 ..
            std::string name = "DB";
            name += static_cast<char>('A' + i / 9);
            name += static_cast<char>('1' + i % 9);
            m_members.push_back(name);
        }
        std::int64_t dir = 20000 + 1000 * m_rng.range(0, 20);
        std::int64_t data = 4000 + 200 * m_rng.range(0, 20);
        for (int n = 0; n < m_opt.sims; ++n) {
            m_sizes.push_back({dir, data});
            dir = dir * 3 / 2;
            data = data * 3 / 2;
        }
        makeObjects();
    }

    void run() {
        emit("ENV  GBP STATISTICS  SYSTEM SYS1  GROUP DSG1  POOL GBP1  GENERATED");
        writeBpp();
        writeBps();
        writeBpo();
        writeBpc();
        if (m_opt.longLine > 0) writeLongLine();
    }

  private:
    void emit(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), m_out);
        std::fwrite(m_opt.lineEnd.data(), 1, m_opt.lineEnd.size(), m_out);
    }

    void makeObjects() {
        static const std::vector<std::string> databases = {"PAYROLL", "ORDERS", "STOCK",
                                                           "CUSTMR",  "LEDGER", "HRDATA"};
        static const std::vector<std::string> spaces = {"TSMAIN", "TSHIST",  "TSCODE",
                                                        "TSLOG",  "TSDAILY", "TSARCH"};
        const int count = 12 + static_cast<int>(m_rng.range(0, 12));
        for (int i = 0; i < count; ++i) {
            const std::string& db = m_rng.pick(databases);
            const int kind = static_cast<int>(m_rng.range(0, 9));
            ObjectName obj;
            obj.type = kind < 6 ? 'T' : (kind < 9 ? 'I' : '*');
            const std::string prefix = obj.type == 'I' ? "IX" : "";
            obj.name = db + std::to_string(1 + i % 4) + "." + prefix + m_rng.pick(spaces) +
                       std::to_string(i + 1);
            obj.partitions = m_rng.range(0, 2) == 0 ? static_cast<int>(m_rng.range(2, 6)) : 0;
            m_objects.push_back(obj);
        }
    }

    void writeBpp() {
        Line l("*BPP", 1657);
        l.put(5, 16, kHeaderText);
        l.put(21, 10, "2026-11-27");
        l.put(31, 8, "14:05:00");
        l.put(39, 4, "SYS1");
        l.put(43, 4, "V8R1");
        l.put(47, 4, "GBPA");
        l.put(51, 4, kGroup);
        l.integer(55, 10, m_rng.range(0, 40));
        l.integer(65, 5, m_opt.members);
        for (int i = 1; i <= 32; ++i) {
            const int b = 70 + 44 * (i - 1);
            if (i <= m_opt.members) {
                l.put(b, 4, m_members[std::size_t(i - 1)]);
                l.integer(b + 4, 10, 5000 * m_rng.range(4, 40));
                l.real(b + 14, 6, static_cast<double>(m_rng.range(50, 90)), 1);
                l.put(b + 20, 4, m_rng.range(0, 3) == 0 ? "FIFO" : "LRU");
                l.integer(b + 24, 10, m_rng.range(100000, 90000000));
                l.integer(b + 34, 10, m_rng.range(0, 12));
            } else {
                l.integer(b + 4, 10, 0);
                l.integer(b + 14, 6, 0);
                l.integer(b + 24, 10, 0);
                l.integer(b + 34, 10, 0);
            }
        }
        l.put(1478, 6, "GBP1");
        l.put(1484, 1, "Y");
        l.integer(1485, 5, m_opt.sims);
        l.put(1490, 8, "01:15:30");
        for (int n = 1; n <= 8; ++n) {
            const int b = 1498 + 20 * (n - 1);
            const bool run = n <= m_opt.sims;
            l.integer(b, 10, run ? m_sizes[std::size_t(n - 1)].dirEntries : 0);
            l.integer(b + 10, 10, run ? m_sizes[std::size_t(n - 1)].dataEntries : 0);
        }
        emit(l.text());
    }

    // The eight simulation groups: figures that improve with the pool size.
    void putSimulations(Line& l, std::int64_t getPages, double baseRatio) {
        for (int j = 1; j <= 8; ++j) {
            const int s = 369 + 76 * (j - 1);
            if (j > m_opt.sims) {
                for (int off : {0, 10, 20, 30, 40, 50, 66}) l.integer(s + off, 10, 0);
                l.integer(s + 60, 6, 0);
                continue;
            }
            const double ratio =
                std::min(99.9, baseRatio + (100.0 - baseRatio) * (1.0 - 1.0 / (1.0 + 0.35 * j)));
            const auto hits =
                static_cast<std::int64_t>(static_cast<double>(getPages) * ratio / 100);
            l.integer(s, 10, hits);
            l.integer(s + 10, 10, static_cast<std::int64_t>(hits * m_rng.real(0.001, 0.02) / j));
            l.integer(s + 20, 10, static_cast<std::int64_t>(hits * m_rng.real(0.0005, 0.01)));
            l.real(s + 30, 10, static_cast<double>(hits) / 4530.0, 3);
            l.real(s + 40, 10, static_cast<double>(getPages) / 4530.0 * m_rng.real(0.2, 0.6), 3);
            l.real(s + 50, 10, static_cast<double>(getPages - hits) / 4530.0, 3);
            l.real(s + 60, 6, ratio, 2);
            l.integer(s + 66, 10, hits + m_rng.range(0, 1000));
        }
    }

    Line bpsLine(char poolType, char recordType, const std::string& ssName) {
        Line l("*BPS", 986);
        l.put(5, 16, kHeaderText);
        l.put(21, 1, std::string_view(&poolType, 1));
        l.put(22, 1, std::string_view(&recordType, 1));
        l.put(39, 4, ssName);
        return l;
    }

    void writeBps() {
        long written = 0;
        auto put = [&](const Line& l) {
            if (written >= m_opt.bps) return false;
            emit(l.text());
            ++written;
            return true;
        };
        // Pool-level records: the group pool, then each member's local pool.
        for (int p = 0; p <= m_opt.members; ++p) {
            const bool group = p == 0;
            Line l =
                bpsLine(group ? 'G' : 'L', 'B', group ? kGroup : m_members[std::size_t(p - 1)]);
            l.put(23, 6, group ? "ALL" : "");
            const std::int64_t getPages = m_rng.range(2000000, 80000000);
            l.integer(43, 10, getPages);
            l.integer(53, 10, getPages / 3);
            l.real(63, 6, m_rng.real(0, 15), 2);
            l.integer(359, 5, 0);
            l.integer(364, 5, 0);
            putSimulations(l, getPages, m_rng.real(35, 70));
            l.integer(977, 5, 0);
            l.integer(982, 5, 0);
            if (!put(l)) return;
        }
        // Object records, spread over the group pool and the local pools so
        // that even a small file has objects in each.
        static const std::vector<std::string> caches = {"ALL", "CHANGE", "NONE", "SYSTEM"};
        static const std::vector<std::string> shares = {"GBP-DEP", "NON-GBPDEP", "R/W", "R/O"};
        const std::size_t scopes = static_cast<std::size_t>(m_opt.members) + 1;
        for (std::size_t round = 0;; ++round) {
            // Each pass over the objects shifts their scopes by one.
            const ObjectName& obj = m_objects[round % m_objects.size()];
            const int scope = static_cast<int>((round + round / m_objects.size()) % scopes);
            const bool group = scope == 0;
            const char poolType = group ? 'G' : 'L';
            const std::string ssName = group ? kGroup : m_members[std::size_t(scope - 1)];
            const std::string cache = m_rng.pick(caches);
            const std::string share = m_rng.pick(shares);
            for (int part = 0; part <= obj.partitions; ++part) {
                Line l = bpsLine(poolType, obj.type, ssName);
                l.put(23, 6, cache);
                l.put(29, 10, share);
                const std::int64_t getPages = m_rng.range(1000, 4000000);
                l.integer(43, 10, getPages);
                l.integer(53, 10, getPages * m_rng.range(10, 90) / 100);
                l.real(63, 6, m_rng.real(0, 30), 2);
                l.put(77, 282, obj.name);
                l.integer(359, 5, obj.partitions);
                l.integer(364, 5, part);
                putSimulations(l, getPages, m_rng.real(20, 80));
                l.integer(977, 5, m_rng.range(0, 99999));
                l.integer(982, 5, m_rng.range(0, 20000));
                if (!put(l)) return;
            }
        }
    }

    void writeBpo() {
        for (long i = 0; i < m_opt.bpo; ++i) {
            Line l("*BPO", 303);
            l.put(5, 16, kHeaderText);
            const bool included = i % 2 == 0;
            l.put(21, 1, included ? "I" : "E");
            const std::string name = included ? m_objects[std::size_t(i) % m_objects.size()].name
                                              : "TEMPDB" + std::to_string(i) + ".TSWORK" +
                                                    std::to_string(m_rng.range(1, 99));
            l.put(22, 282, name);
            emit(l.text());
        }
    }

    void writeBpc() {
        static const std::vector<std::string> caches = {"ALL", "CHANGE", "NONE", "SYSTEM"};
        for (long i = 0; i < m_opt.bpc; ++i) {
            const ObjectName& obj = m_objects[std::size_t(i * 5 + 1) % m_objects.size()];
            Line l("*BPC", 313);
            l.put(5, 16, kHeaderText);
            l.put(21, 6, m_rng.pick(caches));
            l.put(27, 282, obj.name);
            l.integer(309, 5, obj.partitions > 0 ? m_rng.range(1, obj.partitions) : 0);
            emit(l.text());
        }
    }

    // One record line of the given length; only its first 303 columns are a
    // *BPO record, the rest is filler.
    void writeLongLine() {
        std::string text(static_cast<std::size_t>(std::max(4L, m_opt.longLine)), 'x');
        std::memcpy(text.data(), "*BPO", 4);
        if (text.size() > 21) text[20] = 'I';
        emit(text);
    }

    Options m_opt;
    std::FILE* m_out;
    Rng m_rng;
    std::vector<std::string> m_members;
    std::vector<SimSize> m_sizes;
    std::vector<ObjectName> m_objects;
};

int usage() {
    std::fprintf(stderr,
                 "usage: virelda-genstat --bps N --members M --sims S --seed K --out PATH\n"
                 "                       [--bpo N] [--bpc N] [--line-end crlf|cr|lf]\n"
                 "                       [--long-line BYTES]\n");
    return 2;
}

bool parseNumber(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        long number = 0;
        if (arg == "--out") {
            opt.out = value;
        } else if (arg == "--line-end") {
            const std::string_view v = value;
            if (v == "crlf") {
                opt.lineEnd = "\r\n";
            } else if (v == "cr") {
                opt.lineEnd = "\r";
            } else if (v == "lf") {
                opt.lineEnd = "\n";
            } else {
                return usage();
            }
        } else if (!parseNumber(value, 0, 2000000000L, number)) {
            return usage();
        } else if (arg == "--bps") {
            opt.bps = number;
        } else if (arg == "--members") {
            if (number < 1 || number > 32) return usage();
            opt.members = static_cast<int>(number);
        } else if (arg == "--sims") {
            if (number < 1 || number > 8) return usage();
            opt.sims = static_cast<int>(number);
        } else if (arg == "--seed") {
            opt.seed = static_cast<std::uint64_t>(number);
        } else if (arg == "--bpo") {
            opt.bpo = number;
        } else if (arg == "--bpc") {
            opt.bpc = number;
        } else if (arg == "--long-line") {
            opt.longLine = number;
        } else {
            return usage();
        }
    }
    if (opt.out.empty()) return usage();
    std::FILE* out = std::fopen(opt.out.c_str(), "wb");
    if (out == nullptr) {
        std::perror(opt.out.c_str());
        return 1;
    }
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    Generator(opt, out).run();
    const bool writeFailed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || writeFailed) {
        std::perror(opt.out.c_str());
        return 1;
    }
    return 0;
}
