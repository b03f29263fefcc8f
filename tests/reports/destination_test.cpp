// The destination commands: the screen, the printer named in the settings, and the disk file
// with the offer to delete the old one.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/globals.h"
#include "model/project_file.h"
#include "reports/destination.h"
#include "reports/output.h"
#include "reports/plan_reports.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/report_fixture.h"

namespace qv {
namespace {

using test::file_bytes;
using test::write_bytes;

using Destination = test::ReportTest;

TEST_F(Destination, ScreenAndPrinter) {
    s.dest = DEST_DISK;
    keys({K_ENTER});
    report_to_screen();
    EXPECT_EQ(s.dest, DEST_SCREEN);
    EXPECT_EQ(rec.messages().back(), "Printing to Screen.");

    // The destination changes only once the message has been seen.
    set_text(s.printer, "lpt1:");
    EXPECT_THROW(report_to_printer(), test::script_exhausted);
    EXPECT_EQ(rec.messages().back(), "Printing to lpt1:");
    EXPECT_EQ(s.dest, DEST_SCREEN);
    keys({K_ENTER});
    report_to_printer();
    EXPECT_EQ(s.dest, DEST_PRINTER);
}

// "n" keeps the old file and the next report is appended to it; "y" deletes it; Esc and F2
// leave the destination as it was.
TEST_F(Destination, Disk) {
    test::open_project({{1, 'L', "Design"}});
    set_text(p.fname, "demo");
    ASSERT_EQ(save_project(), 0);
    const std::string old = "old report\r\n\f";
    struct Case {
        const char* what;
        std::initializer_list<int> answer;
        bool kept;
        int dest;
    } cases[] = {
        {"n", {'n', K_ENTER, K_ENTER}, true, DEST_DISK},
        {"y, the default", {K_ENTER, K_ENTER}, false, DEST_DISK},
        {"Esc", {K_ESC}, true, DEST_SCREEN},
        {"F2", {K_F2}, true, DEST_SCREEN},
    };
    for (const Case& c : cases) {
        write_bytes(REPORT_FILE, old);
        s.dest = DEST_SCREEN;
        rec.keys(c.answer);
        report_to_disk();
        EXPECT_EQ(s.dest, c.dest) << c.what;
        EXPECT_EQ(std::filesystem::exists(REPORT_FILE), c.kept) << c.what;
        if (c.dest == DEST_DISK) {
            EXPECT_EQ(rec.messages().back(), "Printing to file REPORT.ASC") << c.what;
        }
    }

    write_bytes(REPORT_FILE, old);
    s.dest = DEST_DISK;
    print_job([] { return risk_report_start("demo"); });
    std::string bytes = file_bytes(REPORT_FILE);
    ASSERT_EQ(bytes.substr(0, old.size()), old);
    auto lines = test::crlf_lines(bytes.substr(old.size()));
    ASSERT_EQ(lines.size(), 9u) << "8 lines, each ended by CR LF, then the form feed";
    EXPECT_EQ(lines[8], "\f");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 79u);
}

}  // namespace
}  // namespace qv
