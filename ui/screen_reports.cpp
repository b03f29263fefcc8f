// The progress boxes are drawn in the prompt colours over whatever screen the work was started
// from and shown at once, since no key is waited for until the work is done: the box and each
// pass of the check as it comes, the percent done when a fiftieth of a second has gone by since
// it was last shown. An evaluation of 1499 tasks passes a hundred percentages in half a
// millisecond, and a frame for each was most of what a financial report to the disk cost.
#include "ui/screen_reports.h"

#include <chrono>
#include <cstdio>

#include "model/globals.h"
#include "model/report.h"
#include "screen/video.h"
#include "ui/colours.h"

namespace qv {

namespace {
// The check writes each pass's text on the pass's own row of its box.
constexpr area CHECK_BOX = {10, 20, 8, 45};
constexpr int CHECK_TEXT_COL = 29;
// The evaluation writes the percent done behind its label.
constexpr area EVALUATION_BOX = {10, 20, 5, 40};
constexpr int PERCENT_ROW = 12;
constexpr int LABEL_COL = 21;
constexpr int PERCENT_COL = 39;
constexpr auto PERCENT_EVERY = std::chrono::milliseconds(20);

const area& box_of(progress_of work) {
    return work == progress_of::check ? CHECK_BOX : EVALUATION_BOX;
}

void show_percent(int percent) {
    char text[8];
    std::snprintf(text, sizeof text, "%-3.0f", static_cast<double>(percent));
    putstr(PERCENT_ROW, PERCENT_COL, text);
}

class screen_reports : public reporter {
public:
    void error(const char* text) override { qv::error(text); }
    void settings_loaded() override { setvmode(); }
    void progress_begins(progress_of work) override {
        opendialog(1, s.pcolor, box_of(work));
        if (work == progress_of::evaluation) putstr(PERCENT_ROW, LABEL_COL, "Percent Complete:");
        percent_shown = {};
    }
    void progress(progress_of work, int step, const char* text) override {
        if (work == progress_of::check) {
            putstr(CHECK_BOX.row + 1 + step, CHECK_TEXT_COL, text);
            show_now();
            return;
        }
        show_percent(step);
        const auto now = std::chrono::steady_clock::now();
        if (now - percent_shown < PERCENT_EVERY) return;
        percent_shown = now;
        show_now();
    }
    void progress_ends(progress_of work) override { closedialog(box_of(work)); }

private:
    std::chrono::steady_clock::time_point percent_shown;  // the epoch: none shown yet
};

screen_reports on_screen;
}  // namespace

void report_on_screen() { connect_reports(&on_screen); }

}  // namespace qv
