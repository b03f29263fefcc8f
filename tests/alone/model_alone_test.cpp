// The model linked alone, without screen/ and ui/: what loads, checks, evaluates and saves runs
// with no terminal and tells what it has to through its report interface, which these tests
// connect to a list. A model function that drew would not link here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "model/cleanup.h"
#include "model/evaluation.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/report.h"
#include "model/stores.h"
#include "support/builders.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Every report as one line, in the order told.
class listed : public reporter {
public:
    void error(const char* text) override { told.push_back(std::string("error ") + text); }
    void settings_loaded() override { told.push_back("settings"); }
    void progress_begins(progress_of work) override { told.push_back("begins " + name(work)); }
    void progress(progress_of work, int step, const char* text) override {
        told.push_back(name(work) + " " + std::to_string(step) + (text ? std::string(" ") + text : ""));
    }
    void progress_ends(progress_of work) override { told.push_back("ends " + name(work)); }

    std::vector<std::string> told;

private:
    static std::string name(progress_of work) {
        return work == progress_of::check ? "check" : "evaluation";
    }
};

std::string bytes_of(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void write_bytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

class ModelAlone : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir = fs::current_path();
        std::string tmpl = (fs::temp_directory_path() / "qvalone.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::current_path(dir);
        freetasks();
        std::memset(&p, 0, sizeof p);
        std::memset(&d, 0, sizeof d);
        set_host_today(host_date{1990, 6, 15});
        set_host_free_memory(64L << 20);
    }
    void TearDown() override {
        set_replace_fault(false);
        set_host_today(std::nullopt);
        set_host_free_memory(std::nullopt);
        freetasks();
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }

    // A saved project of n tasks under the name "alone".
    void save_sample(int n) {
        test::open_project(test::sample_outline(n));
        set_text(p.fname, "alone");
        ASSERT_EQ(save_project(), 0);
        freetasks();
    }

    listed reports;
    reports_to to{reports};
    fs::path dir, old_dir;
};

TEST_F(ModelAlone, DamagedProjectsAreReportedAndNoneIsOpen) {
    save_sample(12);
    const std::string ppp = bytes_of("alone.ppp"), ttt = bytes_of("alone.ttt");
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        std::vector<std::string> told;
    } cases[] = {
        {"another version", "alone.ppp", "Quorvanteria 0.9" + ppp.substr(16), {"error Invalid Version."}},
        {"short header", "alone.ppp", ppp.substr(0, 40), {"error File read error."}},
        {"tasks missing", "alone.ttt", ttt.substr(0, 3 * sizeof(task)), {"error File read error."}},
        {"sound", "alone.ttt", ttt, {}},
    };
    for (const Case& c : cases) {
        write_bytes("alone.ppp", ppp);
        write_bytes("alone.ttt", ttt);
        write_bytes(c.file, c.bytes);
        reports.told.clear();
        load_new("alone");
        EXPECT_EQ(reports.told, c.told) << c.what;
        EXPECT_EQ(p.ntasks > 0, c.told.empty()) << c.what;
    }
}

// Above 300 tasks each pass that has a text is told as it begins, by its number among all the
// passes; the screen left chooses the passes.
TEST_F(ModelAlone, TheCheckOfALargePlanTellsEachPassItRuns) {
    const std::vector<std::string> all = {
        "check 0 Checking WBS hierarchy",   "check 1 Checking cost data.",
        "check 2 Checking resource data.",  "check 3 Checking dependency data.",
        "check 4 Checking schedule data.",  "check 5 Checking risk data.",
    };
    struct Case {
        int screen;
        std::vector<int> passes;
    } cases[] = {{0, {0, 1, 2, 3, 4, 5}}, {1, {1, 2, 4, 5}}, {2, {5}}, {3, {5}}, {4, {4, 5}}};
    for (const Case& c : cases) {
        test::open_project(test::sample_outline(300));
        reports.told.clear();
        cleanup(c.screen);
        std::vector<std::string> want = {"begins check"};
        for (int n : c.passes) want.push_back(all[n]);
        want.push_back("ends check");
        EXPECT_EQ(reports.told, want) << "screen " << c.screen;
    }
    test::open_project(test::sample_outline(299));
    reports.told.clear();
    cleanup(0);
    EXPECT_EQ(reports.told, std::vector<std::string>{}) << "300 tasks";
}

// A table that the fillers of a level gap would overfill ends the check at its first pass: the
// message comes while the progress is open, and the progress ends after it.
TEST_F(ModelAlone, ACheckEndedByAFullTableTellsWhyBeforeItsProgressEnds) {
    std::vector<test::taskdef> tasks = test::sample_outline(300);
    tasks.push_back({1});
    tasks.push_back({3});
    test::open_project(tasks);
    p.maxtasks = p.ntasks;
    cleanup(0);
    EXPECT_EQ(reports.told, (std::vector<std::string>{"begins check", "check 0 Checking WBS hierarchy",
                                                      "error Too many tasks.", "ends check"}));
}

// Above 200 tasks the evaluation tells the percent of the tasks done whenever it changes: for
// 201 tasks, i * 100 / 201 for i from 0 to 200 takes every value from 0 to 99.
TEST_F(ModelAlone, TheEvaluationOfALargePlanTellsEachPercentOnce) {
    test::open_project(test::sample_outline(200));
    evaluation e;
    model_project(e);
    std::vector<std::string> want = {"begins evaluation"};
    for (int percent = 0; percent < 100; ++percent) want.push_back("evaluation " + std::to_string(percent));
    want.push_back("ends evaluation");
    EXPECT_EQ(reports.told, want);

    test::open_project(test::sample_outline(199));
    reports.told.clear();
    model_project(e);
    EXPECT_EQ(reports.told, std::vector<std::string>{}) << "200 tasks";
}

// The start-up load tells that the settings are in; a save that cannot be made tells it.
TEST_F(ModelAlone, TheSettingsAndStoresLoadAndSave) {
    fs::copy_file(QV_SETTINGS_FILE, SETTINGS_FILE);
    ASSERT_EQ(startup_load(), "");
    EXPECT_EQ(reports.told, std::vector<std::string>{"settings"});
    EXPECT_TRUE(save_settings());
    EXPECT_TRUE(save_timesheets());
    EXPECT_EQ(bytes_of(SETTINGS_FILE).size(), static_cast<size_t>(SETTINGS_BYTES));
    set_replace_fault(true);
    reports.told.clear();
    EXPECT_FALSE(save_expenses());
    EXPECT_EQ(reports.told, std::vector<std::string>{"error File opening error."});
}

}  // namespace
}  // namespace qv
