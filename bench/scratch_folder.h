// The folder of the benchmark program's own files: made fresh when the program starts, removed when it ends.
#pragma once

#include <string>

// Whatever a benchmark writes (data files it forges, a user folder, a configuration) goes below this folder, and the
// client's code under measure writes into its user folder, which lies there too: the folder the program was started
// from stays as it was, and two benchmarks running at once share nothing.
const std::string& BenchScratchFolder();
