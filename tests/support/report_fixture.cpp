/*
 * Runs report jobs against a recording terminal and a printer object set up in the test's
 * directory, then takes the output apart. Each wait for a key stores the shown screen, from which
 * messages and shown find what the user was told. Disk reports are read back whole and split by
 * pages_of at form feeds and by crlf_lines at line ends.
 */
#include "support/report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/printer.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "reports/output.h"
#include "screen/video.h"

namespace qv::test {

int RecordingTerminal::key() {
    // Recorded before the base call, which may throw, so the screen of an unanswered wait is kept
    // too.
    screens.emplace_back(reinterpret_cast<const char*>(shown), VIDEO_BYTES);
    return ScriptTerminal::key();
}

std::string RecordingTerminal::text_at(std::size_t n, int row, int col, int width) const {
    std::string out;
    for (int c = col; c < col + width && c < COLS; ++c) out += screens.at(n)[row * COLS * 2 + c * 2];
    return out;
}

std::vector<std::string> RecordingTerminal::messages() const {
    std::vector<std::string> out;
    for (std::size_t n = 0; n < screens.size(); ++n) {
        std::string text = text_at(n, 1, 1, 28);
        // On a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        out.push_back(text);
    }
    return out;
}

void ReportTest::SetUp() {
    QvTest::SetUp();
    // The base SetUp installs term, so rec can take over only after it.
    set_terminal(&rec);
    lp.emplace(dir);
    set_serial_port((dir / "no-serial-port").string());
}

void ReportTest::TearDown() {
    // lp was built on dir, so it goes before the base TearDown removes that directory.
    lp.reset();
    set_serial_port("/dev/ttyS0");
    QvTest::TearDown();
}

int ReportTest::shown(std::string_view message) const {
    auto all = rec.messages();
    return static_cast<int>(std::count(all.begin(), all.end(), message));
}

void DiskReportTest::SetUp() {
    ReportTest::SetUp();
    s.dest = DEST_DISK;
}

void DiskReportTest::save(const char* name) {
    set_text(p.fname, name);
    p.changed = 0;
    ASSERT_EQ(save_project(), 0);
}

std::string DiskReportTest::disk_report(int (*start)(std::string_view), const char* project) {
    // Without this a job that writes nothing would return the previous report.
    std::filesystem::remove(REPORT_FILE);
    EXPECT_EQ(print_job([&] { return start(project); }), 0);
    return file_bytes(REPORT_FILE);
}

std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0, at;
    while ((at = bytes.find("\r\n", from)) != std::string::npos) {
        lines.push_back(bytes.substr(from, at - from));
        from = at + 2;
    }
    // The rest after the last CR LF is kept even when empty: "a\r\n" gives "a" and "".
    lines.push_back(bytes.substr(from));
    return lines;
}

std::vector<std::vector<std::string>> pages_of(const std::string& bytes) {
    std::vector<std::vector<std::string>> pages;
    std::size_t from = 0, ff;
    while ((ff = bytes.find('\f', from)) != std::string::npos) {
        auto lines = crlf_lines(bytes.substr(from, ff - from));
        EXPECT_EQ(lines.back(), "") << "a page ends after a line's CR LF";
        // Drops the empty piece behind the page's last CR LF.
        lines.pop_back();
        pages.push_back(lines);
        from = ff + 1;
    }
    // Text after the last form feed is not returned as a page; it only fails this check.
    EXPECT_EQ(from, bytes.size()) << "the report ends with a form feed";
    return pages;
}

std::string at_col(int col, std::string_view text) {
    std::string line(79, ' ');
    // Text running past column 79 lengthens the line: 12 characters at column 70 give 82.
    line.replace(static_cast<std::size_t>(col), text.size(), text);
    return line;
}

}  // namespace qv::test
