// The loader on files that are not what they seem: paths that are no regular
// file (they must be refused without a hang or an endless read) and files
// that shrink or vanish while they are read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "statfile/line_source.h"
#include "statfile/loader.h"
#include "statfile/loader_threads.h"

namespace {

namespace fs = std::filesystem;
using virelda::BoxIcon;

struct Box {
    std::string title;
    std::string text;
    BoxIcon icon;
};

class RecordingSink final : public virelda::LoaderSink {
  public:
    void setProgressVisible(bool visible) override { visibility.push_back(visible); }
    void setProgress(int percent) override {
        maxPercent = std::max(maxPercent, percent);
        lastPercent = percent;
    }
    void showBox(std::string_view title, std::string_view text, BoxIcon icon) override {
        boxes.push_back({std::string(title), std::string(text), icon});
    }
    void processPending() override {
        ++pendingCalls;
        if (onPending) onPending(pendingCalls);
    }
    // Set by the test, from the loading thread or, to rescue a load that
    // does not return, from another one.
    bool stopRequested() const override { return stop; }

    std::vector<Box> boxes;
    std::vector<bool> visibility;
    int lastPercent = -1;
    int maxPercent = -1;
    int pendingCalls = 0;
    std::function<void(int call)> onPending;
    std::atomic<bool> stop{false};
};

// A folder of its own under the system's temporary folder, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "virelda-rel-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path operator/(const std::string& name) const { return m_path / name; }
    const fs::path& path() const { return m_path; }

  private:
    fs::path m_path;
};

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `load` on a thread; when it has not returned by the deadline, `rescue`
// must make it return (for example by giving a blocked open a writer), and the
// result is false.
bool finishesInTime(const std::function<void()>& load, const std::function<void()>& rescue,
                    std::chrono::seconds deadline = std::chrono::seconds(10)) {
    auto done = std::async(std::launch::async, load);
    if (done.wait_for(deadline) == std::future_status::ready) return true;
    rescue();
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Nothing more can be done in this process: say so rather than hang.
        std::fprintf(stderr, "the load neither finished nor could be released\n");
        std::_Exit(1);
    }
    return false;
}

struct LoadResult {
    virelda::StatFileState file;
    RecordingSink sink;
};

void titlesAndIcons(const std::vector<Box>& boxes, std::vector<std::string>& out) {
    for (const Box& b : boxes) out.push_back(b.title + "/" + std::to_string(int(b.icon)));
}

// The boxes a path that cannot be opened at all earns: the reference for every
// path that is refused.
std::vector<std::string> missingFileBoxes(const ScratchDir& dir) {
    LoadResult r;
    virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink,
                            (dir / "does-not-exist.gbp").string());
    std::vector<std::string> out;
    titlesAndIcons(r.sink.boxes, out);
    return out;
}

void expectRefused(const LoadResult& r, const std::vector<std::string>& reference) {
    std::vector<std::string> got;
    titlesAndIcons(r.sink.boxes, got);
    EXPECT_EQ(got, reference);
    ASSERT_FALSE(r.sink.boxes.empty());
    EXPECT_EQ(r.sink.boxes.front().title, "Read GBP File");
    EXPECT_FALSE(r.sink.boxes.front().text.empty());
    EXPECT_EQ(r.sink.boxes.back().text, "Incorrect File Format, Use A Flat File");
    EXPECT_EQ(r.file.data.BpsCount() + r.file.data.BpoCount() + r.file.data.BpcCount(), 0);
    // The bar is shown only while record lines are read.
    for (bool visible : r.sink.visibility) EXPECT_FALSE(visible);
}

TEST(ReliabilityOnlyRegularFiles, DirectoryGetsTheFileFailureBox) {
    ScratchDir dir;
    const auto reference = missingFileBoxes(dir);
    LoadResult r;
    virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, dir.path().string());
    expectRefused(r, reference);
    EXPECT_EQ(r.sink.boxes.front().text, std::strerror(EISDIR));
}

