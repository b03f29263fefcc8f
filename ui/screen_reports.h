// The model's reports on the screen: its messages in the error box, the settings' display and
// colours, the progress boxes of the consistency check and the evaluation.
#pragma once

namespace qv {

// Connects the model's reports to the screen; the program's start-up does it first.
void report_on_screen();

}  // namespace qv
