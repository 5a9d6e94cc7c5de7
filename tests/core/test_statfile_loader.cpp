#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "statfile/dataset.h"
#include "statfile/line_source.h"
#include "statfile/loader.h"
#include "statfile_test_support.h"

using namespace virelda;
using statfile_test::crlf;
using statfile_test::FixedLine;
using statfile_test::fullBpsLine;
using statfile_test::RecordingSink;
using statfile_test::ScratchDir;

namespace {

const std::string kEnvWarning = "box File IO: Incorrect File Format, Use A Flat File";

std::string loaderBox(std::string_view text) {
    return "box Read GBP File: " + std::string(text);
}

class Loader : public ::testing::Test {
  protected:
    void open(const std::string& path) { OpenChosenFile(file, format, sink, path); }
    void openBytes(std::string_view bytes) { open(dir.write("file.gbp", bytes)); }

    ScratchDir dir;
    StatFileState file;
    NumberFormat format;
    RecordingSink sink;
};

std::string bpoLine(std::string_view name, char listType = 'I') {
    FixedLine l("*BPO", 303);
    l.put(21, std::string(1, listType)).put(22, name);
    return l.str();
}

TEST_F(Loader, EachRecordKindIsDispatchedInFileOrder) {
    FixedLine bpp("*BPP", 69);
    bpp.right(55, 10, "0").right(65, 5, "3");  // the rest is missing: 145 field reports
    const std::string bytes =
        crlf({"xx ENV xx", bpoLine("DB1.TS1"), FixedLine("*BPC", 313).put(309, "2").str(),
              bpp.str(), fullBpsLine().str()});
    openBytes(bytes);
    EXPECT_EQ(file.loader.LineCounter, 5);
    EXPECT_EQ(file.loader.BytesRead, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(file.data.BpoCount(), 1);
    EXPECT_EQ(file.data.BpcCount(), 1);
    EXPECT_EQ(file.data.BpsCount(), 1);
    EXPECT_EQ(file.data.bppInfo.NoOfMembers, 3);
    ASSERT_EQ(sink.boxes.size(), 145u);
    EXPECT_NE(sink.boxes[0].text.find("Data Line         : \"4\""), std::string::npos);
    // The bar: shown before the record lines, hidden at the end at 100.
    const auto visible = std::find(sink.log.begin(), sink.log.end(), "visible");
    const auto hidden = std::find(sink.log.begin(), sink.log.end(), "hidden");
    ASSERT_NE(visible, sink.log.end());
    ASSERT_NE(hidden, sink.log.end());
    EXPECT_LT(visible, hidden);
    EXPECT_EQ(sink.progress.back(), 100);
    EXPECT_EQ(sink.pending, 6);  // one per line and one at the end
    EXPECT_FALSE(file.loader.fileCompatabilityError);
}

TEST_F(Loader, ProgressIsShownOnceAndOnlyWhenItChanges) {
    // 1,000 bytes: a first line of 98 characters is 10 percent.
    std::string bytes = crlf({"ENV" + std::string(95, ' ')});
    while (bytes.size() < 1000) bytes += crlf({std::string(8, 'x')});
    bytes.resize(1000);
    openBytes(bytes);
    ASSERT_FALSE(sink.progress.empty());
    EXPECT_EQ(sink.progress.front(), 10);
    EXPECT_TRUE(std::is_sorted(sink.progress.begin(), sink.progress.end()));
    EXPECT_EQ(std::adjacent_find(sink.progress.begin(), sink.progress.end()), sink.progress.end());
    EXPECT_EQ(sink.progress.back(), 100);
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(Loader, FirstLineIsOnlyTheEnvironmentCheck) {
    openBytes(crlf({"*BPO ENV", bpoLine("DB1.TS1")}));
    EXPECT_EQ(file.data.BpoCount(), 1);
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(Loader, FirstLineWithoutEnvIsRefusedWithTheWarning) {
    openBytes(crlf({"env in lower case", bpoLine("DB1.TS1")}));
    // 19 of 324 bytes read: 6 percent, then the warning, then the bar back to 0.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"progress 6", kEnvWarning, "progress 0"}));
    EXPECT_EQ(sink.boxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(file.data.BpoCount(), 0);
    EXPECT_TRUE(file.loader.fileCompatabilityError);
    EXPECT_EQ(file.loader.LineCounter, 1);
}

TEST_F(Loader, ChdInAnyCaseRefusesSilentlyBeforeTheEnvCheck) {
    for (const char* first : {"ENV *chd", "*CHD", "xx*cHdxx", "no env but *Chd"}) {
        sink = RecordingSink{};
        openBytes(crlf({first, bpoLine("DB1.TS1")}));
        EXPECT_TRUE(sink.log.empty()) << first;
        EXPECT_EQ(file.data.BpoCount(), 0) << first;
    }
    // Found across the seam of the small blocks the check reads.
    sink = RecordingSink{};
    openBytes(crlf({std::string(65534, 'a') + "*cHd ENV", bpoLine("DB1.TS1")}));
    EXPECT_TRUE(sink.log.empty());
    EXPECT_EQ(file.data.BpoCount(), 0);
    // Only the first line counts.
    openBytes(crlf({"ENV *", "CHD", "*CHD", bpoLine("DB1.TS1")}));
    EXPECT_EQ(file.data.BpoCount(), 1);
}

TEST_F(Loader, UnknownTagsAndShortLinesAreSkippedButCounted) {
    openBytes(crlf({"ENV", "*BPX", "*bpo", "*BP", "", bpoLine("A"), " *BPO"}));
    EXPECT_EQ(file.data.BpoCount(), 1);
    EXPECT_EQ(file.loader.LineCounter, 7);
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(Loader, LineEnds) {
    struct Case {
        const char* name;
        std::string bytes;
        std::int32_t lines;
        std::int32_t bpo;
    };
    const std::string bpo = bpoLine("DB1.TS1");
    const Case cases[] = {
        {"CR LF", "ENV\r\n" + bpo + "\r\n" + bpo + "\r\n", 3, 2},
        {"CR alone", "ENV\r" + bpo + "\r" + bpo + "\r", 3, 2},
        {"no end on the last line", "ENV\r\n" + bpo + "\r\n" + bpo, 3, 2},
        {"LF alone is part of the line", "ENV\n" + bpo + "\n" + bpo + "\n", 1, 0},
        {"LF CR", "ENV\n\r" + bpo + "\r\n", 2, 1},
        {"empty line at the end", "ENV\r\n" + bpo + "\r\n\r\n", 3, 1},
        {"CR CR LF", "ENV\r\r\n" + bpo, 3, 1},
    };
    for (const Case& c : cases) {
        sink = RecordingSink{};
        openBytes(c.bytes);
        EXPECT_EQ(file.loader.LineCounter, c.lines) << c.name;
        EXPECT_EQ(file.data.BpoCount(), c.bpo) << c.name;
        EXPECT_TRUE(sink.boxes.empty()) << c.name;
    }
}

TEST_F(Loader, LoneCrFileKeepsTheBarWithinItsRange) {
    // Short lines with one-byte ends: BytesRead outruns the length by half.
    std::string bytes = "ENV\r";
    for (int i = 0; i < 200; ++i) bytes += "*BPOxxxxxxxxxxxxxxxxI\r";
    openBytes(bytes);
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(file.data.BpoCount(), 200);
    EXPECT_GT(file.loader.BytesRead, file.loader.StatFileLength);
    EXPECT_EQ(*std::max_element(sink.progress.begin(), sink.progress.end()), 100);
}

TEST_F(Loader, EmptyFile) {
    openBytes("");
    EXPECT_EQ(sink.log, (std::vector<std::string>{loaderBox("Input past end of file"), kEnvWarning,
                                                  "progress 0"}));
    EXPECT_EQ(sink.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(file.loader.StatFileLength, 0);
}

TEST_F(Loader, MissingFileGivesEveryStepsBox) {
    open(dir.path("missing.gbp"));
    EXPECT_EQ(sink.boxLog(), (std::vector<std::string>{
                                 loaderBox("No such file or directory"),  // open
                                 loaderBox("Bad file descriptor"),        // length
                                 loaderBox("Bad file descriptor"),        // first line
                                 loaderBox("Division by zero"),           // percentage
                                 kEnvWarning,
                             }));
    EXPECT_EQ(file.loader.StatFilePath, dir.path("missing.gbp"));

    // With the length of an earlier file kept, the percentage can be taken.
    openBytes(crlf({"ENV", bpoLine("A")}));
    sink = RecordingSink{};
    open(dir.path("missing.gbp"));
    EXPECT_EQ(sink.boxLog().size(), 4u);
    EXPECT_EQ(file.data.BpoCount(), 0);
}

TEST_F(Loader, PathIsTrimmed) {
    const std::string path = dir.write("a.gbp", crlf({"ENV", bpoLine("A")}));
    open("  " + path + "  ");
    EXPECT_EQ(file.loader.StatFilePath, path);
    EXPECT_EQ(file.data.BpoCount(), 1);
}

TEST_F(Loader, OnlyRegularFilesAreRead) {
    const std::string fifo = dir.path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* openError;
    };
    const Case cases[] = {{dir.path(""), "Is a directory"},
                          {fifo, "No such device"},
                          {"/dev/zero", "No such device"},
                          {"/dev/null", "No such device"}};
    for (const Case& c : cases) {
        sink = RecordingSink{};
        open(c.path);
        ASSERT_FALSE(sink.boxes.empty()) << c.path;
        EXPECT_EQ(sink.boxes.front().text, c.openError) << c.path;
        EXPECT_EQ(sink.boxLog().back(), kEnvWarning) << c.path;
        EXPECT_EQ(file.loader.LineCounter, 1) << c.path;
    }
}

TEST_F(Loader, UnreadableFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = dir.write("locked.gbp", crlf({"ENV"}));
    chmod(path.c_str(), 0);
    open(path);
    ASSERT_FALSE(sink.boxes.empty());
    EXPECT_EQ(sink.boxes.front().text, "Permission denied");
}

TEST_F(Loader, ResetKeepsTheBppTextsOfTheLastFile) {
    FixedLine bpp("*BPP", 1657);
    bpp.put(39, "SYS1").right(55, 10, "0").right(65, 5, "3").right(1485, 5, "4");
    for (int i = 1; i <= 32; ++i) {
        const int b = 70 + 44 * (i - 1);
        bpp.right(b + 4, 10, "1").right(b + 14, 6, "1").right(b + 24, 10, "1");
        bpp.right(b + 34, 10, "1");
    }
    for (int n = 0; n < 16; ++n) bpp.right(1498 + 10 * n, 10, "5");
    openBytes(crlf({"ENV", bpp.str(), bpoLine("A"), fullBpsLine().str()}));
    ASSERT_TRUE(sink.boxes.empty());
    EXPECT_EQ(file.data.bppInfo.NoOfSimulations, 4);

    openBytes(crlf({"no environment"}));
    const BppInfo& info = file.data.bppInfo;
    EXPECT_EQ(info.NoOfMembers, 0);
    EXPECT_EQ(info.NoOfSimulations, 0);
    EXPECT_EQ(info.SystemName.view(), "SYS1");
    EXPECT_EQ(info.NoOfDirEntries[1], 5);
    EXPECT_EQ(file.data.BpsCount(), 0);
    EXPECT_EQ(file.data.BpoCount(), 0);
}

TEST_F(Loader, AStopAskedForDuringALoadEndsItQuietly) {
    std::string bytes = crlf({"ENV"});
    for (int i = 0; i < 50; ++i) bytes += crlf({bpoLine("A")});
    sink.onPending = [&] {
        if (sink.pending == 3) sink.stop = true;
    };
    openBytes(bytes);
    EXPECT_EQ(file.data.BpoCount(), 2);
    EXPECT_EQ(std::count(sink.log.begin(), sink.log.end(), "hidden"), 0);
}

TEST_F(Loader, DecimalMarkReachesTheReaders) {
    format.decimalMark = ',';
    openBytes(crlf({"ENV", FixedLine("*BPC", 313).put(309, "  3,5").str()}));
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(file.data.BpcList.at(0).PartitionNo, 4);
}

TEST_F(Loader, ManyBpoLines) {
    std::string bytes = crlf({"ENV"});
    bytes.reserve(100000 * 27);
    for (int i = 0; i < 100000; ++i) {
        bytes += i % 2 ? "*BPO                EDB.TS" : "*BPO                IDB.TS";
        bytes += "\r\n";
    }
    openBytes(bytes);
    EXPECT_EQ(file.data.BpoCount(), 100000);
    EXPECT_EQ(file.data.BpoList[99999].ListType.view(), "E");
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(file.loader.LineCounter, 100001);
    EXPECT_LE(sink.progress.size(), 101u);
}

// Lines longer than the reader's block buffer, and line ends on its seams.
TEST_F(Loader, LongLinesAndBlockSeams) {
    const std::size_t block = LineSource::BlockBytes;
    // "ENV" split across the first seam of a first line of 2.5 blocks.
    std::string first(block * 5 / 2, 'e');
    first.replace(block - 1, 3, "ENV");
    // A record line of 50 MB: only its first columns are a *BPO record.
    std::string huge(50u << 20, 'z');
    huge.replace(0, 21, "*BPO                I");
    const std::string bytes = first + "\r\n" + huge + "\r\n" + bpoLine("LAST");
    openBytes(bytes);
    EXPECT_TRUE(sink.boxes.empty());
    ASSERT_EQ(file.data.BpoCount(), 2);
    EXPECT_EQ(file.data.BpoList[0].ListType.view(), "I");
    EXPECT_EQ(file.data.BpoList[0].ObjectName.padded(), std::string(282, 'z'));
    EXPECT_EQ(file.data.BpoList[1].ObjectName.trimmed(), "LAST");
    EXPECT_EQ(file.loader.LineCounter, 3);
    EXPECT_EQ(file.loader.BytesRead, static_cast<std::int64_t>(bytes.size()) + 2);
}

TEST_F(Loader, CrLfSplitByTheBlockSeam) {
    // The first block ends with the CR; the LF opens the second.
    std::string first = "ENV";
    first.resize(LineSource::BlockBytes - 1, ' ');
    openBytes(first + "\r\n" + bpoLine("A") + "\r\n");
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(file.loader.LineCounter, 2);
    EXPECT_EQ(file.data.BpoCount(), 1);
}

TEST_F(Loader, LongFirstLineWithoutEnv) {
    std::string first(3 * LineSource::BlockBytes, 'n');
    first.replace(LineSource::BlockBytes - 1, 2, "EN");  // "EN" + 'n' is not "ENV"
    openBytes(first + "\r\n" + bpoLine("A"));
    EXPECT_EQ(sink.boxLog(), (std::vector<std::string>{kEnvWarning}));
}

TEST(LineSourceTest, FileThatShrinksWhileReadEndsWithTheFailure) {
    ScratchDir dir;
    std::string bytes;
    while (bytes.size() < 3 * LineSource::BlockBytes) bytes += std::string(99, 'x') + "\r\n";
    const std::string path = dir.write("shrinks.gbp", bytes);
    LineSource source;
    std::string error;
    ASSERT_TRUE(source.open(path, error));
    StatLine line;
    ASSERT_TRUE(source.next(line, error));
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(2 * LineSource::BlockBytes)), 0);
    int lines = 1;
    bool failed = false;
    while (!source.atEnd()) {
        if (!source.next(line, error)) {
            failed = true;
            break;
        }
        ++lines;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(error, "Input past end of file");
    EXPECT_LT(lines, static_cast<int>(bytes.size() / 101));
    EXPECT_TRUE(source.atEnd());
}

}  // namespace

namespace {

using statfile_test::DataDump;

constexpr const char* kSamples[] = {"sample-3-members-4-sims.gbp", "sample-3-members-6-sims.gbp",
                                    "sample-4-members-8-sims.gbp"};

// The collection job writes a point; a desktop whose locale has a comma reads
// the same file to the same data, without a box.
TEST(Samples, ReadTheSameUnderACommaLocale) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VIRELDA_SAMPLES) + "/" + name;
        StatFileState point, comma;
        RecordingSink pointSink, commaSink;
        OpenChosenFile(point, NumberFormat{'.'}, pointSink, path);
        OpenChosenFile(comma, NumberFormat{','}, commaSink, path);
        EXPECT_TRUE(pointSink.boxes.empty());
        EXPECT_TRUE(commaSink.boxes.empty())
            << commaSink.boxes.size() << " boxes, the first " << commaSink.boxes.front().text;
        const DataDump pointData(point.data), commaData(comma.data);
        EXPECT_GT(pointData.nonZeroReals(), 100);
        EXPECT_EQ(commaData.nonZeroReals(), pointData.nonZeroReals());
        EXPECT_EQ(commaData.text(), pointData.text());
        EXPECT_EQ(ElapsedSeconds(comma.data.bppInfo.ElapsedTime.view(), ',').seconds,
                  ElapsedSeconds(point.data.bppInfo.ElapsedTime.view(), '.').seconds);
    }
}

TEST(Samples, LoadWithoutABoxAndShowEveryKindOfRecord) {
    for (const char* name : kSamples) {
        StatFileState file;
        RecordingSink sink;
        OpenChosenFile(file, NumberFormat{}, sink, std::string(VIRELDA_SAMPLES) + "/" + name);
        EXPECT_TRUE(sink.boxes.empty()) << name;
        const StatisticsDataSet& d = file.data;
        const int members = d.bppInfo.NoOfMembers;
        EXPECT_GE(members, 3) << name;
        EXPECT_GE(d.bppInfo.NoOfSimulations, 4) << name;
        int pools = 0, gObjects = 0, lObjects = 0, partitions = 0;
        for (const BpsRecord& r : d.BpsList) {
            if (r.RecordType == "B") {
                ++pools;
            } else if (r.PartitionNo > 0) {
                ++partitions;
            } else {
                ++(r.PoolType == "G" ? gObjects : lObjects);
            }
        }
        EXPECT_EQ(pools, members + 1) << name;
        EXPECT_GT(gObjects, 0) << name;
        EXPECT_GT(lObjects, 0) << name;
        EXPECT_GT(partitions, 0) << name;
        const auto listed = [&](const char* type) {
            return std::count_if(d.BpoList.begin(), d.BpoList.end(),
                                 [&](const BpoRecord& r) { return r.ListType == type; });
        };
        EXPECT_GT(listed("I"), 0) << name;
        EXPECT_GT(listed("E"), 0) << name;
        EXPECT_GT(d.BpcCount(), 0) << name;
    }
}

}  // namespace
