// The float table: lines laid out in code page 437, so that the columns count characters, and
// written in UTF-8.
#include "export/float_table.h"

#include <cstdio>
#include <string_view>

#include "export/fields.h"
#include "model/globals.h"
#include "screen/cp437.h"

namespace qv {

namespace {
// The WBS and name columns, as wide as their fields.
constexpr size_t TEXT_WIDTH = 20;

// Cuts as well as fills, so a long text cannot push the columns after it: "1.2" gets 17 blanks, a
// text of 25 bytes loses its last 5.
std::string padded(std::string_view text) {
    std::string out(text.substr(0, TEXT_WIDTH));
    out.resize(TEXT_WIDTH, ' ');
    return out;
}

std::string figure(const task_float& f, int value) {
    return f.known ? std::to_string(value) : std::string("-");
}
}  // namespace

std::string float_table(const plan_float& floats) {
    std::string out = "Critical path\n" + padded("WBS") + "  Task\n";
    bool any = false;
    for (int i = 0; i < p.ntasks; ++i) {
        if (!floats.tasks[i].critical()) continue;
        out += padded(entered_part(text_of(t[i]->wbs))) + "  ";
        out += entered_part(text_of(t[i]->name));
        out += '\n';
        any = true;
    }
    if (!any) out += "(no task)\n";

    // These widths must match the row format in the loop below, or the headings stand off their
    // columns.
    char line[160];
    std::snprintf(line, sizeof line, "  %-10s  %-10s  %6s  %6s  %6s\n", "Start", "End", "Days",
                  "Total", "Free");
    out += "\nFloat in days\n" + padded("WBS") + "  " + padded("Task") + line;
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        const task_float& f = floats.tasks[i];
        // The temporary strings live until the call returns, so their c_str() pointers stay valid;
        // text beyond the buffer would be cut.
        std::snprintf(line, sizeof line, "  %-10s  %-10s  %6d  %6s  %6s\n", iso_date(k.sdate).c_str(),
                      iso_date(k.edate).c_str(), k.dur, figure(f, f.total).c_str(),
                      figure(f, f.free).c_str());
        out += padded(entered_part(text_of(k.wbs))) + "  " + padded(entered_part(text_of(k.name)));
        out += line;
    }
    return cp437_to_utf8(out);
}

}  // namespace qv
