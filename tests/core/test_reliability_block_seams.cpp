// The loader reads in large blocks; every seam between two blocks is a place
// where a line end, a tag or "ENV" can be split. Files are built so that such
// a thing straddles a seam at several offsets, and the loader's counts must
// match a plain model of the framing. (The fuzzer's inputs are far smaller
// than one block and never reach these seams.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../fuzz/framing_model.h"
#include "statfile/line_source.h"
#include "statfile/loader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t Block = virelda::LineSource::BlockBytes;
constexpr std::size_t ChdBlock = 64 * 1024;  // the *CHD pre-read's block

class CountingSink final : public virelda::LoaderSink {
  public:
    void setProgressVisible(bool) override {}
    void setProgress(int percent) override { maxPercent = std::max(maxPercent, percent); }
    void showBox(std::string_view title, std::string_view, virelda::BoxIcon) override {
        titles.emplace_back(title);
    }
    void processPending() override {}
    std::vector<std::string> titles;
    int maxPercent = 0;
};

std::string bpoLine(int k) {
    std::string line = "*BPO" + std::string(16, ' ') + "I" + "SEAM" + std::to_string(k);
    line.resize(303, ' ');
    return line;
}

// A filler line of exactly `length` bytes that no reader takes.
std::string filler(std::size_t length) {
    return std::string(length, 'f')
        .replace(0, std::min<std::size_t>(4, length), "*BPX", 0, std::min<std::size_t>(4, length));
}

// *BPO lines `first` to `first + count - 1`, each with `end`.
std::string records(int count, std::string_view end = "\r\n", int first = 1) {
    std::string out;
    for (int k = first; k < first + count; ++k) out += bpoLine(k) + std::string(end);
    return out;
}

struct Case {
    std::string name;
    std::string bytes;
};

void expectLikeTheModel(const Case& c) {
    SCOPED_TRACE(c.name);
    const fs::path path =
        fs::temp_directory_path() / ("virelda-seam-" + std::to_string(getpid()) + ".gbp");
    std::ofstream(path, std::ios::binary) << c.bytes;
    virelda::StatFileState file;
    CountingSink sink;
    virelda::OpenChosenFile(file, virelda::NumberFormat{}, sink, path.string());
    fs::remove(path);

    const framing_model::Expected want = framing_model::expect(c.bytes);
    EXPECT_EQ(file.loader.LineCounter, want.lines);
    EXPECT_EQ(file.data.BpoCount(), want.bpo);
    for (int k = 1; k <= file.data.BpoCount(); ++k) {
        const auto& r = file.data.BpoList[static_cast<std::size_t>(k - 1)];
        ASSERT_EQ(r.ObjectName.trimmed(), "SEAM" + std::to_string(k)) << "record " << k;
    }
    EXPECT_LE(sink.maxPercent, 100);
    // A valid file earns no box; a refused first line only the environment warning.
    if (want.lines > 1) {
        EXPECT_TRUE(sink.titles.empty()) << sink.titles.front();
    }
}

TEST(ReliabilityBlockSeams, LineEndsAcrossTheSeam) {
    const std::string head = "ENV SEAMS\r\n" + bpoLine(1) + "\r\n";
    for (const std::size_t seam : {Block, 2 * Block}) {
        for (int d = -3; d <= 2; ++d) {
            // The filler's line end starts at seam + d.
            const std::string fill = filler(seam + d - head.size());
            const std::string at = std::to_string(seam / Block) + " block(s) " + std::to_string(d);
            expectLikeTheModel({"CR LF at " + at, head + fill + "\r\n" + records(3, "\r\n", 2)});
            expectLikeTheModel({"lone CR at " + at, head + fill + "\r" + records(3, "\r", 2)});
            // LF alone does not end a line: the rest is one line with the filler.
            expectLikeTheModel({"LF at " + at, head + fill + "\n" + records(3, "\n", 2)});
        }
    }
}

TEST(ReliabilityBlockSeams, EnvAndChdAcrossTheSeam) {
    std::vector<Case> cases;
    for (const std::size_t seam : {Block, 2 * Block}) {
        for (int d = -3; d <= 1; ++d) {
            // "ENV" of a first line longer than a block starts at seam + d.
            const std::string line = std::string(seam + d, 'e') + "ENV" + std::string(50, 'e');
            const std::string at = std::to_string(seam / Block) + " block(s) " + std::to_string(d);
            cases.push_back({"ENV at " + at, line + "\r\n" + records(2)});
            cases.push_back(
                {"EN at " + at + ", no V", std::string(seam + d, 'e') + "EN\r\n" + records(2)});
        }
    }
    for (int d = -4; d <= 1; ++d) {
        // "*CHD" of the first line starts at the pre-read's seam + d.
        cases.push_back({"*chd at " + std::to_string(d),
                         std::string(ChdBlock + d, 'c') + "*cHd ENV\r\n" + records(2)});
    }
    for (const Case& c : cases) expectLikeTheModel(c);
}

TEST(ReliabilityBlockSeams, RecordLineLongerThanABlock) {
    const std::string huge = bpoLine(2) + std::string(Block + 10, 'z');
    expectLikeTheModel({"a *BPO line past one block",
                        "ENV\r\n" + bpoLine(1) + "\r\n" + huge + "\r\n" + bpoLine(3) + "\r\n"});
    expectLikeTheModel(
        {"the same, last line without an end", "ENV\r\n" + bpoLine(1) + "\r\n" + huge});
}

}  // namespace
