// The output layer: the report line, the destinations, page ends, headings and print jobs.
#include "reports/output.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "host/append.h"
#include "host/printer.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "model/text.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace qv {

namespace {
constexpr int LAST_COL = LINE - 2;  // column 78, the last a line holds
constexpr int ROW_BYTES = COLS * 2;

// The report's print job: the bytes of the line being printed, the device once the first line
// has gone to it, the disk file held open from its first line to the job's end with the bytes of
// the page being written to it, and whether the destination failed.
struct job_state {
    std::string pending;
    std::unique_ptr<device_job> device;
    std::unique_ptr<appender> disk;
    std::string page;
    bool failed = false;
};
job_state job;

bool auxiliary() { return s.printer[0] == 'c'; }

// The destination failed: the message once, and nothing more of this report goes out. An
// unfinished spooler job is abandoned, so a part of a report is never printed as if whole.
void fail(const char* message) {
    job.pending.clear();
    job.page.clear();
    job.device.reset();
    job.disk.reset();
    if (job.failed) return;
    job.failed = true;
    error(message);
}

// Hands the bytes printed so far to the device, opening it for the first.
void send_pending() {
    if (job.failed || job.pending.empty()) return;
    if (!job.device) job.device = auxiliary() ? open_serial_port() : open_spooler();
    if (!job.device || !job.device->write(job.pending)) return fail("Printer error.");
    job.pending.clear();
}

// The disk file takes a page in one write. A write that fails takes the whole report back off
// the file, so that no part of it is left there.
void write_page() {
    if (job.failed || job.page.empty()) return;
    if (!job.disk->append(job.page)) return fail("File write error.");
    job.page.clear();
}

void end_job() {
    send_pending();
    write_page();
    if (job.device && !job.device->finish()) fail("Printer error.");
    if (job.disk && !job.disk->close()) fail("File write error.");
}

void put_char(char* line, int col, int ch) {
    if (col >= 0 && col <= LAST_COL) line[col] = static_cast<char>(ch);
}

void fill_line(char* line, int ch) {
    clear_string(line);
    for (int c = 0; c <= LAST_COL; ++c) line[c] = static_cast<char>(ch);
}

void screen_line(const char* line) {
    int row = _cursor / ROW_BYTES;
    putstr(row, 0, line);
    _cursor = (row + 1) * ROW_BYTES;
}

// A report that keeps to one long page is written in pieces of this size.
constexpr std::size_t MOST_HELD = 65536;

void disk_bytes(std::string_view bytes) {
    if (job.failed) return;
    if (!job.disk) job.disk = std::make_unique<appender>(REPORT_FILE);
    if (!job.disk->is_open()) return fail("File write error.");
    job.page += bytes;
    if (job.page.size() >= MOST_HELD) write_page();
}

// On the printer and disk the user stops a report with a key typed ahead.
int key_waiting() { return keywaiting() ? getkey() : 0; }

int screen_page() {
    putstr(24, 25, "***** Any Key to Continue. *****");
    int key = getkey();
    movecur(0, 0);
    fillrow(' ', s.rcolor, ROWS * COLS);
    movecur(0, 0);
    return key;
}

// The time-scale word of the Gantt heading and its column, by the chart's step in days.
struct scale_title {
    int col;
    const char* word;
};
scale_title scale_word() {
    if (d.gscale == 7) return {34, "WEEK"};
    if (d.gscale == 30) return {33, "MONTH"};
    return {31, "QUARTER"};
}

bool to_screen() { return s.dest != DEST_PRINTER && s.dest != DEST_DISK; }
}  // namespace

void prep(char* line, int col, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) put_char(line, col + static_cast<int>(i), static_cast<uint8_t>(text[i]));
}

void output(const char* line) {
    if (job.failed) return;
    switch (s.dest) {
    case DEST_PRINTER:
        for (const char* c = line; *c; ++c) print(static_cast<uint8_t>(*c));
        print('\r');
        print('\n');
        break;
    case DEST_DISK:
        disk_bytes(line);
        disk_bytes("\r\n");
        break;
    default:
        screen_line(line);
        break;
    }
}

