// CSV rows of the task table: fields quoted where they hold a comma, a quote or a line break,
// lines ended by CR LF.
#include "exchange/csv.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "exchange/fields.h"
#include "model/globals.h"

namespace qv {

namespace {
// Builds the whole export in one string, a row per task in table order. Each value goes through
// csv_field, which also writes the separator after it, so the calls must keep the order of the
// names below and the final one must be marked last to end the row. The predecessors come from a
// single cursor that moves through the links in step with the tasks.
constexpr const char* header =
    "WBS,Name,Type,Level,Category,Start,End,Duration,Cost,Burdened cost,Price,"
    "Percent complete,Hours worked,Hours billed,Dollars charged,Predecessors,Total float,"
    "Critical\r\n";

// Posted hours are kept in tenths.
std::string tenths(long long value) {
    // The sign is written apart from the digits because -5 / 10 is 0 and would lose it: -5 gives
    // -0.5 and -123 gives -12.3.
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%lld", value < 0 ? "-" : "", std::llabs(value / 10),
                  std::llabs(value % 10));
    return text;
}
}  // namespace

void csv_field(std::string& out, std::string_view text, bool last) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
    } else {
        out += '"';
        for (char c : text) {
            // A quote inside a quoted field is doubled, or it would end the field early.
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += last ? "\r\n" : ",";
}

void csv_field(std::string& out, long long value) { csv_field(out, std::to_string(value)); }

std::string csv_document(const std::vector<plan_link>& links, const plan_float& floats) {
    std::string out = header;
    out.reserve(static_cast<size_t>(p.ntasks > 0 ? p.ntasks : 0) * 160);
    size_t next_link = 0;
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        csv_field(out, entered(k.wbs));
        csv_field(out, entered(k.name));
        // Passed as a bare char, the type would choose the number overload and come out as its
        // character code.
        const char type[2] = {k.type, '\0'};
        csv_field(out, entered(type));
        csv_field(out, k.level);
        csv_field(out, entered(k.cat));
        csv_field(out, iso_date(k.sdate));
        csv_field(out, iso_date(k.edate));
        csv_field(out, span_days(k));
        csv_field(out, k.cost);
        csv_field(out, k.bcost);
        csv_field(out, k.price);
        csv_field(out, k.pct);
        csv_field(out, tenths(k.hworked));
        csv_field(out, tenths(k.hbilled));
        csv_field(out, k.dcharged);
        std::string preds;
        // The links must be sorted by succ: one with a succ below i would stop the cursor, and
        // every link after it would be lost.
        for (; next_link < links.size() && links[next_link].succ == i; ++next_link) {
            const int pred = links[next_link].pred;
            if (pred == 0) continue;  // the project itself has no WBS number
            if (!preds.empty()) preds += ' ';
            preds += entered(t[pred]->wbs);
        }
        csv_field(out, preds);
        const task_float& f = floats.tasks[i];
        csv_field(out, f.known ? std::to_string(f.total) : "");
        csv_field(out, f.known ? (f.critical() ? "yes" : "no") : "", true);
    }
    return out;
}

}  // namespace qv