TEST(ReliabilityOnlyRegularFiles, EndlessDeviceIsRefusedWithoutReading) {
    ScratchDir dir;
    const auto reference = missingFileBoxes(dir);
    const long rssBefore = peakRssKb();
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(device);
        LoadResult r;
        ASSERT_TRUE(finishesInTime(
            [&] { virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, device); },
            [] {}));
        expectRefused(r, reference);
    }
    // Reading an endless device would take memory without bound.
    EXPECT_LT(peakRssKb() - rssBefore, 64 * 1024);
}

TEST(ReliabilityOnlyRegularFiles, FifoWithoutWriterDoesNotBlock) {
    ScratchDir dir;
    const auto reference = missingFileBoxes(dir);
    const std::string fifo = (dir / "pipe.gbp").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    LoadResult r;
    const bool inTime = finishesInTime(
        [&] { virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, fifo); },
        [&] {
            // A writer that opens and leaves releases an open
            // that blocks for one.
            const int fd = open(fifo.c_str(), O_RDWR);
            if (fd >= 0) close(fd);
        });
    ASSERT_TRUE(inTime) << "opening a FIFO without a writer blocked the load";
    expectRefused(r, reference);
}

TEST(ReliabilityOnlyRegularFiles, FifoWithEndlessWriterIsRefused) {
    ScratchDir dir;
    const auto reference = missingFileBoxes(dir);
    const std::string fifo = (dir / "pipe.gbp").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);

    // A writer that never ends: one endless first line that holds "ENV".
    std::atomic<bool> stop{false};
    const int writeEnd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writeEnd, 0) << std::strerror(errno);
    std::thread writer([&] {
        const std::string chunk = "ENV" + std::string(4093, 'x');
        while (!stop) {
            if (write(writeEnd, chunk.data(), chunk.size()) < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    const auto stopWriter = [&] {
        if (stop.exchange(true)) return;
        writer.join();
        close(writeEnd);  // the last writer gone: a reader sees the end
    };

    const long rssBefore = peakRssKb();
    LoadResult r;
    const bool inTime = finishesInTime(
        [&] { virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, fifo); },
        stopWriter);
    stopWriter();
    ASSERT_TRUE(inTime) << "the load kept reading an endless pipe";
    expectRefused(r, reference);
    EXPECT_LT(peakRssKb() - rssBefore, 64 * 1024);
}

// ENV line, then `lines` *BPO lines; line k (1-based) names object OBJk.
struct BpoFile {
    static constexpr std::string_view Env = "ENV RELIABILITY\r\n";
    static constexpr std::size_t LineBytes = 303 + 2;

    static std::string objectName(int k) { return "OBJ" + std::to_string(k); }

    static void write(const std::string& path, int lines) {
        std::string bytes(Env);
        bytes.reserve(Env.size() + LineBytes * static_cast<std::size_t>(lines));
        for (int k = 1; k <= lines; ++k) {
            std::string line = "*BPO" + std::string(16, 'H') + "I" + objectName(k);
            line.resize(303, ' ');
            bytes += line;
            bytes += "\r\n";
        }
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The records are the file's first lines, in order and intact.
    static void expectPrefix(const virelda::StatisticsDataSet& data) {
        for (int k = 1; k <= data.BpoCount(); ++k) {
            const auto& record = data.BpoList[static_cast<std::size_t>(k - 1)];
            ASSERT_EQ(record.ObjectName.trimmed(), objectName(k)) << "record " << k;
            ASSERT_EQ(record.ListType.view(), "I") << "record " << k;
        }
    }
};

TEST(ReliabilityChangingFile, ShrinkingFileEndsTheLoadWithTheFailureBox) {
    constexpr int Lines = 12000;  // about 3.6 MB: several read blocks
    struct Case {
        const char* name;
        std::int64_t keepBytes;  // the size the file is cut to
    };
    // 2.5 MB + 100 cuts a line in the middle, well beyond the first block.
    const std::int64_t midLine = 2'500'000 + 100;
    for (const Case& c : {Case{"to nothing", 0}, Case{"in the middle of a line", midLine}}) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = (dir / "shrinks.gbp").string();
        BpoFile::write(path, Lines);
        LoadResult r;
        r.sink.onPending = [&](int call) {
            if (call == 50) {
                ASSERT_EQ(truncate(path.c_str(), c.keepBytes), 0);
            }
        };
        virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, path);

        ASSERT_EQ(r.sink.boxes.size(), 1u);
        EXPECT_EQ(r.sink.boxes[0].title, "Read GBP File");
        EXPECT_EQ(r.sink.boxes[0].icon, BoxIcon::Information);
        EXPECT_FALSE(r.sink.boxes[0].text.empty());
        // What was read before the cut stays, in order and undamaged.
        EXPECT_GT(r.file.data.BpoCount(), 49);
        EXPECT_LT(r.file.data.BpoCount(), Lines);
        BpoFile::expectPrefix(r.file.data);
        if (c.keepBytes > 0) {
            const auto whole = (c.keepBytes - std::int64_t(BpoFile::Env.size())) /
                               std::int64_t(BpoFile::LineBytes);
            EXPECT_EQ(r.file.data.BpoCount(), whole) << "every complete line, no more";
        }
        // The load ended normally: bar hidden, at 100.
        ASSERT_FALSE(r.sink.visibility.empty());
        EXPECT_FALSE(r.sink.visibility.back());
        EXPECT_EQ(r.sink.lastPercent, 100);
        EXPECT_LE(r.sink.maxPercent, 100);

        // Nothing of the cut load lingers: the next load reads the cut file as
        // it now is, its unended last piece as the last line.
        LoadResult again;
        virelda::OpenChosenFile(again.file, virelda::NumberFormat{}, again.sink, path);
        EXPECT_EQ(again.file.data.BpoCount(), c.keepBytes > 0 ? r.file.data.BpoCount() + 1 : 0);
    }
}

// A file whose name goes away while it is read (deleted, or another file put
// in its place) ends the load like a cut file: one box, what was read kept.
TEST(ReliabilityChangingFile, FileRemovedOrReplacedWhileReadEndsTheLoadWithTheFailureBox) {
    constexpr int Lines = 8000;  // about 2.4 MB: several read blocks
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "deleted");
        ScratchDir dir;
        const std::string path = (dir / "goes.gbp").string();
        const std::string other = (dir / "other.gbp").string();
        BpoFile::write(path, Lines);
        BpoFile::write(other, 3);
        LoadResult r;
        r.sink.onPending = [&](int call) {
            if (call != 50) return;
            if (replace) {
                ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
            } else {
                ASSERT_EQ(unlink(path.c_str()), 0);
            }
        };
        virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, path);
        ASSERT_EQ(r.sink.boxes.size(), 1u);
        EXPECT_EQ(r.sink.boxes[0].title, "Read GBP File");
        EXPECT_EQ(r.sink.boxes[0].icon, BoxIcon::Information);
        EXPECT_EQ(r.sink.boxes[0].text, "No such file or directory");
        EXPECT_GT(r.file.data.BpoCount(), 49);
        EXPECT_LT(r.file.data.BpoCount(), Lines);
        BpoFile::expectPrefix(r.file.data);
        ASSERT_FALSE(r.sink.visibility.empty());
        EXPECT_FALSE(r.sink.visibility.back());
        EXPECT_EQ(r.sink.lastPercent, 100);
    }
}

