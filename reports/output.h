// The output layer every report prints through: the report line and its fields, the three
// destinations (the screen a page at a time, the printer, the disk file "report.asc"), page
// ends, the company heading, the bar-separated lines, and the page rules of the report
// skeleton. On the printer each report is one print job.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string_view>

namespace qv {

constexpr const char* REPORT_FILE = "report.asc";
constexpr int LINE = 80;  // a report line: 79 characters and the terminator

// The report destinations `dest` holds.
constexpr int DEST_PRINTER = 0;
constexpr int DEST_SCREEN = 1;
constexpr int DEST_DISK = 2;

// Copies text into the line from column col on; nothing is written past column 78, so a field
// that would run beyond the line is cut there.
void prep(char* line, int col, std::string_view text);
// Sends a line to the current destination.
void output(const char* line);
// Ends the page on the current destination; the key pressed at the screen's prompt, or on the
// printer and disk the key waiting (0 for none). 27 (ESC) stops the report.
int newpage();
// The company name and the three address lines, centred, and a blank line; count + 5.
void header(int& count);
// The three heading lines of the Gantt chart: bars, titles with the time-scale word, bars.
void out_title(int n, const char* const titles[], const int widths[]);
// One line of n columns, each after a vertical bar; a negative n gives the bars of -n columns.
void prep_line(int n, const char* const texts[], const int widths[]);
// Sends a character to the printer device, or to the serial port when `printer` begins with a
// lower-case "c". The printer's job is UTF-8; the serial port takes code page 437.
void print(int ch);

// Runs a report as one print job: what it prints goes to the device as one job, ended when it
// returns. Every report runs inside one. A destination that fails shows "Printer error." or
// "File write error." once; the report's later lines are dropped and its next page end gives
// ESC, so the report stops. Returns the report's key.
int print_job(const std::function<int()>& report);

// A text at its column of a line.
struct field {
    int col;
    std::string_view text;
};
// A line of fields, sent to the destination.
void output_fields(std::span<const field> fields);

// The pages of a report, as the report skeleton runs them: the page length (23 lines on the
// screen, 50 on printer and disk) from dest as the report starts, the line counter, and the
// column heading that every page repeats. A page is begun only when a line follows the end of
// the one before, so a report whose lines fill its last page ends with that page.
class report_pages {
public:
    // heading sends the column heading and gives the number of lines it took.
    explicit report_pages(std::function<int()> heading);
    // The first page: a key first on the screen, the company heading, the column heading.
    void open();
    // Sends a body line and counts it, on a new page under the column heading after a page end.
    void line(const char* text);
    // Sends a body line of n columns after vertical bars (prep_line) and counts it, likewise.
    void columns(int n, const char* const texts[], const int widths[]);
    // Ends the page, unless nothing has been printed since the last page end; false when the
    // report is to stop.
    bool next_page();
    // The column heading of the pages begun from here on.
    void retitle(std::function<int()> heading);
    // The last page end; its key.
    int close();

    int count() const { return count_; }
    int length() const { return length_; }

private:
    // After a page end: the column heading starts the next page.
    void begin_page();

    std::function<int()> heading_;
    int length_;
    int count_ = 0;
    bool ended_ = false;  // the page has been ended and nothing printed since
    int key_ = 0;         // the key of the last page end
};

// The heading function of a column heading of one line.
std::function<int()> heading_line(std::span<const field> fields);

// A number printed with a format. The buffer holds a whole line, so that a figure too wide for
// its column is cut by prep at the line's end like any other text.
struct number {
    char text[LINE];
    number(const char* format, double value) { std::snprintf(text, sizeof text, format, value); }
};

}  // namespace qv
