// The "compare" stage of the benchmark.
#pragma once

namespace bench {

// virelda-bench compare BEFORE [AFTER]: the comparison of two loaded files, or
// of one file with a copy of it whose object records were 1 % changed,
// removed or added. `args` are the paths; returns the process exit code.
int runCompareStage(int count, char** args);

}  // namespace bench
