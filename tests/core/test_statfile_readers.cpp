#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "statfile/field_layout.h"
#include "statfile/loader.h"
#include "statfile_test_support.h"

using namespace virelda;
using statfile_test::FixedLine;
using statfile_test::fullBpsLine;
using statfile_test::RecordingSink;

namespace {

class Readers : public ::testing::Test {
  protected:
    Readers() { state.LineCounter = 7; }

    // The box texts expected for (field, start column) failures of `title`.
    std::vector<std::string> expected(std::string_view description,
                                      const std::vector<std::pair<int, int>>& fields) const {
        std::vector<std::string> out;
        for (auto [field, column] : fields) {
            out.push_back(ReaderErrorText(description, field, state.LineCounter, column));
        }
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& b : sink.boxes) out.push_back(b.text);
        return out;
    }

    StatisticsDataSet data;
    FieldLayouts layouts;
    LoaderState state;
    RecordingSink sink;
    ReaderContext ctx{data, layouts, state, sink, '.'};
};

TEST(ReaderErrorText, FiveTabEndedSegmentsWithPaddedLabels) {
    EXPECT_EQ(ReaderErrorText("Overflow", 4, 7, 309),
              "Error information :\t"
              "Error Description : \"Overflow\"\t"
              "Error in Field    : \"4\"\t"
              "Data Line         : \"7\"\t"
              "Error at Index    : \"309\"\t");
    // The widest numbers and a long description fit as well.
    const std::string longText(300, 'd');
    EXPECT_EQ(ReaderErrorText(longText, INT32_MIN, INT32_MAX, -1),
              "Error information :\t"
              "Error Description : \"" +
                  longText +
                  "\"\t"
                  "Error in Field    : \"-2147483648\"\t"
                  "Data Line         : \"2147483647\"\t"
                  "Error at Index    : \"-1\"\t");
}

TEST(Layouts, ColumnsOfEveryKind) {
    const FieldLayouts l;
    // *BPS: the single fields, the groups at 369 + 76 (j - 1), the trailer.
    EXPECT_EQ(l.bps[6].start, 43);
    EXPECT_EQ(l.bps[9].start, 77);
    EXPECT_EQ(l.bps[9].width, 282);
    EXPECT_EQ(l.bps[10].start, 359);
    EXPECT_EQ(l.bps[12].start, 369);
    EXPECT_EQ(l.bps[34].start, 581);  // group 3 SystemHitRatio, field 35
    EXPECT_EQ(l.bps[34].width, 6);
    EXPECT_EQ(l.bps[75].start, 967);  // group 8 NoOfHits, field 76
    EXPECT_EQ(l.bps[76].start, 977);
    EXPECT_EQ(l.bps[77].start + l.bps[77].width - 1, 986);
    // Every *BPS field but the gap at 69-76 follows the one before it.
    for (int f = 1; f < 78; ++f) {
        if (f == 9) continue;
        EXPECT_EQ(l.bps[f].start, l.bps[f - 1].start + l.bps[f - 1].width) << "field " << f + 1;
    }
    // *BPP: member 32 and simulation 8 end where the Part's tables say.
    EXPECT_EQ(l.bpp.MemberName[1].start, 70);
    EXPECT_EQ(l.bpp.NoOfLostRecs[32].start, 1468);
    EXPECT_EQ(l.bpp.trailer[3].start, 1490);
    EXPECT_EQ(l.bpp.NoOfDataEntries[8].start + l.bpp.NoOfDataEntries[8].width - 1, 1657);
    EXPECT_EQ(l.bpp.MemberName[0].width, 0);  // slot 0 never set
    EXPECT_EQ(l.bpo[2].start + l.bpo[2].width - 1, 303);
    EXPECT_EQ(l.bpc[3].start, 309);

    FieldLayouts again = l;
    InitFieldLayouts(again);
    EXPECT_EQ(again.bps[42].start, l.bps[42].start);
}

TEST(CutField, PieceStopsAtTheLineEnd) {
    EXPECT_EQ(cutField("*BPS12345", {5, 3}), "123");
    EXPECT_EQ(cutField("*BPS12", {5, 3}), "12");
    EXPECT_EQ(cutField("*BPS", {5, 3}), "");
    EXPECT_EQ(cutField("*BP", {5, 3}), "");
}

