// The statistics file loader: framing, the environment check, the tag dispatch
// and the progress. It shows nothing itself; it tells a LoaderSink what to show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "statfile/dataset.h"
#include "statfile/field_layout.h"

namespace virelda {

enum class BoxIcon : std::uint8_t { Information, Warning };

// What the loader and the readers ask of the window. showBox is modal: it
// returns when the user has closed the box.
class LoaderSink {
  public:
    virtual ~LoaderSink() = default;
    virtual void setProgressVisible(bool visible) = 0;
    // Called only when the value changes.
    virtual void setProgress(int percent) = 0;
    virtual void showBox(std::string_view title, std::string_view text, BoxIcon icon) = 0;
    // "Let pending window messages run"; called after every line, so the sink
    // throttles it.
    virtual void processPending() = 0;
};

// Loader and reader state of the current file.
struct LoaderState {
    std::string StatFilePath;
    std::int64_t StatFileLength = 0;  // kept from the last load when it cannot be taken
    std::int64_t BytesRead = 0;
    std::int32_t LineCounter = 0;
    std::int32_t FieldCounter = 0;
    bool fileCompatabilityError = false;
};

// Everything the program knows between one "&Open" and the next.
struct ProgramState {
    StatisticsDataSet data;
    FieldLayouts layouts;
    LoaderState loader;
    bool QuitRequested = false;
    char decimalMark = '.';
};

// What the readers need: the data set, the layouts, the counters and where to
// report a failing field.
struct ReaderContext {
    StatisticsDataSet& data;
    const FieldLayouts& layouts;
    LoaderState& state;
    LoaderSink& sink;
    char decimalMark;
};

// The reader error report text: five tab-terminated segments.
std::string ReaderErrorText(std::string_view description, std::int32_t field, std::int32_t line,
                            std::int32_t startColumn);

void ReadBppRecord(std::string_view line, ReaderContext& ctx);
void ReadBpsRecord(std::string_view line, ReaderContext& ctx);
void ReadBpoRecord(std::string_view line, ReaderContext& ctx);
void ReadBpcRecord(std::string_view line, ReaderContext& ctx);

// How an "&Open" ended: the file was read, or it was refused (*CHD, no ENV
// line) or could not be read, so the data set holds nothing of it.
enum class OpenOutcome : std::uint8_t { Loaded, Refused };

// The whole "&Open" step after the dialog returned `chosenPath`: trims it,
// resets the data set, refuses a *CHD file, else loads it. Returns when done.
// Only regular files are read; anything else gets the file failure box. A
// load stops early, without further boxes, once program.QuitRequested is set
// (checked after every line).
OpenOutcome OpenChosenFile(ProgramState& program, LoaderSink& sink, std::string_view chosenPath);

// The two steps of OpenChosenFile after the reset: StatFilePath from the
// trimmed path text and the *CHD refusal, then the load itself.
OpenOutcome OpenStatFile(ProgramState& program, LoaderSink& sink, std::string_view pathText);
void LoadStatFile(ProgramState& program, LoaderSink& sink);

}  // namespace virelda
