// The program's global state: the open project, the settings and the tracking stores.
#pragma once

#include "model/records.h"

namespace qv {

extern task* t[MAXSLOTS];  // task table; slot p.ntasks holds the spare record
extern projhdr p;          // project header
extern viewstate d;        // outline-view state
extern sysinfo s;          // organisation settings and active colours
extern syspar sp;          // constants, rates, employees, suppliers, lease table
extern tsentry ts[NTS];    // timesheet entries waiting to be posted
extern exentry ex[NEX];    // expense entries waiting to be posted

// The version text, exactly 16 characters; also the head of project and task files.
inline constexpr char version[] = "Quorvanteria 1.0";
static_assert(sizeof(version) == 17);

}  // namespace qv
