// The income, balance-sheet and ROI reports over the monthly evaluation.
#include "reports/financial_reports.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "model/evaluation.h"
#include "model/project_file.h"
#include "model/text.h"
#include "reports/output.h"
#include "screen/keys.h"

namespace qv {

namespace {
void prep_month(char* line, int m) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", m);
    prep(line, 5, text);
}

void prep_money(char* line, int col, int32_t amount) { prep(line, col, number("%-10.0f", amount).text); }

// A ratio to the average assets; there is none without assets. Nothing over negative assets is
// zero, not "-0.0000": adding 0.0 turns a negative zero into zero.
void prep_ratio(char* line, int col, bool ratios, double value) {
    prep(line, col, ratios ? number("%6.4f", value + 0.0).text : "******");
}

constexpr field income_heading[] = {{5, "Month"}, {11, "Sales"}, {23, "COS"}, {35, "Depr Exp"}, {47, "NIBT"}};

void income_line(char* line, const monthfigures& f) {
    prep_money(line, 11, f.sales);
    prep_money(line, 23, f.cos);
    prep_money(line, 35, f.deprexp);
    prep_money(line, 47, f.nibt);
}

constexpr field asset_heading[] = {{5, "Month"},      {11, "Cash"},      {23, "Acnt Rcv"},
                                   {35, "Inventory"}, {47, "Cumm Depr"}, {59, "Acnt Pay"}};

void asset_line(char* line, const monthfigures& f) {
    prep_money(line, 11, f.cash);
    prep_money(line, 23, f.acntrcv);
    prep_money(line, 35, f.inventory);
    prep_money(line, 47, f.cummdepr);
    prep_money(line, 59, f.acntpay);
}

constexpr field roi_heading[] = {{5, "Month"}, {11, "NIBT"}, {23, "Avg. Assets"}, {40, "Month ROI"}, {57, "Month ATO"}};

void roi_line(char* line, const monthfigures& f) {
    prep_money(line, 11, f.nibt);
    prep_money(line, 23, f.avgassets);
    prep_ratio(line, 40, f.ratios, f.roi);
    prep_ratio(line, 57, f.ratios, f.ato);
}

// The skeleton of the three: the project evaluated, then one line a month under the heading.
int month_report(std::string_view project, std::span<const field> heading,
                 void (*build)(char*, const monthfigures&)) {
    load_new(project);
    evaluation e;
    model_project(e);
    const std::vector<monthfigures> months = monthly_figures(e);
    report_pages pages(heading_line(heading));
    pages.open();
    char line[LINE];
    for (int m = 0; m < static_cast<int>(months.size()); ++m) {
        clear_string(line);
        prep_month(line, m);
        build(line, months[m]);
        pages.line(line);
        if (pages.count() >= pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}
}  // namespace

int roi_report_start(std::string_view project) { return month_report(project, roi_heading, roi_line); }
int asset_report_start(std::string_view project) { return month_report(project, asset_heading, asset_line); }
int income_report_start(std::string_view project) { return month_report(project, income_heading, income_line); }

}  // namespace qv