// Threads reading a file that is cut meanwhile: the first piece that meets the
// cut ends the load with the one box, what came before it kept in order.
TEST(ReliabilityChangingFile, FileCutWhileThreadsReadIt) {
    constexpr int Lines = 12000;
    static std::string path;  // for the hook, which takes no captures
    static std::atomic<bool> cut{false};
    ScratchDir dir;
    path = (dir / "cut.gbp").string();
    BpoFile::write(path, Lines);
    cut = false;
    struct HookGuard {
        ~HookGuard() { virelda::RecordAppendHookForTesting = nullptr; }
    } guard;
    // A thread about to fill record 2000 cuts the file in the middle of line 8000.
    virelda::RecordAppendHookForTesting = [](std::size_t index) {
        if (index == 2000 && !cut.exchange(true)) {
            const auto at = BpoFile::Env.size() + BpoFile::LineBytes * 8000 + 100;
            if (truncate(path.c_str(), static_cast<off_t>(at)) != 0) std::abort();
        }
    };
    virelda::LoaderThreads threads(4);
    virelda::LoadOptions options;
    options.threadPool = &threads;
    options.pieceBytes = 64 * 1024;
    LoadResult r;
    virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, path, options);
    EXPECT_TRUE(cut);
    EXPECT_GT(r.file.loader.pieces, 1);
    BpoFile::expectPrefix(r.file.data);
    // Every piece before the cut was read before it, as a rule; but a piece
    // read at once after it fails too.
    ASSERT_LE(r.sink.boxes.size(), 1u);
    if (!r.sink.boxes.empty()) {
        EXPECT_EQ(r.sink.boxes[0].title, "Read GBP File");
        EXPECT_EQ(r.sink.boxes[0].icon, BoxIcon::Information);
        EXPECT_EQ(r.sink.boxes[0].text, "Input past end of file");
        EXPECT_LE(r.file.data.BpoCount(), 8000);
        // The environment line, the records, and the line that could not be read.
        EXPECT_EQ(r.file.loader.LineCounter, r.file.data.BpoCount() + 2);
    } else {
        EXPECT_EQ(r.file.data.BpoCount(), Lines);
    }
    ASSERT_FALSE(r.sink.visibility.empty());
    EXPECT_FALSE(r.sink.visibility.back());
    EXPECT_EQ(r.sink.lastPercent, 100);
}

