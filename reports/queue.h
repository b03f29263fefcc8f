// The print queue "queu.rpt": report requests collected while the queue is active and printed
// later in one run.
#pragma once

#include <string_view>

#include "model/stores.h"  // QUEUE_FILE

namespace qv {

void activate_queu();    // 1031: offers to clear the queue, then activates it
void print_queu();       // 1032: prints every request in order and empties the queue
void deactivate_queu();  // 1033

// Appends a request (the report's name, the project's name) to the queue; "File write error."
// when it cannot, and the queue is left as it was.
void queue_request(std::string_view report, std::string_view project);

}  // namespace qv
