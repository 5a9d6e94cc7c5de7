// The real loader on arbitrary file bytes: the bytes become a file on a
// memory file system and go through the whole "&Open" step, with a sink that
// answers every box at once. Afterwards the data set must be consistent.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "statfile/loader.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VIRELDA_FUZZ_ASAN 1
#endif
#endif

namespace {

class AnsweringSink final : public virelda::LoaderSink {
  public:
    void setProgressVisible(bool) override {}
    void setProgress(int percent) override {
        if (percent < 0 || percent > 100) {
            std::fprintf(stderr, "progress %d out of 0..100\n", percent);
            std::abort();
        }
    }
    void showBox(std::string_view title, std::string_view text, virelda::BoxIcon) override {
        // A box shows its texts: a view into freed or foreign memory must fail.
        checkReadable(title);
        checkReadable(text);
    }
    void processPending() override {}

  private:
    static void checkReadable([[maybe_unused]] std::string_view text) {
#ifdef VIRELDA_FUZZ_ASAN
        if (__asan_region_is_poisoned(const_cast<char*>(text.data()), text.size()) != nullptr) {
            std::fprintf(stderr, "a box text points into unreadable memory\n");
            std::abort();
        }
#endif
    }
};

std::string scratchPath() {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/virelda-fuzz-loader-" + std::to_string(getpid()) + ".gbp";
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

// A plain model of the framing: a line ends at CR or CR LF (LF alone does
// not); a first line with "*CHD" in any case, or without "ENV", loads nothing;
// every later line is counted by its exact four-byte tag.
struct TagCounts {
    std::int32_t bps = 0, bpo = 0, bpc = 0;
};

TagCounts expectedCounts(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') continue;
        lines.push_back(bytes.substr(begin, i - begin));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    if (begin < bytes.size()) lines.push_back(bytes.substr(begin));

    TagCounts counts;
    const std::string_view first = lines.empty() ? std::string_view{} : lines[0];
    std::string upper(first);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("*CHD") != std::string::npos || first.find("ENV") == std::string::npos) {
        return counts;
    }
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string_view tag = lines[k].substr(0, 4);
        if (tag == "*BPS") ++counts.bps;
        if (tag == "*BPO") ++counts.bpo;
        if (tag == "*BPC") ++counts.bpc;
    }
    return counts;
}

void checkConsistent(const virelda::StatisticsDataSet& data, std::string_view bytes) {
    const TagCounts want = expectedCounts(bytes);
    if (data.BpsCount() != want.bps || data.BpoCount() != want.bpo || data.BpcCount() != want.bpc) {
        std::fprintf(stderr, "counts *BPS %d *BPO %d *BPC %d, expected %d %d %d\n", data.BpsCount(),
                     data.BpoCount(), data.BpcCount(), want.bps, want.bpo, want.bpc);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = scratchPath();
    static const bool cleanup = [] {
        std::atexit([] { unlink(path.c_str()); });
        return true;
    }();
    (void)cleanup;

    writeFile(path, data, size);
    virelda::ProgramState program;
    AnsweringSink sink;
    virelda::OpenChosenFile(program, sink, path);
    checkConsistent(program.data, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
