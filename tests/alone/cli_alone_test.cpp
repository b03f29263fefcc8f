// The command-line modes linked with the model and the exports but without the screen's
// drawing and ui/: a mode that drew or waited for a key would not link here. Each loads, checks
// and writes its text, or says on its error stream why it could not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "main/cli.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "support/plans.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs the command-line modes in-process against a project saved in a temporary directory. Set-up
// makes that directory current, copies the settings in, saves the worked example as "launch" and
// frees the tasks, so a mode has to read the project back from disk. The tests then pass argument
// lists to run() and compare the exit status and the two captured streams.
class CliAlone : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir = fs::current_path();
        std::string tmpl = (fs::temp_directory_path() / "qvclialone.XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so the path is taken from tmpl only after
        // the call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::current_path(dir);
        fs::copy_file(QV_SETTINGS_FILE, SETTINGS_FILE);
        set_host_free_memory(64L << 20);
        test::open_worked_example();
        ASSERT_EQ(save_project_as("launch"), 0);
        freetasks();
    }
    void TearDown() override {
        set_host_free_memory(std::nullopt);
        freetasks();
        // Relative names resolve in the temporary directory, so the old one becomes current again
        // before the removal.
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }

    // Empties both streams first, so out and err hold the text of the latest run alone.
    int run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return command_line(args, out, err);
    }

    std::ostringstream out, err;
    fs::path dir, old_dir;
};

TEST_F(CliAlone, EachModeLoadsChecksAndWrites) {
    EXPECT_EQ(run({"--critical", "launch"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().substr(0, 14), "Critical path\n");
    EXPECT_EQ(run({"--export", "launch", "--format", "csv"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("Launch"), std::string::npos);
    EXPECT_EQ(run({"--export", "launch", "--format", "mspdi", "--output", "launch.xml"}), 0);
    // With --output the export goes to the named file and standard output stays empty.
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(fs::file_size("launch.xml") > 0);
    EXPECT_EQ(run({"--export", "launch", "--format", "html"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("<h1>Launch</h1>"), std::string::npos);
    EXPECT_EQ(run({"--baseline", "launch"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(run({"--status", "launch", "--date", "2025-03-18"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().substr(0, 16), "Earned value on ");
    EXPECT_EQ(run({"--schedule", "launch"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "Nothing to move.\n");
}

TEST_F(CliAlone, ADamagedProjectIsNamedOnTheErrorStream) {
    std::string ttt;
    ASSERT_TRUE(read_file("launch.ttt", ttt));
    // Keeps two whole task records, fewer than the saved project has, so the load fails on a short
    // read.
    ASSERT_TRUE(replace_file("launch.ttt", ttt.substr(0, 2 * sizeof(task))));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--critical", "launch"},
          std::vector<std::string>{"--export", "launch", "--format", "csv"},
          std::vector<std::string>{"--schedule", "launch"}}) {
        EXPECT_EQ(run(args), 1) << args[0];
        // A failed load must leave no partial output behind.
        EXPECT_EQ(out.str(), "") << args[0];
        EXPECT_EQ(err.str(), "quorvanteria: launch: File read error.\n") << args[0];
    }
}

}  // namespace
}  // namespace qv