// A collector still writing: the load reads the file as it was when it was
// opened, however much is appended meanwhile, and the bar ends at 100.
TEST(ReliabilityChangingFile, GrowingFileIsReadAsItWasAtTheOpen) {
    constexpr int Lines = 6000;  // about 1.8 MB: the append comes after the first block
    constexpr int Added = 3000;
    ScratchDir dir;
    const std::string path = (dir / "grows.gbp").string();
    BpoFile::write(path, Lines + Added);
    std::string tail;
    {
        std::ifstream in(path, std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), {});
        const std::size_t cut = BpoFile::Env.size() + BpoFile::LineBytes * Lines;
        tail = all.substr(cut);
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cut)), 0);
    }
    LoadResult r;
    r.sink.onPending = [&](int call) {
        if (call == 50) std::ofstream(path, std::ios::binary | std::ios::app) << tail;
    };
    virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, path);
    EXPECT_TRUE(r.sink.boxes.empty());
    EXPECT_EQ(r.file.data.BpoCount(), Lines);
    EXPECT_EQ(r.file.loader.LineCounter, Lines + 1);
    BpoFile::expectPrefix(r.file.data);
    EXPECT_LE(r.sink.maxPercent, 100);
    EXPECT_EQ(r.sink.lastPercent, 100);

    // The lines were there all along: the next load takes them.
    LoadResult again;
    virelda::OpenChosenFile(again.file, virelda::NumberFormat{}, again.sink, path);
    EXPECT_EQ(again.file.data.BpoCount(), Lines + Added);
}

// A writer that never stops no longer keeps the load going.
TEST(ReliabilityChangingFile, EndlessWriterCannotKeepTheLoadGoing) {
    constexpr int Lines = 4000;
    ScratchDir dir;
    const std::string path = (dir / "endless.gbp").string();
    BpoFile::write(path, Lines);
    std::string more;
    for (int k = 0; k < 200; ++k) more += "*BPO" + std::string(16, 'H') + "IMORE\r\n";
    LoadResult r;
    r.sink.onPending = [&](int call) {
        if (call > 10) std::ofstream(path, std::ios::binary | std::ios::app) << more;
    };
    ASSERT_TRUE(finishesInTime(
        [&] { virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, path); },
        [&] { r.sink.stop = true; }));
    EXPECT_EQ(r.file.data.BpoCount(), Lines);
    EXPECT_TRUE(r.sink.boxes.empty());
}

