// The four record readers: every field in layout order, each failing field
// reported on its own, the record kept whatever fails.
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "statfile/loader.h"
#include "statfile/numbers.h"

namespace virelda {

namespace {

constexpr std::string_view kBppTitle = "Read GBP BPP Information";
constexpr std::string_view kBpsTitle = "Read GBP BPS Information";
constexpr std::string_view kBpoTitle = "Read GBP BPO Information";
constexpr std::string_view kBpcTitle = "Read GBP BPC Information";

constexpr std::string_view kReportHead = "Error information :\t";
constexpr std::string_view kReportLabels[] = {
    "Error Description : ", "Error in Field    : ", "Data Line         : ", "Error at Index    : "};
// The report's length beside its description: the head, four labels with
// their quotes and tabs, three numbers of at most 11 characters.
constexpr std::size_t kReportFrame = kReportHead.size() + 4 * (20 + 3) + 3 * 11;
static_assert([] {
    for (std::string_view label : kReportLabels) {
        if (label.size() != 20) return false;
    }
    return true;
}());

char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* putSegment(char* out, std::string_view label, std::string_view value) {
    out = put(out, label);
    *out++ = '"';
    out = put(out, value);
    *out++ = '"';
    *out++ = '\t';
    return out;
}

char* putSegment(char* out, std::string_view label, std::int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return putSegment(out, label, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Writes the report into `out`, which has room for kReportFrame +
// description.size() characters; returns its length. No allocation: a box
// comes for every failing field, and one may be about memory running out.
std::size_t writeReport(char* out, std::string_view description, std::int32_t field,
                        std::int32_t line, std::int32_t startColumn) {
    char* p = put(out, kReportHead);
    p = putSegment(p, kReportLabels[0], description);
    p = putSegment(p, kReportLabels[1], field);
    p = putSegment(p, kReportLabels[2], line);
    p = putSegment(p, kReportLabels[3], startColumn);
    return static_cast<std::size_t>(p - out);
}

// Cuts and converts the fields of one line, keeping FieldCounter and
// reporting every failure with the reader's title.
class FieldReader {
  public:
    FieldReader(std::string_view line, ReaderContext& ctx, std::string_view title)
        : m_line(line), m_ctx(ctx), m_title(title), m_marks(DecimalMarks::ofFile(ctx.decimalMark)) {
        m_ctx.state.FieldCounter = 0;
    }

    template <std::size_t N>
    void text(FixedText<N>& field, FieldPos pos) {
        ++m_ctx.state.FieldCounter;
        field.assign(cutField(m_line, pos));
    }
    // Reading trims the blanks itself, so "trimmed first" reads the same way.
    void int32(std::int32_t& field, FieldPos pos) {
        store(field, readInt32(next(pos), m_marks), pos);
    }
    void int16(std::int16_t& field, FieldPos pos) {
        store(field, readInt16(next(pos), m_marks), pos);
    }
    void real(double& field, FieldPos pos) { store(field, readReal(next(pos), m_marks), pos); }
    void int32ByWayOfReal(std::int32_t& field, FieldPos pos) {
        const auto asReal = readReal(next(pos), m_marks);
        if (!asReal.ok()) return report(describe(asReal.error), pos.start);
        store(field, realToInt32(asReal.value), pos);
    }

    void report(std::string_view description, std::int32_t startColumn) {
        const std::int32_t field = m_ctx.state.FieldCounter;
        const std::int32_t line = m_ctx.state.LineCounter;
        char text[kReportFrame + 96];
        if (description.size() > sizeof text - kReportFrame) {
            m_ctx.sink.showBox(m_title, ReaderErrorText(description, field, line, startColumn),
                               BoxIcon::Warning);
            return;
        }
        const std::size_t length = writeReport(text, description, field, line, startColumn);
        m_ctx.sink.showBox(m_title, std::string_view(text, length), BoxIcon::Warning);
    }

  private:
    std::string_view next(FieldPos pos) {
        ++m_ctx.state.FieldCounter;
        return cutField(m_line, pos);
    }
    template <class T>
    void store(T& field, const NumResult<T>& result, FieldPos pos) {
        if (result.ok()) {
            field = result.value;
        } else {
            report(describe(result.error), pos.start);
        }
    }

    std::string_view m_line;
    ReaderContext& m_ctx;
    std::string_view m_title;
    DecimalMarks m_marks;
};

// Appends a blank record; a count that would pass the 32-bit range or memory
// that runs out is reported as a failure before the first field (field 0,
// column 0), and there is then no record to fill. Without memory every later
// record would fail the same way, so that one box also ends the load.
template <class Record>
Record* addRecord(std::vector<Record>& list, FieldReader& reader, LoaderState& state) {
    if (list.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        reader.report(describe(NumError::Overflow), 0);
        return nullptr;
    }
    try {
        if (RecordAppendHookForTesting != nullptr) RecordAppendHookForTesting(list.size());
        return &list.emplace_back();
    } catch (const std::bad_alloc&) {
        reader.report(std::strerror(ENOMEM), 0);
        state.outOfMemory = true;
        return nullptr;
    }
}

}  // namespace

RecordAppendHook RecordAppendHookForTesting = nullptr;

std::string ReaderErrorText(std::string_view description, std::int32_t field, std::int32_t line,
                            std::int32_t startColumn) {
    std::string out(kReportFrame + description.size(), '\0');
    out.resize(writeReport(out.data(), description, field, line, startColumn));
    return out;
}

void ReadBppRecord(std::string_view line, ReaderContext& ctx) {
    FieldReader r(line, ctx, kBppTitle);
    BppInfo& info = ctx.data.bppInfo;
    const BppLayout& l = ctx.layouts.bpp;
    r.text(info.HeaderText, l.header[0]);
    r.text(info.CollectionDate, l.header[1]);
    r.text(info.CollectionTime, l.header[2]);
    r.text(info.SystemName, l.header[3]);
    r.text(info.Db2Version, l.header[4]);
    r.text(info.HeaderCode, l.header[5]);
    r.text(info.DsGroup, l.header[6]);
    r.int32ByWayOfReal(info.RecordsLost, l.header[7]);
    r.int32ByWayOfReal(info.NoOfMembers, l.header[8]);
    for (int i = 1; i <= MaxMembers; ++i) {
        r.text(info.MemberName[i], l.MemberName[i]);
        r.int32(info.NoOfBuffers[i], l.NoOfBuffers[i]);
        r.real(info.SeqThreshold[i], l.SeqThreshold[i]);
        r.text(info.PageSteal[i], l.PageSteal[i]);
        r.int32(info.NoOfGetPages[i], l.NoOfGetPages[i]);
        r.int32(info.NoOfLostRecs[i], l.NoOfLostRecs[i]);
    }
    r.text(info.BufferPool, l.trailer[0]);
    r.text(info.BpCache, l.trailer[1]);
    r.int16(info.NoOfSimulations, l.trailer[2]);
    r.text(info.ElapsedTime, l.trailer[3]);
    for (int n = 1; n <= MaxSimulations; ++n) {
        r.int32(info.NoOfDirEntries[n], l.NoOfDirEntries[n]);
        r.int32(info.NoOfDataEntries[n], l.NoOfDataEntries[n]);
    }
}

void ReadBpsRecord(std::string_view line, ReaderContext& ctx) {
    FieldReader r(line, ctx, kBpsTitle);
    BpsRecord* rec = addRecord(ctx.data.BpsList, r, ctx.state);
    if (rec == nullptr) return;
    const BpsLayout& l = ctx.layouts.bps;
    r.text(rec->HeaderText, l[0]);
    r.text(rec->PoolType, l[1]);
    r.text(rec->RecordType, l[2]);
    r.text(rec->Cache, l[3]);
    r.text(rec->Share, l[4]);
    r.text(rec->SSName, l[5]);
    r.int32(rec->GetPages, l[6]);
    r.int32(rec->GPUsed, l[7]);
    r.real(rec->ReplPercent, l[8]);
    r.text(rec->ObjectName, l[9]);
    r.int16(rec->Partitions, l[10]);
    r.int16(rec->PartitionNo, l[11]);
    for (int j = 1; j <= MaxSimulations; ++j) {
        const FieldPos* g = &l[12 + 8 * (j - 1)];
        r.int32(rec->CFHits[j], g[0]);
        r.int32(rec->InvDeSteal[j], g[1]);
        r.int32(rec->INVPageUpdates[j], g[2]);
        r.real(rec->MaxIOAvoidance[j], g[3]);
        r.real(rec->ReadPageRate[j], g[4]);
        r.real(rec->ReadIORate[j], g[5]);
        r.real(rec->SystemHitRatio[j], g[6]);
        r.int32(rec->NoOfHits[j], g[7]);
    }
    r.int32(rec->ReadAccess, l[76]);
    r.int32(rec->WriteAccess, l[77]);
}

void ReadBpoRecord(std::string_view line, ReaderContext& ctx) {
    FieldReader r(line, ctx, kBpoTitle);
    BpoRecord* rec = addRecord(ctx.data.BpoList, r, ctx.state);
    if (rec == nullptr) return;
    const BpoLayout& l = ctx.layouts.bpo;
    r.text(rec->HeaderText, l[0]);
    r.text(rec->ListType, l[1]);
    r.text(rec->ObjectName, l[2]);
}

void ReadBpcRecord(std::string_view line, ReaderContext& ctx) {
    FieldReader r(line, ctx, kBpcTitle);
    BpcRecord* rec = addRecord(ctx.data.BpcList, r, ctx.state);
    if (rec == nullptr) return;
    const BpcLayout& l = ctx.layouts.bpc;
    r.text(rec->HeaderText, l[0]);
    r.text(rec->Cache, l[1]);
    r.text(rec->ObjectName, l[2]);
    r.int16(rec->PartitionNo, l[3]);
}

}  // namespace virelda
