// The output layer on its three destinations: the page layout of a 60-line report on the
// printer, the disk and the screen, the serial port chosen by the printer's name, the failures
// that stop a report, the company heading, the cut at the line's end and the bar lines.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/printer.h"
#include "model/globals.h"
#include "model/text.h"
#include "reports/output.h"
#include "screen/keys.h"
#include "support/report_fixture.h"

namespace qv {
namespace {

using test::at_col;
using test::crlf_lines;
using test::file_bytes;

constexpr field heading[] = {{5, "Column heading"}};

// A report of n body lines "Line 0", "Line 1", ... by the report skeleton.
int body_lines(int n) {
    report_pages pages(heading_line(heading));
    pages.open();
    char line[LINE];
    for (int i = 0; i < n; ++i) {
        clear_string(line);
        prep(line, 10, "Line " + std::to_string(i));
        pages.line(line);
        if (pages.count() >= pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}

class Output : public test::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        set_text(s.company, "Quorvan Co");  // 10 characters: centred at column 35
        for (auto& line : s.addr) set_text(line, "");
    }
    // The lines a page of the report starts with: the company heading (first page) or none,
    // then the column heading.
    static std::string lines(bool first_page, int from, int to, const std::string& end) {
        std::string out;
        if (first_page) {
            out += at_col(35, "Quorvan Co") + end;
            for (int i = 0; i < 4; ++i) out += std::string(79, ' ') + end;
        }
        out += at_col(5, "Column heading") + end;
        for (int i = from; i < to; ++i) out += at_col(10, "Line " + std::to_string(i)) + end;
        return out;
    }
};

// 50 lines a page on printer and disk: page 1 the 5 heading lines, the column heading and 44
// body lines; page 2 the column heading and the other 16; each page ended.
TEST_F(Output, SixtyLinesOnPrinterAndDisk) {
    struct Case {
        int dest;
        std::string page_end;
    } cases[] = {{DEST_PRINTER, "\n\r\f"}, {DEST_DISK, "\f"}};
    for (const Case& c : cases) {
        s.dest = static_cast<uint8_t>(c.dest);
        EXPECT_EQ(print_job([] { return body_lines(60); }), 0);
        std::string expected = lines(true, 0, 44, "\r\n") + c.page_end + lines(false, 44, 60, "\r\n") + c.page_end;
        std::string got = c.dest == DEST_PRINTER ? (lp->jobs().size() == 1 ? lp->jobs()[0] : "") : file_bytes(REPORT_FILE);
        EXPECT_EQ(got, expected) << "dest " << c.dest;
    }
    EXPECT_TRUE(rec.screens.empty()) << "no key was waited for";
}

// 23 lines a page on the screen, a key before the first; ESC at a page end stops the report.
TEST_F(Output, SixtyLinesOnTheScreen) {
    s.dest = DEST_SCREEN;
    keys({K_ENTER, K_SPACE, K_ESC});
    EXPECT_EQ(print_job([] { return body_lines(60); }), K_ESC);
    ASSERT_EQ(rec.screens.size(), 3u) << "no key asked for after ESC";
    for (std::size_t n : {1u, 2u}) EXPECT_EQ(rec.text_at(n, 24, 25, 32), "***** Any Key to Continue. *****");
    EXPECT_EQ(rec.text_at(1, 0, 0, 79), at_col(35, "Quorvan Co"));
    EXPECT_EQ(rec.text_at(1, 5, 0, 79), at_col(5, "Column heading"));
    EXPECT_EQ(rec.text_at(1, 6, 0, 79), at_col(10, "Line 0"));
    EXPECT_EQ(rec.text_at(1, 22, 0, 79), at_col(10, "Line 16"));
    EXPECT_EQ(rec.text_at(2, 0, 0, 79), at_col(5, "Column heading"));
    EXPECT_EQ(rec.text_at(2, 1, 0, 79), at_col(10, "Line 17"));
    EXPECT_EQ(rec.text_at(2, 22, 0, 79), at_col(10, "Line 38"));
    EXPECT_EQ(test::cell_attr(0, 0), s.rcolor) << "each page end blanks the screen in the report colour";
}

// A key typed ahead is read at the printer's page end: ESC stops the report there.
TEST_F(Output, KeyTypedAheadStopsAPrinterReport) {
    s.dest = DEST_PRINTER;
    keys({K_ESC});
    EXPECT_EQ(print_job([] { return body_lines(60); }), K_ESC);
    ASSERT_EQ(lp->jobs().size(), 1u);
    EXPECT_EQ(lp->jobs()[0], lines(true, 0, 44, "\r\n") + "\n\r\f");
}

// A name beginning with a lower-case "c" prints raw code page 437 to the serial port; any other,
// the same name in capitals too, goes to the spooler in UTF-8.
TEST_F(Output, PrinterNameChoosesTheDevice) {
    test::FakeSerialPort port;
    ASSERT_FALSE(port.device().empty());
    set_serial_port(port.device());
    s.dest = DEST_PRINTER;
    set_text(s.company, "\xcd\xcd Co");  // two double bars
    auto report = [] {
        int count = 0;
        header(count);
        return newpage();
    };
    const std::string blank = std::string(79, ' ') + "\r\n";
    const std::string tail = blank + blank + blank + blank + "\n\r\f";

    set_text(s.printer, "com1:");
    print_job(report);
    EXPECT_EQ(port.received(), at_col(38, "\xcd\xcd Co") + "\r\n" + tail);
    EXPECT_TRUE(lp->jobs().empty());

    set_text(s.printer, "COM1:");
    print_job(report);
    EXPECT_EQ(port.received(), "");
    ASSERT_EQ(lp->jobs().size(), 1u);
    std::string bars = std::string(38, ' ') + "\u2550\u2550 Co" + std::string(36, ' ');
    EXPECT_EQ(lp->jobs()[0], bars + "\r\n" + tail);
}

// A failing destination shows its message once and stops the report; the next report prints.
TEST_F(Output, FailuresStopTheReport) {
    s.dest = DEST_PRINTER;
    lp->remove();
    keys({K_ENTER});
    EXPECT_EQ(print_job([] { return body_lines(60); }), K_ESC) << "no lp on PATH";
    EXPECT_EQ(rec.screens.size(), 1u);
    EXPECT_EQ(shown("Printer error."), 1);

    // The failure shows once the job has ended; a key typed ahead would go to the page end.
    lp.reset();
    lp.emplace(dir, 1);
    EXPECT_THROW(print_job([] { return body_lines(3); }), test::script_exhausted);
    EXPECT_EQ(rec.text(1, 1, 14), "Printer error.") << "lp ended with status 1";
    EXPECT_TRUE(lp->jobs().size() == 1);

    s.dest = DEST_DISK;
    std::filesystem::create_directory(REPORT_FILE);
    keys({K_ENTER});
    EXPECT_EQ(print_job([] { return body_lines(60); }), K_ESC);
    EXPECT_EQ(shown("File write error."), 1);
    std::filesystem::remove(REPORT_FILE);

    EXPECT_EQ(print_job([] { return body_lines(3); }), 0);
    EXPECT_EQ(file_bytes(REPORT_FILE), lines(true, 0, 3, "\r\n") + "\f");
    EXPECT_EQ(rec.screens.size(), 3u) << "no other message";
    EXPECT_EQ(shown("Printer error."), 2);
}

// A disk report that cannot be written whole (here a file size limit stops it on its third
// page) shows the message and leaves the file as the job found it: no part of the report.
TEST_F(Output, ADiskReportThatFailsLeavesNoPartOfItself) {
    s.dest = DEST_DISK;
    test::write_bytes(REPORT_FILE, "An earlier report\r\n\f");
    const std::string before = file_bytes(REPORT_FILE);
    const std::string two_pages = lines(true, 0, 44, "\r\n") + "\f" + lines(false, 44, 93, "\r\n") + "\f";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlim_t room = before.size() + two_pages.size() + 100;
        rlimit limit{room, room};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        // The message is answered; no key is typed ahead to stop the report at a page end.
        struct answering : test::RecordingTerminal {
            bool key_waiting() override { return false; }
        } answers;
        answers.keys({K_ENTER});
        set_terminal(&answers);
        try {
            const int key = print_job([] { return body_lines(200); });
            const std::vector<std::string> said = answers.messages();
            ::_exit(key == K_ESC && said == std::vector<std::string>{"File write error."} ? 0 : 1);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the report stopped with the message";
    EXPECT_EQ(file_bytes(REPORT_FILE), before);

    // Without the limit the same report goes on after the earlier one.
    EXPECT_EQ(print_job([] { return body_lines(93); }), 0);
    EXPECT_EQ(file_bytes(REPORT_FILE), before + two_pages);
}

TEST_F(Output, HeadingIsCentred) {
    struct Case {
        const char* name;
        int col;
    } cases[] = {
        {"Ten chars!", 35},
        {"Forty characters of company name, padded", 20},
        {"Seventeen letters", 32},
    };
    s.dest = DEST_DISK;
    set_text(s.addr[1], "Suite 200");
    for (const Case& c : cases) {
        std::filesystem::remove(REPORT_FILE);
        set_text(s.company, c.name);
        int count = 2;
        print_job([&] {
            header(count);
            return 0;
        });
        EXPECT_EQ(count, 7);
        auto got = crlf_lines(file_bytes(REPORT_FILE));
        ASSERT_EQ(got.size(), 6u);
        EXPECT_EQ(got[0], at_col(c.col, c.name)) << c.name;
        EXPECT_EQ(got[2], at_col(36, "Suite 200"));
        EXPECT_EQ(got[4], std::string(79, ' '));
    }
}

TEST_F(Output, FieldsAreCutAtTheLinesEnd) {
    char line[LINE];
    clear_string(line);
    prep(line, 75, "ABCDEFG");
    prep(line, 0, "x");
    EXPECT_EQ(std::string(line), "x" + std::string(74, ' ') + "ABCD");
}

// Bars at 0, 5, 7 and 38 for columns of 4, 1, 30 and 41; the time-scale word by the Gantt step.
TEST_F(Output, GanttHeading) {
    struct Case {
        int gscale;
        int col;
        const char* word;
    } cases[] = {{7, 34, "WEEK"}, {30, 33, "MONTH"}, {90, 31, "QUARTER"}, {14, 31, "QUARTER"}};
    const char* const titles[] = {"#", "T", "NAME", "Jan  Feb"};
    const int widths[] = {4, 1, 30, 41};
    s.dest = DEST_DISK;
    for (const Case& c : cases) {
        std::filesystem::remove(REPORT_FILE);
        d.gscale = static_cast<int16_t>(c.gscale);
        print_job([&] {
            out_title(4, titles, widths);
            return 0;
        });
        auto got = crlf_lines(file_bytes(REPORT_FILE));
        ASSERT_EQ(got.size(), 4u);
        std::string bars(79, '\xcd'), names(79, ' '), rule(79, '\xc4');
        for (int col : {0, 5, 7, 38}) {
            bars[col] = '\xd1';
            names[col] = '\xb3';
            rule[col] = '\xc5';
        }
        names.replace(1, 1, "#").replace(6, 1, "T").replace(8, 4, "NAME").replace(39, 8, "Jan  Feb");
        names.replace(c.col, std::string(c.word).size(), c.word);
        EXPECT_EQ(got[0], bars);
        EXPECT_EQ(got[1], names) << c.gscale;
        EXPECT_EQ(got[2], rule);
    }
}

TEST_F(Output, BarSeparatedLines) {
    const char* const texts[] = {"12", "L", "Design"};
    const int widths[] = {4, 1, 30};
    s.dest = DEST_DISK;
    print_job([&] {
        prep_line(3, texts, widths);
        prep_line(-3, texts, widths);
        return 0;
    });
    auto got = crlf_lines(file_bytes(REPORT_FILE));
    ASSERT_EQ(got.size(), 3u);
    std::string bars(79, ' ');
    for (int col : {0, 5, 7}) bars[col] = '\xb3';
    std::string full = bars;
    full.replace(1, 2, "12").replace(6, 1, "L").replace(8, 6, "Design");
    EXPECT_EQ(got[0], full);
    EXPECT_EQ(got[1], bars);
}

}  // namespace
}  // namespace qv