// Memory that runs out for a record: its one box, and the load ends there as
// after a read failure, the records read before kept.
TEST(ReliabilityOutOfMemory, OneBoxAndTheLoadEndsWithWhatWasRead) {
    struct Case {
        const char* name;
        std::string line;  // a record line of the kind
        std::string title;
        std::int32_t (virelda::StatisticsDataSet::*count)() const;
    };
    std::string bps = "*BPS";
    bps.resize(986, ' ');
    const Case cases[] = {
        {"*BPO", "*BPO" + std::string(16, 'H') + "IOBJ", "Read GBP BPO Information",
         &virelda::StatisticsDataSet::BpoCount},
        // Blank numbers: a box per field, and none of them ends the load.
        {"*BPS", bps, "Read GBP BPS Information", &virelda::StatisticsDataSet::BpsCount},
    };
    constexpr int Lines = 300;
    constexpr int Kept = 120;
    struct HookGuard {
        ~HookGuard() { virelda::RecordAppendHookForTesting = nullptr; }
    } guard;
    virelda::RecordAppendHookForTesting = [](std::size_t listSize) {
        if (listSize >= Kept) throw std::bad_alloc();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = (dir / "big.gbp").string();
        std::string bytes = "ENV\r\n";
        for (int k = 0; k < Lines; ++k) bytes += c.line + "\r\n";
        std::ofstream(path, std::ios::binary) << bytes;

        LoadResult r;
        virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, path);
        std::vector<Box> memoryBoxes;
        for (const Box& b : r.sink.boxes) {
            if (b.text.find(std::strerror(ENOMEM)) != std::string::npos) memoryBoxes.push_back(b);
        }
        ASSERT_EQ(memoryBoxes.size(), 1u);
        EXPECT_EQ(memoryBoxes[0].title, c.title);
        EXPECT_EQ(memoryBoxes[0].text,
                  virelda::ReaderErrorText(std::strerror(ENOMEM), 0, Kept + 2, 0));
        EXPECT_EQ(r.sink.boxes.back().text, memoryBoxes[0].text) << "a box after it";
        EXPECT_EQ((r.file.data.*c.count)(), Kept);
        EXPECT_EQ(r.file.loader.LineCounter, Kept + 2);
        // Ended as after a read failure: the bar hidden, at 100.
        ASSERT_FALSE(r.sink.visibility.empty());
        EXPECT_FALSE(r.sink.visibility.back());
        EXPECT_EQ(r.sink.lastPercent, 100);
    }
    // The next load starts afresh.
    virelda::RecordAppendHookForTesting = nullptr;
    ScratchDir dir;
    const std::string path = (dir / "again.gbp").string();
    BpoFile::write(path, Lines);
    LoadResult again;
    virelda::OpenChosenFile(again.file, virelda::NumberFormat{}, again.sink, path);
    EXPECT_TRUE(again.sink.boxes.empty());
    EXPECT_EQ(again.file.data.BpoCount(), Lines);
}

// One line of tens of megabytes, read in blocks: the window's messages run
// between the blocks, and a stop then ends the read at once, silently. Read
// by the calling thread alone, and by several (which let the window's
// messages run while they read).
class ReliabilityLongLine : public ::testing::TestWithParam<bool> {
  protected:
    static constexpr std::size_t LineBytes = 48u << 20;

    bool parallel() const { return GetParam(); }
    // The threads' first pass of messages comes after some milliseconds, when
    // they may have read much more than a block.
    int stopAt() const { return parallel() ? 2 : 6; }
    virelda::LoadOptions options() const {
        virelda::LoadOptions o;
        o.threads = parallel() ? 4 : 1;
        return o;
    }

