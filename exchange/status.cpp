// The status table and CSV: every row's figures as texts first, then laid out.
#include "exchange/status.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "exchange/csv.h"
#include "exchange/fields.h"
#include "model/globals.h"

namespace qv {

namespace {
constexpr std::size_t WBS_WIDTH = 8, NAME_WIDTH = 14;

enum figure { BAC, PV, EV, AC, SV, CV, SPI, CPI, EAC, VAC, FIGURES };
constexpr const char* figure_names[FIGURES] = {"BAC", "PV",  "EV",  "AC",  "SV",
                                               "CV",  "SPI", "CPI", "EAC", "VAC"};

// Hundredths with two decimals.
std::string index_text(int64_t hundredths) {
    char text[32];
    const long long whole = std::llabs(hundredths);
    std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", whole / 100,
                  whole % 100);
    return text;
}

std::string amount_text(std::optional<int64_t> v) { return v ? std::to_string(*v) : ""; }

// One row: its texts in code page 437 as the records hold them, its figures as they are written,
// and what it is to the baseline.
struct row {
    std::string_view wbs, name;
    std::string figures[FIGURES];
    const char* status;  // "new", "removed" or ""
};

row row_of(std::string_view wbs, std::string_view name, const ev_sums& s, const char* status) {
    const ev_measures m = measures_of(s);
    row r{wbs, name, {}, status};
    r.figures[BAC] = std::to_string(s.bac);
    if (std::string_view(status) == "removed") return r;
    r.figures[PV] = std::to_string(s.pv);
    r.figures[EV] = std::to_string(s.ev);
    r.figures[AC] = std::to_string(s.ac);
    r.figures[SV] = std::to_string(m.sv);
    r.figures[CV] = std::to_string(m.cv);
    if (m.spi) r.figures[SPI] = index_text(*m.spi);
    if (m.cpi) r.figures[CPI] = index_text(*m.cpi);
    r.figures[EAC] = amount_text(m.eac);
    r.figures[VAC] = amount_text(m.vac);
    return r;
}

// The tasks' rows in table order, the removed tasks', then the project's.
std::vector<row> rows_of(const earned_value& ev, const baseline& kept) {
    std::vector<row> rows;
    for (const ev_task& k : ev.tasks) {
        if (k.row < 0) {
            const baseline_task& b = kept.tasks[static_cast<size_t>(k.kept)];
            rows.push_back(row_of(text_of(b.wbs), text_of(b.name), k.sums, "removed"));
        } else {
            const task& rec = *t[k.row];
            rows.push_back(
                row_of(text_of(rec.wbs), text_of(rec.name), k.sums, k.kept < 0 ? "new" : ""));
        }
    }
    rows.push_back(row_of(text_of(t[0]->wbs), text_of(t[0]->name), ev.project, ""));
    return rows;
}

// The table's figures, each with its least width.
struct column {
    figure f;
    std::size_t width;
};
constexpr column columns[] = {{BAC, 8}, {PV, 8}, {EV, 8}, {AC, 8},
                              {SPI, 5}, {CPI, 5}, {EAC, 8}};

// What the table shows of a figure: a new task's budget of 0 is the word "new" (a new task over
// tasks of the baseline has theirs), a removed task shows the word after its budget.
std::string shown(const row& r, figure f) {
    const std::string_view status = r.status;
    if (status == "new" && f == BAC && r.figures[BAC] == "0") return "new";
    if (status == "removed" && f == PV) return "removed";
    return r.figures[f];
}

std::string line_of(std::string wbs, std::string name, const std::vector<std::string>& cells,
                    const std::vector<std::size_t>& widths) {
    std::string line = wbs + " " + name;
    for (size_t c = 0; c < cells.size(); ++c) {
        line.append(1 + widths[c] - std::min(widths[c], cells[c].size()), ' ');
        line += cells[c];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + '\n';
}
}  // namespace

std::string status_table(const earned_value& ev, const baseline& kept, int status_day) {
    const std::vector<row> rows = rows_of(ev, kept);
    std::vector<std::size_t> widths;
    std::vector<std::string> heads;
    for (const column& c : columns) {
        std::size_t w = c.width;
        for (const row& r : rows) w = std::max(w, shown(r, c.f).size());
        widths.push_back(w);
        heads.push_back(figure_names[c.f]);
    }
    std::string out = "Earned value on " + iso_day(status_day) + " against the baseline taken " +
                      iso_day(kept.taken) + "\n";
    out += line_of(text_column("WBS", WBS_WIDTH), text_column("Task", NAME_WIDTH), heads, widths);
    for (const row& r : rows) {
        std::vector<std::string> cells;
        for (const column& c : columns) cells.push_back(shown(r, c.f));
        out += line_of(text_column(r.wbs, WBS_WIDTH), text_column(r.name, NAME_WIDTH), cells,
                       widths);
    }
    return out;
}

std::string status_csv(const earned_value& ev, const baseline& kept) {
    std::string out = "WBS,Name";
    for (const char* name : figure_names) out += std::string(",") + name;
    out += ",Status\r\n";
    for (const row& r : rows_of(ev, kept)) {
        csv_field(out, entered_text(r.wbs));
        csv_field(out, entered_text(r.name));
        for (const std::string& f : r.figures) csv_field(out, f);
        csv_field(out, r.status, true);
    }
    return out;
}

}  // namespace qv
