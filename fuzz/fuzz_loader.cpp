// The real loader on arbitrary file bytes: the bytes become a file on a
// memory file system and go through the whole "&Open" step, with a sink that
// answers every box at once. Afterwards the data set must be consistent.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framing_model.h"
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

// Records and lines as the framing model counts them.
void checkConsistent(const virelda::StatisticsDataSet& data, std::int32_t lines,
                     std::string_view bytes) {
    const framing_model::Expected want = framing_model::expect(bytes);
    if (data.BpsCount() != want.bps || data.BpoCount() != want.bpo || data.BpcCount() != want.bpc ||
        lines != want.lines) {
        std::fprintf(stderr, "lines %d *BPS %d *BPO %d *BPC %d, expected %d %d %d %d\n", lines,
                     data.BpsCount(), data.BpoCount(), data.BpcCount(), want.lines, want.bps,
                     want.bpo, want.bpc);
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
    virelda::StatFileState file;
    AnsweringSink sink;
    virelda::OpenChosenFile(file, virelda::NumberFormat{}, sink, path);
    checkConsistent(file.data, file.loader.LineCounter,
                    std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
