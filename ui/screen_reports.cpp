// The progress boxes are drawn in the prompt colours over whatever screen the work was started
// from and shown at once at each step, since no key is waited for until the work is done.
#include "ui/screen_reports.h"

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
    }
    void progress(progress_of work, int step, const char* text) override {
        if (work == progress_of::check)
            putstr(CHECK_BOX.row + 1 + step, CHECK_TEXT_COL, text);
        else
            show_percent(step);
        show_now();
    }
    void progress_ends(progress_of work) override { closedialog(box_of(work)); }
};

screen_reports on_screen;
}  // namespace

void report_on_screen() { connect_reports(&on_screen); }

}  // namespace qv