    // `first` ahead of a line of LineBytes without "*CHD", then a record.
    std::string writeFile(const std::string& first) {
        const std::string path = (m_dir / "long.gbp").string();
        std::string line(LineBytes, 'x');
        line.replace(0, 4, "*BPO");
        std::ofstream(path, std::ios::binary)
            << first << line << "\r\n*BPO" << std::string(16, 'H') << "ILAST\r\n";
        return path;
    }

    // Loads `path`, a stop asked for in the stopAt()'th pass of messages.
    void loadWithStop(const std::string& path) {
        r.sink.onPending = [&](int call) {
            if (call == stopAt()) r.sink.stop = true;
        };
        ASSERT_TRUE(finishesInTime(
            [&] {
                virelda::OpenChosenFile(r.file, virelda::NumberFormat{}, r.sink, path, options());
            },
            [] {}));
    }

    void expectStoppedQuietly() {
        EXPECT_EQ(r.sink.pendingCalls, stopAt()) << "read on after the stop";
        EXPECT_TRUE(r.sink.boxes.empty());
        EXPECT_EQ(r.file.data.BpoCount(), 0);
    }

    ScratchDir m_dir;
    LoadResult r;
};

INSTANTIATE_TEST_SUITE_P(Threads, ReliabilityLongLine, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "parallel" : "serial"; });

TEST_P(ReliabilityLongLine, StopDuringALongRecordLine) {
    loadWithStop(writeFile("ENV\r\n"));
    expectStoppedQuietly();
    EXPECT_EQ(r.file.loader.LineCounter, 1);  // only the ENV line counted
    // The bar moved during the line, and the read stopped near its start.
    if (!parallel()) {
        EXPECT_GT(r.sink.maxPercent, 0);
    }
    EXPECT_LT(r.sink.maxPercent, 50);
    // Left as a stop leaves a load: the bar not hidden again.
    ASSERT_FALSE(r.sink.visibility.empty());
    EXPECT_TRUE(r.sink.visibility.back());
}

TEST_P(ReliabilityLongLine, StopDuringTheFirstLineCheck) {
    // The long line is the first: the *CHD check reads it before the load.
    loadWithStop(writeFile(""));
    expectStoppedQuietly();
    EXPECT_EQ(r.file.loader.LineCounter, 0) << "the load began";
    EXPECT_TRUE(r.sink.visibility.empty());
    EXPECT_EQ(r.sink.maxPercent, -1);
}

TEST_P(ReliabilityLongLine, WithoutAStopMessagesRunThroughoutTheLine) {
    struct Case {
        const char* name;
        std::string first;
        int minPasses;  // one per block of the line
    };
    // The load's blocks are LineSource::BlockBytes, the *CHD check's 64 KB.
    const int loadBlocks = static_cast<int>(LineBytes / virelda::LineSource::BlockBytes);
    for (const Case& c : {Case{"record line", "ENV\r\n", loadBlocks - 1},
                          Case{"first line", "", static_cast<int>(LineBytes >> 16) - 1}}) {
        SCOPED_TRACE(c.name);
        LoadResult plain;
        std::vector<int> percentAtPass;
        plain.sink.onPending = [&](int) { percentAtPass.push_back(plain.sink.lastPercent); };
        virelda::OpenChosenFile(plain.file, virelda::NumberFormat{}, plain.sink, writeFile(c.first),
                                options());
        // Threads reading a record line let them run by the clock instead.
        if (!parallel() || c.first.empty()) {
            EXPECT_GE(plain.sink.pendingCalls, c.minPasses);
        }
        if (!c.first.empty()) {
            EXPECT_EQ(plain.file.data.BpoCount(), 2);
            EXPECT_TRUE(plain.sink.boxes.empty());
            EXPECT_EQ(plain.sink.lastPercent, 100);
            // The bar took steps through the line, not one jump at its end.
            const auto distinct = std::set<int>(percentAtPass.begin(), percentAtPass.end());
            if (!parallel()) {
                EXPECT_GT(distinct.size(), static_cast<std::size_t>(loadBlocks / 2));
            }
        }
    }
}

}  // namespace
