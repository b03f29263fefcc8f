// The print queue's commands.
#include "reports/queue.h"

#include <string>

#include "forms/editors.h"
#include "host/append.h"
#include "host/host.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "reports/output.h"
#include "reports/report_table.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace qv {

namespace {
constexpr area QUEUE_BOX = {10, 20, 5, 40};
constexpr std::size_t LINE_LIMIT = 39;  // a request line is read as 38 characters and its LF
constexpr std::size_t NAME_ROOM = 27;   // what the box shows of a request's name

void draw_box(int attr) {
    clearb(QUEUE_BOX.row, QUEUE_BOX.col, QUEUE_BOX.height, QUEUE_BOX.width, attr);
    box(1, attr, QUEUE_BOX.row, QUEUE_BOX.col, QUEUE_BOX.height, QUEUE_BOX.width);
}

const char* destination_word() {
    switch (s.dest) {
    case DEST_PRINTER: return "PRINTER";
    case DEST_DISK: return "DISK";
    default: return "SCREEN";
    }
}

// The next line of the queue, read as a bounded line read reads it (at most LINE_LIMIT
// characters, up to and with its LF), less its last character; false at the end of the file.
bool next_line(std::string_view& rest, std::string& line) {
    if (rest.empty()) return false;
    std::size_t lf = rest.find('\n');
    std::size_t n = lf == std::string_view::npos ? rest.size() : lf + 1;
    if (n > LINE_LIMIT) n = LINE_LIMIT;
    line.assign(rest.substr(0, n - 1));
    rest.remove_prefix(n);
    return true;
}

// Shown at once: on the printer and the disk no page waits for a key that would show it.
void show_printing(const std::string& report) {
    draw_box(s.pcolor);
    putstr(12, 21, "Outputing:");
    putstr(12, 32, report.substr(0, NAME_ROOM).c_str());
    show_now();
}

bool empty_queue() {
    if (replace_file(QUEUE_FILE, "")) return true;
    error("File opening error.");
    return false;
}
}  // namespace

void activate_queu() {
    opendialog(1, s.icolor, QUEUE_BOX);
    putstr(12, 21, "Clear existing queue? (y/n)");
    char answer[2];
    // Esc is a cancel: the queue keeps its requests and its state.
    if (inpyn(answer, "y", 12, 48, s.icolor) == K_ESC) return;
    if (answer[0] == 'y') empty_queue();
    s.queue = 1;
    pause("Print queue now active.");
}

void print_queu() {
    draw_box(s.icolor);
    putstr(11, 21, "Output to:");
    putstr(11, 32, destination_word());
    putstr(12, 21, "***** Any Key to Continue *****");
    putstr(13, 27, "(ESC to abort)");
    if (getkey() == K_ESC) return;

    std::string queue;
    if (!read_file(QUEUE_FILE, queue)) {
        error("File opening error.");
        return;
    }
    std::string_view rest = queue;
    std::string report, project;
    // A request without its project line is not printed.
    while (next_line(rest, report) && next_line(rest, project)) {
        show_printing(report);
        // A name that is none of the reports is passed over.
        if (const report_entry* r = report_named(report.c_str())) run_report(*r, project.c_str());
    }
    empty_queue();
}

void deactivate_queu() {
    s.queue = 0;
    pause("Print queu deactivated.");
}

void queue_request(std::string_view report, std::string_view project) {
    std::string request;
    request.append(report).append("\n").append(project).append("\n");
    if (!append_file(QUEUE_FILE, request)) error("File write error.");
}

}  // namespace qv
