#include "statfile/loader.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "statfile/blanks.h"
#include "statfile/line_source.h"
#include "statfile/numbers.h"

namespace virelda {

namespace {

constexpr std::string_view kLoaderTitle = "Read GBP File";
constexpr std::string_view kDivisionByZero = "Division by zero";
// A full *BPS line and its CR LF: the size of most records of a large file.
constexpr std::int64_t kBpsLineBytes = 988;

// Tens of megabytes of records filled in one go: huge pages spare a page
// fault per 4 KB. Only a hint; nothing depends on it.
void adviseHugePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// One run of LoadStatFile: the open file, the counters and the progress.
class Load {
  public:
    Load(ProgramState& program, LoaderSink& sink)
        : m_program(program),
          m_state(program.loader),
          m_sink(sink),
          m_ctx{program.data, program.layouts, program.loader, sink, program.decimalMark} {}

    void run() {
        StatisticsDataSet& data = m_program.data;
        // Step 1 (close a file left open) is the LineSource's destructor.
        // Step 2: the lists afresh.
        try {
            data.BpsList.clear();
            data.BpoList.clear();
            data.BpcList.clear();
            data.BpsList.reserve(100);
            data.BpoList.reserve(10);
            data.BpcList.reserve(10);
        } catch (const std::bad_alloc&) {
            fail(std::strerror(ENOMEM));
        }
        // Step 3.
        std::string error;
        if (!m_file.open(m_state.StatFilePath, error)) fail(error);
        // Step 4.
        m_state.BytesRead = 0;
        m_state.LineCounter = 0;
        // Step 5.
        if (m_file.isOpen()) {
            m_state.StatFileLength = m_file.size();
            m_lengthTaken = true;
            reserveForLength();
        } else {
            fail(std::strerror(EBADF));
        }
        // Steps 6 and 7.
        CheckEnvLine();
        if (m_state.fileCompatabilityError) {
            m_file.close();
            showProgress(0);
            return;
        }
        // Steps 8 to 10.
        m_sink.setProgressVisible(true);
        while (!m_program.QuitRequested && !m_file.atEnd()) {
            const StatLine line = ReadStatLine();
            dispatch(line.text);
        }
        if (m_program.QuitRequested) return;
        m_sink.setProgressVisible(false);
        m_file.close();
        showProgress(100);
        m_sink.processPending();
    }

  private:
    void fail(std::string_view description) {
        m_sink.showBox(kLoaderTitle, description, BoxIcon::Information);
    }

    // Most of a large file is *BPS lines: room for all of them up front saves
    // the copies of repeated growth. Untouched capacity costs address space,
    // not memory.
    void reserveForLength() {
        const std::int64_t estimate = m_state.StatFileLength / kBpsLineBytes + 16;
        if (estimate <= 100) return;
        auto& list = m_program.data.BpsList;
        try {
            list.reserve(static_cast<std::size_t>(estimate));
        } catch (const std::bad_alloc&) {
            return;  // the list grows as it goes instead
        }
        adviseHugePages(list.data(), list.capacity() * sizeof(BpsRecord));
    }

    void CheckEnvLine() {
        const StatLine line = ReadStatLine();
        if (!line.containsEnv()) {
            m_sink.showBox("File IO", "Incorrect File Format, Use A Flat File", BoxIcon::Warning);
            m_state.fileCompatabilityError = true;
        } else {
            m_state.fileCompatabilityError = false;
        }
    }

    StatLine ReadStatLine() {
        StatLine line;
        std::string error;
        if (!m_file.next(line, error)) {
            fail(error);
            line = StatLine{};
        }
        m_state.BytesRead += line.length + 2;
        showPercentage();
        m_sink.processPending();
        if (m_state.LineCounter == std::numeric_limits<std::int32_t>::max()) {
            fail(describe(NumError::Overflow));
        } else {
            ++m_state.LineCounter;
        }
        return line;
    }

    // Clamped to 0..100: with lone-CR line ends BytesRead outruns the length.
    // An empty file has no percentage; a length never taken is a failure.
    void showPercentage() {
        if (m_state.StatFileLength == 0) {
            if (!m_lengthTaken) fail(kDivisionByZero);
            return;
        }
        const double ratio = static_cast<double>(m_state.BytesRead) /
                             static_cast<double>(m_state.StatFileLength) * 100.0;
        const double rounded = std::nearbyint(ratio);  // halves to even
        showProgress(static_cast<int>(std::clamp(rounded, 0.0, 100.0)));
    }

    void showProgress(int percent) {
        if (percent == m_lastPercent) return;
        m_lastPercent = percent;
        m_sink.setProgress(percent);
    }

    void dispatch(std::string_view line) {
        if (line.size() < 4) return;  // padded to four, no tag matches
        const std::string_view tag = line.substr(0, 4);
        if (tag == "*BPO") {
            ReadBpoRecord(line, m_ctx);
        } else if (tag == "*BPC") {
            ReadBpcRecord(line, m_ctx);
        } else if (tag == "*BPP") {
            ReadBppRecord(line, m_ctx);
        } else if (tag == "*BPS") {
            ReadBpsRecord(line, m_ctx);
        }
    }

    ProgramState& m_program;
    LoaderState& m_state;
    LoaderSink& m_sink;
    ReaderContext m_ctx;
    LineSource m_file;
    bool m_lengthTaken = false;
    int m_lastPercent = -1;  // nothing shown yet in this load
};

}  // namespace

void LoadStatFile(ProgramState& program, LoaderSink& sink) {
    Load(program, sink).run();
}

OpenOutcome OpenStatFile(ProgramState& program, LoaderSink& sink, std::string_view pathText) {
    program.loader.StatFilePath = std::string(trimBlanks(pathText));
    if (FirstLineHasChd(program.loader.StatFilePath)) return OpenOutcome::Refused;
    LoadStatFile(program, sink);
    // A file that cannot be opened or read has no ENV line either.
    return program.loader.fileCompatabilityError ? OpenOutcome::Refused : OpenOutcome::Loaded;
}

OpenOutcome OpenChosenFile(ProgramState& program, LoaderSink& sink, std::string_view chosenPath) {
    ResetDataSet(program.data);
    return OpenStatFile(program, sink, chosenPath);  // trims the path
}

}  // namespace virelda
