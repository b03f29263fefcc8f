// The fuzz targets without libFuzzer: every seed and every input kept under fuzz/regressions/
// (each once crashed a loader or broke an invariant) run again through its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "host/host.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The inputs kept for a target, in name order.
std::vector<fs::path> inputs_of(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"seeds", "regressions"}) {
        const fs::path folder = fs::path(QV_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { fuzz::prepare(QV_SETTINGS_FILE); }
    void TearDown() override { fuzz::finish(); }
};

TEST_P(FuzzReplay, KeptInputsLoadWithinBounds) {
    const fuzz::target* target = fuzz::target_named(GetParam());
    ASSERT_NE(target, nullptr);
    const std::vector<fs::path> files = inputs_of(GetParam());
    EXPECT_FALSE(files.empty()) << "no seeds for " << GetParam();
    for (const fs::path& file : files) {
        std::string bytes;
        ASSERT_TRUE(read_file(file.string(), bytes)) << file;
        EXPECT_EQ(fuzz::run(*target, bytes), "") << file;
    }
}

std::vector<std::string> target_names() {
    std::vector<std::string> names;
    for (int i = 0; i < fuzz::target_count; ++i) names.push_back(fuzz::targets[i].name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(target_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace qv
