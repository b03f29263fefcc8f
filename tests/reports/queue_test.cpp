// The report commands and the print queue: a request queued while the queue is active and
// printed later, in order, one print job each; the requests skipped; the queue emptied but
// still active; and the commands' dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/project_file.h"
#include "reports/output.h"
#include "reports/queue.h"
#include "reports/report_table.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/report_fixture.h"

namespace qv {
namespace {

using test::file_bytes;
using test::write_bytes;

class Queue : public test::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        test::open_project({{1, 'L', "Design"}, {2, 'L', "Review"}});
        set_text(p.fname, "demo");
        p.changed = 0;
        ASSERT_EQ(save_project(), 0);
        s.dest = DEST_PRINTER;
    }
    // Whether a print job is the named report: its column heading's words.
    static bool is_risk(const std::string& job) { return job.find("NLF NCF NR") != std::string::npos; }
    static bool is_dep(const std::string& job) { return job.find("Task R    %") != std::string::npos; }
};

// Queued while active, printed on Print in the order queued; the queue is then empty and
// still active.
TEST_F(Queue, RequestsPrintInOrder) {
    s.queue = 1;
    keys({K_ENTER});  // the project in memory is offered
    risk_report();
    keys({K_ENTER});
    dep_def_report();
    EXPECT_EQ(file_bytes(QUEUE_FILE), "risk_report\ndemo\ndep_def_report\ndemo\n");
    EXPECT_TRUE(lp->jobs().empty()) << "nothing printed while queueing";

    keys({K_SPACE});
    print_queu();
    auto jobs = lp->jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(is_risk(jobs[0]));
    EXPECT_TRUE(is_dep(jobs[1]));
    EXPECT_NE(jobs[0].find("Review"), std::string::npos) << "the project's tasks are printed";
    EXPECT_TRUE(std::filesystem::exists(QUEUE_FILE));
    EXPECT_EQ(file_bytes(QUEUE_FILE), "");
    EXPECT_EQ(s.queue, 1);
    EXPECT_TRUE(rec.script.empty());
}

// A request without its project line, and a name that is no report's, print nothing.
TEST_F(Queue, RequestsSkipped) {
    struct Case {
        const char* what;
        const char* queue;
        int risk_jobs;
    } cases[] = {
        {"last request without its project line", "risk_report\ndemo\ndep_def_report\n", 1},
        {"a name that is no report's", "no_such_report\ndemo\nrisk_report\ndemo\n", 1},
        {"a name cut by the line limit", "risk_report_with_a_name_longer_than_thirty_eight\ndemo\n", 0},
        {"an empty queue", "", 0},
    };
    for (const Case& c : cases) {
        lp.reset();
        std::filesystem::remove_all(dir / "jobs");
        lp.emplace(dir);
        write_bytes(QUEUE_FILE, c.queue);
        keys({K_ENTER});
        print_queu();
        auto jobs = lp->jobs();
        ASSERT_EQ(static_cast<int>(jobs.size()), c.risk_jobs) << c.what;
        for (const auto& job : jobs) EXPECT_TRUE(is_risk(job)) << c.what;
        EXPECT_EQ(file_bytes(QUEUE_FILE), "") << c.what;
    }
}

// A terminal that notes, at every frame shown, what the box's middle row says and how many
// reports have been printed so far.
class WatchingTerminal : public test::RecordingTerminal {
public:
    void show(const uint8_t* cells, int row, int col, CursorShape shape) override {
        RecordingTerminal::show(cells, row, col, shape);
        frames.push_back({text(12, 21, 26), printed()});
    }
    struct frame {
        std::string line;
        int printed;
    };
    std::vector<frame> frames;
    std::function<int()> printed;
};

// On the printer and the disk, where no page waits for a key, each request's "Outputing:"
// line is shown as it begins, before its report is printed.
TEST_F(Queue, EachRequestShowsItsLineAsItPrints) {
    // The reports printed so far: the spooler's jobs, or the form feeds that end the disk's
    // one-page reports.
    auto printed = [this] {
        if (s.dest == DEST_PRINTER) return static_cast<int>(lp->jobs().size());
        const std::string bytes = std::filesystem::exists(REPORT_FILE) ? file_bytes(REPORT_FILE) : "";
        return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\f'));
    };
    for (int dest : {DEST_PRINTER, DEST_DISK}) {
        SCOPED_TRACE(dest);
        s.dest = static_cast<uint8_t>(dest);
        write_bytes(QUEUE_FILE, "risk_report\ndemo\ndep_def_report\ndemo\n");
        WatchingTerminal watch;
        watch.printed = printed;
        set_terminal(&watch);
        watch.keys({K_SPACE});
        print_queu();
        set_terminal(&rec);
        auto printed_when_shown = [&](const std::string& line) {
            for (const auto& f : watch.frames)
                if (f.line == line) return f.printed;
            return -1;
        };
        EXPECT_EQ(printed_when_shown("Outputing: risk_report    "), 0);
        EXPECT_EQ(printed_when_shown("Outputing: dep_def_report "), 1);
        EXPECT_EQ(printed(), 2);
    }
}

TEST_F(Queue, PrintRefusals) {
    write_bytes(QUEUE_FILE, "risk_report\ndemo\n");
    keys({K_ESC});
    print_queu();
    EXPECT_EQ(rec.text_at(0, 11, 21, 18), "Output to: PRINTER");
    EXPECT_EQ(rec.text_at(0, 12, 21, 31), "***** Any Key to Continue *****");
    EXPECT_EQ(rec.text_at(0, 13, 27, 14), "(ESC to abort)");
    EXPECT_EQ(file_bytes(QUEUE_FILE), "risk_report\ndemo\n") << "ESC leaves the queue";

    std::filesystem::remove(QUEUE_FILE);
    keys({K_ENTER, K_ENTER});
    print_queu();
    EXPECT_EQ(shown("File opening error."), 1);
    EXPECT_FALSE(std::filesystem::exists(QUEUE_FILE));
    EXPECT_TRUE(lp->jobs().empty());
}