int newpage() {
    if (job.failed) return K_ESC;
    switch (s.dest) {
    case DEST_PRINTER:
        print('\n');
        print('\r');
        print('\f');
        break;
    case DEST_DISK:
        disk_bytes("\f");
        write_page();
        break;
    default:
        return screen_page();
    }
    return job.failed ? K_ESC : key_waiting();
}

void header(int& count) {
    const std::string_view lines[] = {text_of(s.company), text_of(s.addr[0]), text_of(s.addr[1]),
                                      text_of(s.addr[2])};
    char line[LINE];
    for (std::string_view text : lines) {
        clear_string(line);
        prep(line, 40 - static_cast<int>(text.size()) / 2, text);
        output(line);
    }
    clear_string(line);
    output(line);
    count += 5;
}

void out_title(int n, const char* const titles[], const int widths[]) {
    char bars[LINE], names[LINE], rule[LINE];
    fill_line(bars, 205);
    clear_string(names);
    fill_line(rule, 196);
    uint8_t pos = 0;  // an 8-bit position, as the chart's heading has always kept it
    for (int i = 0; i < n; ++i) {
        prep(names, pos + 1, titles[i]);
        put_char(bars, pos, 209);
        put_char(names, pos, 179);
        put_char(rule, pos, 197);
        pos = static_cast<uint8_t>(pos + static_cast<uint8_t>(widths[i]) + 1);
    }
    scale_title scale = scale_word();
    prep(names, scale.col, scale.word);
    output(bars);
    output(names);
    output(rule);
}

void prep_line(int n, const char* const texts[], const int widths[]) {
    char line[LINE];
    clear_string(line);
    int pos = 0;
    int columns = n < 0 ? -n : n;
    for (int i = 0; i < columns; ++i) {
        if (n > 0) prep(line, pos + 1, texts[i]);
        put_char(line, pos, 179);
        pos += widths[i] + 1;
    }
    output(line);
}

void print(int ch) {
    if (job.failed) return;
    uint8_t byte = static_cast<uint8_t>(ch);
    bool as_is = auxiliary() || byte == '\r' || byte == '\n' || byte == '\f';
    if (as_is)
        job.pending += static_cast<char>(byte);
    else
        append_utf8(job.pending, cp437_to_unicode(byte));
    // A line or a page at a time, so that a device that fails stops the report there.
    if (byte == '\n' || byte == '\f') send_pending();
}

int print_job(const std::function<int()>& report) {
    // Whatever a report outside a job left is dropped; a report that throws abandons its job.
    job = job_state{};
    struct abandon {
        ~abandon() { job = job_state{}; }
    } guard;
    int key = report();
    end_job();
    return key;
}

void output_fields(std::span<const field> fields) {
    char line[LINE];
    clear_string(line);
    for (const field& f : fields) prep(line, f.col, f.text);
    output(line);
}

report_pages::report_pages(std::function<int()> heading)
    : heading_(std::move(heading)), length_(to_screen() ? 23 : 50) {}

void report_pages::open() {
    if (to_screen()) newpage();
    count_ = 0;
    header(count_);
    count_ += heading_();
}

void report_pages::line(const char* text) {
    begin_page();
    output(text);
    ++count_;
}

void report_pages::columns(int n, const char* const texts[], const int widths[]) {
    begin_page();
    prep_line(n, texts, widths);
    ++count_;
}

bool report_pages::next_page() {
    if (ended_) return true;
    key_ = newpage();
    if (key_ == K_ESC) return false;
    ended_ = true;
    count_ = 0;
    return true;
}

void report_pages::retitle(std::function<int()> heading) { heading_ = std::move(heading); }

int report_pages::close() { return ended_ ? key_ : newpage(); }

void report_pages::begin_page() {
    if (!ended_) return;
    ended_ = false;
    count_ = heading_();
}

std::function<int()> heading_line(std::span<const field> fields) {
    return [fields] {
        output_fields(fields);
        return 1;
    };
}

}  // namespace qv
