// virelda-bench STAGE FILE: runs one stage through the real core and prints
// one line of figures.
//   load FILE                     load seconds=... bytes=... lines=... bps=... boxes=...
//   peak_rss_mb=... activate|sort|export FILE     the analysis stages
//   poolsim FILE                  the pool simulation grid: fill, storage, export
//   graphs FILE                   the graph fill through the real chart tab
//   window FILE                   the activation of the real analysis window
//   cli-export FILE               virelda-export --all against the load and the exports
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "bench_compare.h"
#include "bench_stages.h"

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: virelda-bench load|activate|sort|export|poolsim|graphs|window|cli-export FILE\n");
    return 2;
}

int runLoad(const std::string& path) {
    // The data set of a large file does not belong on the stack.
    auto file = std::make_unique<virelda::StatFileState>();
    const auto start = std::chrono::steady_clock::now();
    const long boxes = bench::loadQuietly(path, *file);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("load seconds=%.4f bytes=%lld lines=%ld bps=%ld boxes=%ld peak_rss_mb=%.1f\n",
                elapsed.count(), static_cast<long long>(file->loader.StatFileLength),
                static_cast<long>(file->loader.LineCounter),
                static_cast<long>(file->data.BpsCount()), boxes, bench::peakRssMb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "compare")
        return bench::runCompareStage(argc - 2, argv + 2);
    if (argc != 3) return usage();
    const std::string_view stage = argv[1];
    const std::string path = argv[2];
    if (stage == "load") return runLoad(path);
    if (stage == "activate" || stage == "sort" || stage == "export" || stage == "poolsim") {
        return bench::runAnalysisStage(stage, path);
    }
    if (stage == "cli-export") return bench::runCliExportStage(path);
    if (stage == "graphs") return bench::runGraphsStage(path);
    if (stage == "window") return bench::runWindowStage(path);
    return usage();
}