// A request that cannot be appended is reported and not queued; the queue is left as it was.
TEST_F(Queue, RequestThatCannotBeQueued) {
    s.queue = 1;
    std::filesystem::create_directory(QUEUE_FILE);
    keys({K_ENTER, K_ENTER});
    risk_report();
    EXPECT_EQ(shown("File write error."), 1);
    EXPECT_TRUE(std::filesystem::is_directory(QUEUE_FILE));
    EXPECT_TRUE(lp->jobs().empty());
}

TEST_F(Queue, ActivateAndDeactivate) {
    struct Case {
        const char* what;
        std::initializer_list<int> answer;
        const char* left;
        int queue;  // 1: activated, and said so
    } cases[] = {
        {"y, the default, empties the queue", {K_ENTER}, "", 1},
        {"n keeps it", {'n', K_ENTER}, "risk_report\ndemo\n", 1},
        {"Esc does nothing", {K_ESC}, "risk_report\ndemo\n", 0},
    };
    for (const Case& c : cases) {
        write_bytes(QUEUE_FILE, "risk_report\ndemo\n");
        s.queue = 0;
        rec.screens.clear();
        rec.keys(c.answer);
        keys({K_ENTER});  // for the message
        activate_queu();
        EXPECT_EQ(file_bytes(QUEUE_FILE), c.left) << c.what;
        EXPECT_EQ(s.queue, c.queue) << c.what;
        EXPECT_EQ(shown("Print queue now active."), c.queue) << c.what;
        EXPECT_EQ(rec.script.size(), 1u - c.queue) << c.what << ": the message's key";
        rec.script.clear();
    }
    keys({K_ENTER});
    deactivate_queu();
    EXPECT_EQ(s.queue, 0);
    EXPECT_EQ(rec.messages().back(), "Print queu deactivated.");
}

// Not queueing, the command prints at once; ESC at the name does nothing.
TEST_F(Queue, CommandPrintsWhenTheQueueIsOff) {
    keys({K_ESC});
    risk_report();
    EXPECT_TRUE(lp->jobs().empty());
    EXPECT_FALSE(std::filesystem::exists(QUEUE_FILE));

    keys({K_ENTER});
    risk_report();
    EXPECT_TRUE(rec.script.empty());
    ASSERT_EQ(lp->jobs().size(), 1u);
    EXPECT_TRUE(is_risk(lp->jobs()[0]));
    EXPECT_FALSE(std::filesystem::exists(QUEUE_FILE));
}

// How each command's name window closes, seen at the screen report's first key: restored
// before the report, still shown until after it, or blanked in the screen colour.
TEST_F(Queue, NameWindowClosing) {
    struct Case {
        int code;
        window_closing closing;
    } cases[] = {{1016, window_closing::after}, {1023, window_closing::before}, {1029, window_closing::blanked}};
    s.dest = DEST_SCREEN;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const report_entry* r = report_coded(c.code);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->closing, c.closing);
        movecur(0, 0);
        fillrow('x', s.scolor, ROWS * COLS);
        rec.screens.clear();
        keys({K_ENTER, K_ENTER, K_ENTER});
        report_command(c.code);
        ASSERT_EQ(rec.screens.size(), 3u);
        EXPECT_EQ(rec.text_at(0, 11, 21, 18), "Enter Project Name");
        std::string under = rec.text_at(1, 11, 21, 18);
        switch (c.closing) {
        case window_closing::after:
            EXPECT_EQ(under, "Enter Project Name");
            break;
        case window_closing::before:
            EXPECT_EQ(under, std::string(18, 'x'));
            break;
        case window_closing::blanked:
            EXPECT_EQ(under, std::string(18, ' '));
            EXPECT_EQ(static_cast<uint8_t>(rec.screens[1][(11 * COLS + 21) * 2 + 1]), s.scolor);
            break;
        }
    }
}

// One table serves the commands and the queue: each of the twelve names and codes once.
TEST_F(Queue, TableOfTheTwelveReports) {
    const std::pair<const char*, int> reports[] = {
        {"hierarchy_report", 1016},     {"detail_report", 1017},         {"resources_dollars_report", 1018},
        {"resources_hours_report", 1019}, {"resources_loading_report", 1020}, {"dep_def_report", 1021},
        {"risk_report", 1023},          {"task_schedule_report", 1024},  {"gantt_schedule_report", 1025},
        {"roi_report", 1026},           {"asset_report", 1028},          {"income_report", 1029},
    };
    ASSERT_EQ(report_table.size(), 12u);
    for (auto [name, code] : reports) {
        ASSERT_NE(report_named(name), nullptr) << name;
        EXPECT_EQ(report_named(name), report_coded(code)) << name;
    }
    EXPECT_EQ(report_named("risk_repor"), nullptr);
}

// Every report, those still to come included, prints at least its company heading.
TEST_F(Queue, EveryReportPrintsItsHeadings) {
    for (const report_entry& r : report_table) {
        lp.reset();
        std::filesystem::remove_all(dir / "jobs");
        lp.emplace(dir);
        EXPECT_EQ(run_report(r, "demo"), 0) << r.name;
        auto jobs = lp->jobs();
        ASSERT_EQ(jobs.size(), 1u) << r.name;
        EXPECT_NE(jobs[0].find("Your Company Name"), std::string::npos) << r.name;
        EXPECT_EQ(jobs[0].substr(jobs[0].size() - 3), "\n\r\f") << r.name;
    }
}

}  // namespace
}  // namespace qv
