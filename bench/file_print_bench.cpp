// What telling a project file's change costs at each load and save: the fingerprint the copies
// sharing a folder compare, beside the checksum the records of saves keep, over the task file of
// a 1499-task project.
#include <benchmark/benchmark.h>

#include <string>

#include "host/host.h"
#include "model/globals.h"

namespace qv {
namespace {

// Bytes of a task file's size, not all alike.
const std::string& task_file_bytes() {
    static const std::string bytes = [] {
        std::string b(static_cast<std::size_t>(MAXTASKS) * sizeof(task), '\0');
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 131 + 7);
        return b;
    }();
    return bytes;
}

void BM_FilePrint(benchmark::State& state, std::uint64_t (*print)(std::string_view)) {
    const std::string& bytes = task_file_bytes();
    for (auto _ : state) benchmark::DoNotOptimize(print(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK_CAPTURE(BM_FilePrint, fingerprint, fingerprint)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilePrint, checksum, checksum)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
