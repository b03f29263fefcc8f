// The fixture of the report tests: the headless fixture with a fake spooler first on PATH, a
// serial port that is no device until a test gives it one, and a terminal that keeps every
// screen the program waited on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixture.h"
#include "support/spooler.h"

namespace qv::test {

class RecordingTerminal : public ScriptTerminal {
public:
    int key() override;
    // The screens waited on, oldest first, as the shown buffer's bytes.
    std::vector<std::string> screens;
    // The characters at a row of the n-th screen waited on.
    std::string text_at(std::size_t n, int row, int col = 0, int width = COLS) const;
    // The first line of the message box on every screen waited on, trailing blanks dropped.
    std::vector<std::string> messages() const;
};

class ReportTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void keys(std::initializer_list<int> codes) { rec.keys(codes); }
    void type(std::string_view text) { rec.type(text); }
    // How often the message box showed the text.
    int shown(std::string_view message) const;

    RecordingTerminal rec;
    std::optional<FakeSpooler> lp;
};

// Reports of saved projects, sent to the disk file.
class DiskReportTest : public ReportTest {
protected:
    void SetUp() override;
    // Saves the project in memory, unchanged, under the name a report then loads it by.
    void save(const char* name);
    // What the report of the named project wrote to "report.asc", which it starts afresh; the
    // job must run to its end.
    std::string disk_report(int (*start)(std::string_view), const char* project);
};

// A file's lines split at CR LF (the last one is what follows the last CR LF).
std::vector<std::string> crlf_lines(const std::string& bytes);
// The pages of a disk report, each split into its lines: every page ends with CR LF and a form
// feed, and the report with its last form feed.
std::vector<std::vector<std::string>> pages_of(const std::string& bytes);
// A report line: 79 blanks with the text at its column.
std::string at_col(int col, std::string_view text);

}  // namespace qv::test
