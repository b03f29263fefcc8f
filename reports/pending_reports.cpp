// The reports still to come, as their headings.
#include "reports/pending_reports.h"

#include "model/project_file.h"
#include "reports/output.h"

namespace qv {

namespace {
int headings_only(std::string_view project, std::span<const field> heading) {
    load_new(project);
    report_pages pages([heading] {
        if (heading.empty()) return 0;
        output_fields(heading);
        return 1;
    });
    pages.open();
    return pages.close();
}

constexpr field detail_heading[] = {{5, "WBS Number"}, {27, "Name"}, {50, "Category"},
                                    {67, "P"},          {70, "M"},    {72, "Chrg"}};
constexpr field dollars_heading[] = {{5, "#"}, {10, "Name"}, {31, "Cost"}, {43, "Pcost"}, {55, "Bcost"}, {67, "Price"}};
constexpr field hours_heading[] = {{5, "#"},       {10, "Name"},   {31, "Hours Planned"},
                                   {45, "Worked"}, {52, "Billed"}, {59, "Remaining"}};
}  // namespace

// The hierarchy chart and the loading report have no column heading.
int hierarchy_report_start(std::string_view project) { return headings_only(project, {}); }
int detail_report_start(std::string_view project) { return headings_only(project, detail_heading); }
int resources_dollars_report_start(std::string_view project) { return headings_only(project, dollars_heading); }
int resources_hours_report_start(std::string_view project) { return headings_only(project, hours_heading); }
int resources_loading_report_start(std::string_view project) { return headings_only(project, {}); }

}  // namespace qv
