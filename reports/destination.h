// The commands that choose where reports go: the screen, the printer or the disk file.
#pragma once

namespace qv {

void report_to_screen();   // 1034
void report_to_printer();  // 1035
void report_to_disk();     // 1036: offers to delete the old "report.asc" first

}  // namespace qv
