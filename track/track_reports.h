// The tracking reports: the pending timesheets by employee or by project, the pending expenses
// by supplier or by project, and the lists of the employees and suppliers in use. Each report is
// one print job on the current destination, never queued; the grouped ones leave their store
// sorted in memory.
#pragma once

namespace qv {

void employee_timesheet_report(); // 1008
void project_timesheet_report();  // 1009
void supplier_expenses();         // 1010
void project_expense_report();    // 1011
void list_employee_report();      // 1022
void list_supplier_report();      // 1027

// The sorts of the grouped reports, each over its whole store with the free entries (those
// without a project; for expenses also those of supplier 999) after every entry in use.
// By employee: an entry without a project gets employee 999.
void sort_ts_by_emp();
// By project name, byte by byte.
void sort_ts_by_proj();
// By supplier: an entry without a project gets supplier 999.
void sort_exp_by_sup();
// By project name: an entry of supplier 999 loses its project name.
void sort_exp_by_proj();

} // namespace qv
