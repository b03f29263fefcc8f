// The float table: the text columns padded in code page 437, so that they count characters,
// then written in UTF-8.
#include "exchange/float_table.h"

#include <cstdio>
#include <string_view>

#include "exchange/fields.h"
#include "model/globals.h"

namespace qv {

namespace {
// The WBS and name columns, as wide as their fields.
constexpr size_t TEXT_WIDTH = 20;

std::string column(std::string_view field) { return text_column(field, TEXT_WIDTH); }

std::string figure(const task_float& f, int value) {
    return f.known ? std::to_string(value) : std::string("-");
}
}  // namespace

std::string float_table(const plan_float& floats) {
    std::string out = "Critical path\n" + column("WBS") + "  Task\n";
    bool any = false;
    for (int i = 0; i < p.ntasks; ++i) {
        if (!floats.tasks[i].critical()) continue;
        out += column(text_of(t[i]->wbs)) + "  " + entered(t[i]->name) + '\n';
        any = true;
    }
    if (!any) out += "(no task)\n";

    char line[160];
    std::snprintf(line, sizeof line, "  %-10s  %-10s  %6s  %6s  %6s\n", "Start", "End", "Days",
                  "Total", "Free");
    out += "\nFloat in days\n" + column("WBS") + "  " + column("Task") + line;
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        const task_float& f = floats.tasks[i];
        std::snprintf(line, sizeof line, "  %-10s  %-10s  %6d  %6s  %6s\n",
                      iso_date(k.sdate).c_str(), iso_date(k.edate).c_str(), span_days(k),
                      figure(f, f.total).c_str(), figure(f, f.free).c_str());
        out += column(text_of(k.wbs)) + "  " + column(text_of(k.name)) + line;
    }
    return out;
}

}  // namespace qv
