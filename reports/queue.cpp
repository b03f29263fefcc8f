// The print queue's commands.
#include "reports/queue.h"

#include <functional>
#include <string>

#include "forms/editors.h"
#include "host/append.h"
#include "host/host.h"
#include "host/lock.h"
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

// Every change of the queue is made under its lock, so that requests another copy adds are
// kept; the message waits until the lock is let go.
bool changed_under_lock(const std::function<bool()>& change, const char* message) {
    bool done;
    {
        const file_lock lock(QUEUE_FILE, lock_kind::write);
        done = !lock.busy() && change();
    }
    if (!done) error(message);
    return done;
}

bool empty_queue() {
    return changed_under_lock([] { return replace_file(QUEUE_FILE, ""); }, "File opening error.");
}

// The requests printed leave the queue; those another copy added meanwhile stay. A queue
// another copy emptied or began anew is left as it is.
void remove_printed(const std::string& printed) {
    changed_under_lock(
        [&] {
            std::string now;  // nothing when the queue is gone
            read_file(QUEUE_FILE, now);
            if (!now.starts_with(printed)) return true;
            return replace_file(QUEUE_FILE, now.substr(printed.size()));
        },
        "File opening error.");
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
    bool read;
    {
        const file_lock lock(QUEUE_FILE, lock_kind::read);
        read = !lock.busy() && read_file(QUEUE_FILE, queue);
    }
    if (!read) {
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
    remove_printed(queue);
}

void deactivate_queu() {
    s.queue = 0;
    pause("Print queu deactivated.");
}

void queue_request(std::string_view report, std::string_view project) {
    std::string request;
    request.append(report).append("\n").append(project).append("\n");
    changed_under_lock([&] { return append_file(QUEUE_FILE, request); }, "File write error.");
}

}  // namespace qv
