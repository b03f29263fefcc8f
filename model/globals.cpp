// Definitions of the global records; all start as zero bytes.
#include "model/globals.h"

namespace qv {

task* t[MAXSLOTS];
projhdr p;
viewstate d;
sysinfo s;
syspar sp;
tsentry ts[NTS];
exentry ex[NEX];

}  // namespace qv
