// The baseline and status modes of the command line: --baseline leaves the project's files as
// they were and replaces a baseline only when told to, the status date, and the baselines that
// are not there, cannot be read, are damaged or are no baseline at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "exchange/html.h"
#include "main/cli.h"
#include "model/baseline.h"
#include "model/calendar.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "support/command.h"
#include "support/fixture.h"
#include "support/planted.h"
#include "support/plans.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::write_bytes;

// The manual's example of earned value saved as "launch", today 18 March 2025.
class BaselineCli : public test::QvTest {
protected:
    void SetUp() override {
        test::QvTest::SetUp();
        kept = test::open_earned_value_example();
        ASSERT_EQ(save_project(), 0);
        set_host_today(host_date{2025, 3, 18});
    }
    void TearDown() override {
        set_host_today(std::nullopt);
        test::QvTest::TearDown();
    }

    int run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return command_line(args, out, err);
    }

    baseline kept;
    std::ostringstream out, err;
};

// The project's files byte for byte, nothing beside NAME.bln added, and the baseline the
// project as it stood, taken today.
TEST_F(BaselineCli, TakingABaselineLeavesTheProjectsFilesAsTheyWere) {
    const test::folder before = test::folder_files();
    EXPECT_EQ(run({"--baseline", "launch"}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    test::folder after = test::folder_files();
    ASSERT_EQ(after.count("launch.bln"), 1u);
    const std::string bln = after["launch.bln"];
    after.erase("launch.bln");
    EXPECT_EQ(after, before);

    baseline read;
    ASSERT_EQ(read_baseline_image(bln, read), nullptr);
    EXPECT_EQ(read.start, dton(3, 3, 2025));
    EXPECT_EQ(read.taken, dton(18, 3, 2025));
    ASSERT_EQ(read.tasks.size(), 7u);
    const baseline_task& wire = read.tasks[4];  // as it stands now: days 22-32
    EXPECT_EQ(wire.chrg, 4);
    EXPECT_EQ(wire.sdate, 22);
    EXPECT_EQ(wire.edate, 32);
    EXPECT_EQ(wire.ncost, 3000);
    EXPECT_EQ(text_of(wire.name), "Wire");
    EXPECT_EQ(read.tasks[6].chrg, 7);  // Review, which the example's baseline lacks
}

// A baseline there already stays without --replace (status 1, the file as it was); with it,
// the new one takes its place.
TEST_F(BaselineCli, AnExistingBaselineIsReplacedOnlyWithReplace) {
    ASSERT_EQ(run({"--baseline", "launch"}), 0);
    const std::string first = file_bytes("launch.bln");
    set_host_today(host_date{2025, 3, 20});
    EXPECT_EQ(run({"--baseline", "launch"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "quorvanteria: launch.bln: a baseline is there already (--replace replaces it)\n");
    EXPECT_EQ(file_bytes("launch.bln"), first);

    EXPECT_EQ(run({"--baseline", "launch", "--replace"}), 0);
    EXPECT_EQ(err.str(), "");
    baseline read;
    ASSERT_EQ(read_baseline_image(file_bytes("launch.bln"), read), nullptr);
    EXPECT_EQ(read.taken, dton(20, 3, 2025));
    EXPECT_FALSE(fs::exists("launch.bln.tmp~"));
}

// The status date is today unless --date names one; text by default, CSV when asked, into
// --output when given.
TEST_F(BaselineCli, TheStatusDateAndTheFormat) {
    ASSERT_TRUE(save_baseline("launch", kept));
    EXPECT_EQ(run({"--status", "launch"}), 0);
    EXPECT_EQ(err.str(), "");
    const std::string today = out.str();
    EXPECT_EQ(today.substr(0, today.find('\n')),
              "Earned value on 2025-03-18 against the baseline taken 2025-03-03");
    EXPECT_NE(today.find("\n         Launch             6500     2500     1800     1600  0.72  "
                         "1.13     5778\n"),
              std::string::npos)
        << today;

    set_host_today(host_date{2027, 1, 1});
    EXPECT_EQ(run({"--status", "launch", "--date", "2025-03-18", "--format", "text"}), 0);
    EXPECT_EQ(out.str(), today);

    // On 29 February 2028, long after: every PV whole.
    EXPECT_EQ(run({"--status", "launch", "--date=2028-02-29", "--format=csv"}), 0);
    EXPECT_NE(out.str().find("\r\n,Launch,6500,6500,1800,1600,-4700,200,0.28,1.13,5778,722,\r\n"),
              std::string::npos)
        << out.str();
    const std::string csv = out.str();
    EXPECT_EQ(run({"--status", "launch", "--date=2028-02-29", "--format=csv", "--output", "s.csv"}),
              0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(file_bytes("s.csv"), csv);
}

// Status and the MSPDI and web page exports on a baseline that cannot be used: status 1, the
// line naming the file and what is wrong, nothing on standard output. With no baseline the
// exports have none to write and succeed, the page as the project alone makes it.
TEST_F(BaselineCli, BaselinesThatCannotBeUsed) {
    const std::string good = baseline_image(kept);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a project file", file_bytes("launch.ppp"), "Invalid file format."},
        {"empty", "", "Invalid file format."},
        {"cut short", good.substr(0, good.size() - 9), "File read error."},
        {"a byte changed", good.substr(0, 40) + 'x' + good.substr(41), "File read error."},
    };
    for (const Case& c : cases) {
        write_bytes("launch.bln", c.bytes);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--status", "launch"},
              std::vector<std::string>{"--export", "launch", "--format", "mspdi"},
              std::vector<std::string>{"--export", "launch", "--format", "html"}}) {
            EXPECT_EQ(run(args), 1) << c.what << " " << args[0];
            EXPECT_EQ(out.str(), "") << c.what;
            EXPECT_EQ(err.str(), std::string("quorvanteria: launch.bln: ") + c.message + "\n")
                << c.what << " " << args[0];
        }
    }
    fs::remove("launch.bln");
    EXPECT_EQ(run({"--status", "launch"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "quorvanteria: launch.bln: no baseline (--baseline launch keeps one)\n");
    EXPECT_EQ(run({"--export", "launch", "--format", "mspdi"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().find("<Baseline>"), std::string::npos);
    EXPECT_EQ(run({"--export", "launch", "--format", "html"}), 0);
    EXPECT_EQ(err.str(), "");
    const std::vector<plan_link> links = plan_links();
    EXPECT_EQ(out.str(), html_page(links, float_of_plan(links), today()));
    ASSERT_TRUE(save_baseline("launch", kept));
    EXPECT_EQ(run({"--export", "launch", "--format", "html"}), 0);
    EXPECT_EQ(out.str(), html_page(links, float_of_plan(links), today(), &kept));
    EXPECT_NE(out.str().find("<svg class=\"earnedvalue\""), std::string::npos);
    fs::remove("launch.bln");

    // A project that cannot be read is named before any baseline is looked at.
    fs::remove("launch.ppp");
    EXPECT_EQ(run({"--baseline", "launch"}), 1);
    EXPECT_EQ(err.str(), "quorvanteria: launch: File opening error.\n");
    EXPECT_FALSE(fs::exists("launch.bln"));
}

// In a folder open to all, a NAME.bln that another user planted as a link to a file of the
// user's is neither read nor written through.
TEST_F(BaselineCli, APlantedBaselineIsNeitherReadNorReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << test::NEEDS_ROOT;
    fs::create_directory("home");
    write_bytes("home/important.txt", baseline_image(kept));
    fs::permissions(".", fs::perms(01777));
    ASSERT_TRUE(test::plant_link((dir / "home/important.txt").string(), "launch.bln"));
    EXPECT_EQ(run({"--status", "launch"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "quorvanteria: launch.bln: File opening error.\n");
    EXPECT_EQ(run({"--baseline", "launch", "--replace"}), 1);
    EXPECT_EQ(err.str(), "quorvanteria: launch.bln: File saving error.\n");
    EXPECT_EQ(file_bytes("home/important.txt"), baseline_image(kept));
    EXPECT_TRUE(fs::is_symlink("launch.bln"));
}

// The real program: its exit status as the shell sees it, with no terminal.
TEST_F(BaselineCli, TheProgramsExitStatus) {
    const std::string quorvanteria = "env -u TERM " + test::program();
    struct Case {
        const char* args;
        int status;
        const char* err;
    } cases[] = {
        {" --baseline launch </dev/null", 0, ""},
        {" --baseline launch </dev/null", 1,
         "quorvanteria: launch.bln: a baseline is there already (--replace replaces it)\n"},
        {" --baseline launch --replace </dev/null", 0, ""},
        {" --status launch --date 2025-03-18 </dev/null", 0, ""},
        {" --status launch --date 2025-13-01 </dev/null", 2,
         "quorvanteria: not a date from 1987 to 2086 as YYYY-MM-DD: 2025-13-01\n"},
        {" --status gone </dev/null", 1, "quorvanteria: gone: File opening error.\n"},
    };
    for (const Case& c : cases) {
        const test::command_result r = test::run_command(quorvanteria + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err.substr(0, r.err.find("usage:")), c.err) << c.args;
    }
}

}  // namespace
}  // namespace qv