TEST_F(Readers, FullBpsLineReadsWithoutABox) {
    ReadBpsRecord(fullBpsLine(), ctx);
    ASSERT_EQ(data.BpsCount(), 1);
    EXPECT_TRUE(sink.boxes.empty());
    const BpsRecord& r = data.BpsList[0];
    EXPECT_EQ(r.HeaderText.view(), "HDR             ");
    EXPECT_EQ(r.PoolType.view(), "G");
    EXPECT_EQ(r.Cache.view(), "ALL   ");
    EXPECT_EQ(r.SSName.view(), "DBA1");
    EXPECT_EQ(r.GetPages, 1000);
    EXPECT_EQ(r.GPUsed, 500);
    EXPECT_EQ(r.ReplPercent, 12.5);
    EXPECT_EQ(r.ObjectName.trimmed(), "PAYROLL.TSMAIN");
    EXPECT_EQ(r.ObjectName.view().size(), 282u);
    for (int j = 1; j <= 8; ++j) {
        EXPECT_EQ(r.CFHits[j], j);
        EXPECT_EQ(r.MaxIOAvoidance[j], j + 0.25);
        EXPECT_EQ(r.ReadIORate[j], j + 0.75);
        EXPECT_EQ(r.SystemHitRatio[j], 80.5 + j);
        EXPECT_EQ(r.NoOfHits[j], j * 100);
    }
    EXPECT_EQ(r.ReadAccess, 77);
    EXPECT_EQ(r.WriteAccess, 78);
}

