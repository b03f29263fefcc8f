// The destination commands.
#include "reports/destination.h"

#include <cstdio>

#include "forms/editors.h"
#include "host/host.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "reports/output.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace qv {

void report_to_screen() {
    s.dest = DEST_SCREEN;
    pause("Printing to Screen.");
}

void report_to_printer() {
    std::string_view name = text_of(s.printer);
    char message[32];
    std::snprintf(message, sizeof message, "Printing to %.*s", static_cast<int>(name.size()), name.data());
    pause(message);
    s.dest = DEST_PRINTER;
}

void report_to_disk() {
    constexpr area window = {10, 20, 5, 40};
    opendialog(1, s.icolor, window);
    putstr(11, 21, "Delete old report file?");
    putstr(12, 21, "(y/n):");
    char answer[2];
    int key = inpyn(answer, "y", 12, 28, s.icolor);
    closedialog(window);
    if (key == K_F2 || key == K_ESC) return;
    // A report file that is there after its deletion was asked for would take the new reports
    // behind the old ones unseen.
    if (answer[0] == 'y' && !delete_file(REPORT_FILE) && file_exists(REPORT_FILE)) error("File purging error.");
    s.dest = DEST_DISK;
    pause("Printing to file REPORT.ASC");
}

}  // namespace qv
