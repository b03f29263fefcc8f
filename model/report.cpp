// The one place the model's reports pass through on their way to the screen or a stream.
#include "model/report.h"

namespace qv {

namespace {
reporter* current = nullptr;
}  // namespace

reporter* connect_reports(reporter* to) {
    reporter* before = current;
    current = to;
    return before;
}

void report_error(const char* text) {
    if (current) current->error(text);
}

void report_settings_loaded() {
    if (current) current->settings_loaded();
}

void progress_begins(progress_of work) {
    if (current) current->progress_begins(work);
}

void progress(progress_of work, int step, const char* text) {
    if (current) current->progress(work, step, text);
}

void progress_ends(progress_of work) {
    if (current) current->progress_ends(work);
}

}  // namespace qv
