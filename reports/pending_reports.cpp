// The reports still to come, as their headings.
#include "reports/pending_reports.h"

#include "model/project_file.h"
#include "reports/output.h"

namespace qv {

namespace {
// Each report loads its project over the one in memory, then prints the company lines and its
// column heading through report_pages, with no body lines, and returns the key of the closing page
// end.
int headings_only(std::string_view project, std::span<const field> heading) {
    load_new(project);
    report_pages pages([heading] {
        // Without this an empty heading would still send a blank line and count it.
        if (heading.empty()) return 0;
        output_fields(heading);
        return 1;
    });
    pages.open();
    return pages.close();
}

constexpr field roi_heading[] = {{5, "Month"}, {11, "NIBT"}, {23, "Avg. Assets"}, {40, "Month ROI"}, {57, "Month ATO"}};
// "Cumm Depr" fills columns 47 to 55, leaving three blanks before 59.
constexpr field asset_heading[] = {{5, "Month"},      {11, "Cash"},      {23, "Acnt Rcv"},
                                   {35, "Inventory"}, {47, "Cumm Depr"}, {59, "Acnt Pay"}};
constexpr field income_heading[] = {{5, "Month"}, {11, "Sales"}, {23, "COS"}, {35, "Depr Exp"}, {47, "NIBT"}};
}  // namespace

int roi_report_start(std::string_view project) { return headings_only(project, roi_heading); }
int asset_report_start(std::string_view project) { return headings_only(project, asset_heading); }
int income_report_start(std::string_view project) { return headings_only(project, income_heading); }

}  // namespace qv
