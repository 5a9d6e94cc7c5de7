// The four record readers: every field of the kind's table in order, each
// failing field reported on its own, the record kept whatever fails.
#include <array>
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
        : m_line(line), m_ctx(ctx), m_title(title), m_marks(ctx.format.fileMarks()) {
        m_ctx.state.FieldCounter = 0;
    }

    // Every field of `table` in order into `record`. While a field is read,
    // FieldCounter is its number: its index + 1. A failing field keeps its
    // member's value and the fields after it are read all the same.
    template <class Record, std::size_t N>
    void readAll(Record& record, const std::array<RecordField, N>& table) {
        char* const base = reinterpret_cast<char*>(&record);
        for (std::size_t i = 0; i < N; ++i) {
            const RecordField& field = table[i];
            m_ctx.state.FieldCounter = static_cast<std::int32_t>(i + 1);
            const std::string_view piece = cutField(m_line, field.pos);
            char* const member = base + field.offset;
            // Reading trims the blanks itself, so "trimmed first" reads the same way.
            switch (field.kind) {
                case FieldKind::Text:
                    assignFixedText(member, field.textSize, piece);
                    break;
                case FieldKind::Int32:
                    store(member, readInt32(piece, m_marks), field);
                    break;
                case FieldKind::Int16:
                    store(member, readInt16(piece, m_marks), field);
                    break;
                case FieldKind::Real:
                    store(member, readReal(piece, m_marks), field);
                    break;
                case FieldKind::Int32ByWayOfReal: {
                    const NumResult<double> asReal = readReal(piece, m_marks);
                    if (asReal.ok()) {
                        store(member, realToInt32(asReal.value), field);
                    } else {
                        report(describe(asReal.error), field.pos.start);
                    }
                    break;
                }
            }
        }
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
    template <class T>
    void store(char* member, const NumResult<T>& result, const RecordField& field) {
        if (result.ok()) {
            std::memcpy(member, &result.value, sizeof(T));
        } else {
            report(describe(result.error), field.pos.start);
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
    r.readAll(ctx.data.bppInfo, BppFields);
}

void ReadBpsRecord(std::string_view line, ReaderContext& ctx) {
    FieldReader r(line, ctx, kBpsTitle);
    if (BpsRecord* rec = addRecord(ctx.data.BpsList, r, ctx.state)) r.readAll(*rec, BpsFields);
}

void ReadBpoRecord(std::string_view line, ReaderContext& ctx) {
    FieldReader r(line, ctx, kBpoTitle);
    if (BpoRecord* rec = addRecord(ctx.data.BpoList, r, ctx.state)) r.readAll(*rec, BpoFields);
}

void ReadBpcRecord(std::string_view line, ReaderContext& ctx) {
    FieldReader r(line, ctx, kBpcTitle);
    if (BpcRecord* rec = addRecord(ctx.data.BpcList, r, ctx.state)) r.readAll(*rec, BpcFields);
}

}  // namespace virelda