TEST_F(Readers, BpsFieldConversions) {
    struct Case {
        const char* getPages;
        std::int32_t value;
    };
    for (const Case& c : {Case{" 12.5 ", 12}, Case{"13.5", 14}, Case{"-7", -7}}) {
        FixedLine l = fullBpsLine();
        l.put(43, "          ").right(43, 10, c.getPages);
        ReadBpsRecord(l, ctx);
        EXPECT_EQ(data.BpsList.back().GetPages, c.value) << c.getPages;
    }
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(Readers, EachFailingBpsFieldHasItsOwnBoxAndTheRestIsRead) {
    FixedLine l = fullBpsLine();
    l.put(43, "          ");   // GetPages blank: field 7
    l.right(359, 5, "40000");  // Partitions: field 11
    l.put(581, "  x   ");      // group 3 SystemHitRatio: field 35
    l.put(977, "  x  ");       // ReadAccess: field 77
    ReadBpsRecord(l, ctx);
    ASSERT_EQ(data.BpsCount(), 1);
    std::vector<std::string> want = expected("Type mismatch", {{7, 43}});
    for (auto& s : expected("Overflow", {{11, 359}})) want.push_back(s);
    for (auto& s : expected("Type mismatch", {{35, 581}})) want.push_back(s);
    for (auto& s : expected("Type mismatch", {{77, 977}})) want.push_back(s);
    EXPECT_EQ(texts(), want);
    for (const auto& b : sink.boxes) {
        EXPECT_EQ(b.title, "Read GBP BPS Information");
        EXPECT_EQ(b.icon, BoxIcon::Warning);
    }
    const BpsRecord& r = data.BpsList[0];
    EXPECT_EQ(r.GetPages, 0);
    EXPECT_EQ(r.Partitions, 0);
    EXPECT_EQ(r.SystemHitRatio[3], 0.0);
    EXPECT_EQ(r.SystemHitRatio[4], 84.5);
    EXPECT_EQ(r.GPUsed, 500);
}

TEST_F(Readers, BpsLineCutAfterColumn368Gives66Reports) {
    FixedLine l = fullBpsLine();
    l.cut(368);
    ReadBpsRecord(l, ctx);
    ASSERT_EQ(data.BpsCount(), 1);
    ASSERT_EQ(sink.boxes.size(), 66u);
    std::vector<std::pair<int, int>> fields;
    for (int f = 13; f <= 78; ++f) fields.push_back({f, layouts.bps[f - 1].start});
    EXPECT_EQ(texts(), expected("Type mismatch", fields));
    const BpsRecord& r = data.BpsList[0];
    EXPECT_EQ(r.ObjectName.trimmed(), "PAYROLL.TSMAIN");
    EXPECT_EQ(r.GetPages, 1000);
    EXPECT_EQ(r.ReplPercent, 12.5);
    EXPECT_EQ(r.PartitionNo, 0);
}

TEST_F(Readers, BpsListKeepsEveryRecordInFileOrder) {
    for (int i = 1; i <= 25; ++i) {
        FixedLine l = fullBpsLine();
        l.right(43, 10, std::to_string(i));
        ReadBpsRecord(l, ctx);
    }
    ASSERT_EQ(data.BpsCount(), 25);
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(data.BpsList[i - 1].GetPages, i);
}

FixedLine bppLine() {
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

TEST_F(Readers, BppLineFillsTheInfo) {
    FixedLine l = bppLine();
    l.put(84, "   80.");       // member 1 SeqThreshold
    l.put(118, "  2.5     ");  // member 2 NoOfBuffers
    l.put(162, "-7        ");  // member 3 NoOfBuffers
    ReadBppRecord(l, ctx);
    EXPECT_TRUE(sink.boxes.empty());
    const BppInfo& b = data.bppInfo;
    EXPECT_EQ(b.CollectionDate.view(), "2026-11-27");
    EXPECT_EQ(b.DsGroup.view(), "DSG1");
    EXPECT_EQ(b.NoOfMembers, 3);
    EXPECT_EQ(b.SeqThreshold[1], 80.0);
    EXPECT_EQ(b.NoOfBuffers[2], 2);
    EXPECT_EQ(b.NoOfBuffers[3], -7);
    EXPECT_EQ(b.MemberName[3].view(), "DBA3");
    EXPECT_EQ(b.MemberName[4].view(), "    ");
    EXPECT_EQ(b.NoOfBuffers[32], 32000);
    EXPECT_EQ(b.BufferPool.view(), "BP1   ");
    EXPECT_EQ(b.NoOfSimulations, 4);
    EXPECT_EQ(b.ElapsedTime.view(), "01:02:03");
    EXPECT_EQ(b.NoOfDirEntries[8], 800);
    EXPECT_EQ(b.NoOfDataEntries[1], 10);
}

TEST_F(Readers, BppStoppingAfterTheHeaderGives145ReportsAndKeepsOldValues) {
    ReadBppRecord(bppLine(), ctx);
    FixedLine second = bppLine();
    second.right(65, 5, "5").cut(69);
    state.LineCounter = 9;
    ReadBppRecord(second, ctx);
    ASSERT_EQ(sink.boxes.size(), 145u);
    std::vector<std::pair<int, int>> fields;
    const BppLayout& l = layouts.bpp;
    for (int i = 1; i <= 32; ++i) {
        const int f = 10 + 6 * (i - 1);
        fields.push_back({f + 1, l.NoOfBuffers[i].start});
        fields.push_back({f + 2, l.SeqThreshold[i].start});
        fields.push_back({f + 4, l.NoOfGetPages[i].start});
        fields.push_back({f + 5, l.NoOfLostRecs[i].start});
    }
    fields.push_back({204, 1485});
    for (int n = 1; n <= 8; ++n) {
        fields.push_back({206 + 2 * (n - 1), l.NoOfDirEntries[n].start});
        fields.push_back({207 + 2 * (n - 1), l.NoOfDataEntries[n].start});
    }
    EXPECT_EQ(texts(), expected("Type mismatch", fields));
    EXPECT_EQ(sink.boxes.front().title, "Read GBP BPP Information");
    const BppInfo& b = data.bppInfo;
    EXPECT_EQ(b.NoOfMembers, 5);
    EXPECT_EQ(b.NoOfBuffers[1], 1000);  // kept from the first line
    EXPECT_EQ(b.NoOfSimulations, 4);
    EXPECT_EQ(b.MemberName[1].view(), "    ");  // text fields are rewritten, blank
    EXPECT_EQ(b.BufferPool.view(), "      ");
}

TEST_F(Readers, BppNumberFailures) {
    FixedLine l = bppLine();
    l.right(1485, 5, "40000");      // NoOfSimulations: 16 bits
    l.right(55, 10, "2147483648");  // RecordsLost by way of a real
    ReadBppRecord(l.cut(1657), ctx);
    std::vector<std::string> want = expected("Overflow", {{8, 55}, {204, 1485}});
    EXPECT_EQ(texts(), want);
    EXPECT_EQ(data.bppInfo.NoOfSimulations, 0);
}

TEST_F(Readers, BpoRecords) {
    ReadBpoRecord("*BPO", ctx);
    FixedLine named("*BPO", 303);
    named.put(21, "I").put(22, "   DB1.TS1");
    ReadBpoRecord(named.put(304, "ignored beyond column 303"), ctx);
    ReadBpoRecord(FixedLine("*BPO", 30).put(21, "i"), ctx);
    ASSERT_EQ(data.BpoCount(), 3);
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(data.BpoList[0].ListType.view(), " ");
    EXPECT_EQ(data.BpoList[0].ObjectName.view(), std::string(282, ' '));
    EXPECT_EQ(data.BpoList[1].ListType.view(), "I");
    EXPECT_EQ(data.BpoList[1].ObjectName.trimmed(), "DB1.TS1");
    EXPECT_EQ(data.BpoList[1].ObjectName.view().substr(0, 7), "DB1.TS1");
    EXPECT_EQ(data.BpoList[2].ListType.view(), "i");
}

TEST_F(Readers, BpcPartitionNumbers) {
    struct Case {
        const char* piece;
        std::int16_t value;
        const char* error;
    };
    const Case cases[] = {{" 12  ", 12, nullptr},   {" -3  ", -3, nullptr},
                          {"  2.5", 2, nullptr},    {"  3.5", 4, nullptr},
                          {"40000", 0, "Overflow"}, {"abc  ", 0, "Type mismatch"}};
    for (const Case& c : cases) {
        sink.boxes.clear();
        FixedLine l("*BPC", 313);
        l.put(21, "ALL").put(27, "DB1.TS1").put(309, c.piece);
        ReadBpcRecord(l, ctx);
        EXPECT_EQ(data.BpcList.back().PartitionNo, c.value) << c.piece;
        if (c.error != nullptr) {
            EXPECT_EQ(texts(), expected(c.error, {{4, 309}})) << c.piece;
        } else {
            EXPECT_TRUE(sink.boxes.empty()) << c.piece;
        }
    }
    EXPECT_EQ(data.BpcList.back().Cache.view(), "ALL   ");
}

TEST_F(Readers, BpcLineEndingBeforeThePartitionNumber) {
    ReadBpcRecord(FixedLine("*BPC", 308).put(27, "DB1.TS1"), ctx);
    ASSERT_EQ(data.BpcCount(), 1);
    EXPECT_EQ(texts(), expected("Type mismatch", {{4, 309}}));
    EXPECT_EQ(sink.boxes[0].title, "Read GBP BPC Information");
    EXPECT_EQ(data.BpcList[0].PartitionNo, 0);
    EXPECT_EQ(data.BpcList[0].ObjectName.trimmed(), "DB1.TS1");
}

// The locale's mark comes from the context; the point of the collection job
// is taken under any locale.
TEST_F(Readers, DecimalMarkComesFromTheContextAndAPointIsAlwaysTaken) {
    ReaderContext comma{data, layouts, state, sink, ','};
    std::string line = fullBpsLine().str();
    std::replace(line.begin(), line.end(), '.', ',');
    line.replace(62, 6, " 12,25");
    line.replace(42, 10, "       2,5");
    line.replace(398, 10, " 1.25     ");  // group 1 MaxIOAvoidance with '.'
    line.replace(408, 10, "   1.2,5  ");  // group 1 ReadPageRate: two marks
    ReadBpsRecord(line, comma);
    const BpsRecord& r = data.BpsList[0];
    EXPECT_EQ(r.ReplPercent, 12.25);
    EXPECT_EQ(r.GetPages, 2);
    EXPECT_EQ(r.MaxIOAvoidance[1], 1.25);
    EXPECT_EQ(r.ReadIORate[1], 1.75);
    EXPECT_EQ(texts(), expected("Type mismatch", {{17, 409}}));

    // Under a point locale a comma is no mark, and no digit group either.
    sink = RecordingSink{};
    line.replace(62, 6, "  1,25");
    ReadBpsRecord(line, ctx);
    // Every field with a comma fails: GetPages, ReplPercent and the group
    // reals but group 1's MaxIOAvoidance, the one with a point.
    EXPECT_EQ(sink.boxes.size(), 2u + 8 * 4 - 1);
    EXPECT_EQ(data.BpsList[1].MaxIOAvoidance[1], 1.25);
}

TEST_F(Readers, BytesOutsideAsciiAndNulsAreKeptInTexts) {
    FixedLine l = fullBpsLine();
    const std::string odd = std::string("DB\0\xE9", 4);
    l.put(39, odd);
    l.put(43, std::string("12\0", 3));
    ReadBpsRecord(l, ctx);
    EXPECT_EQ(data.BpsList[0].SSName.view(), odd);
    EXPECT_EQ(texts(), expected("Type mismatch", {{7, 43}}));
}

}  // namespace
