// The undo history of the project in memory. A step holds what one command changed: the task
// records it touched (their bytes before and after, and where they stood in the table), and the
// header and the view on either side of it. The changes are found by comparing the table with a
// copy of it as of the last step, so that no command needs undo code of its own. The history
// lives for the project in memory only; it is never written to disk.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace qv {

constexpr std::size_t HISTORY_STEPS = 1000;          // the most steps kept
constexpr std::size_t HISTORY_BYTES = 32u << 20;     // the most memory they take

// Begins a step of the history before a command that may change the project. A step begun
// while another is open belongs to that one.
void begin_step(std::string description);
// Ends the step begun last. It is kept when the task records or the header changed (the header's
// changed mark aside); the steps that could have been redone are then dropped, and the oldest
// when there are too many. A command that changed only the view leaves no step.
void end_step();

// A step around a command: begun when made, ended when the command is over however it ends.
class step_scope {
public:
    explicit step_scope(std::string description) { begin_step(std::move(description)); }
    ~step_scope() { end_step(); }
    step_scope(const step_scope&) = delete;
    step_scope& operator=(const step_scope&) = delete;
};

// What an undo or a redo did: the description of the step taken back or done again, empty when
// there was none; out_of_memory when its records could not be allocated (nothing was changed).
struct stepped {
    std::string description;
    bool out_of_memory = false;
};

// Puts the project back exactly as it was when the command of the last step not undone began:
// the records, the table's order with the spare record, the header and the view. keep_project:
// a step is not undone when that would leave no project (the planning screens always show one).
// Afterwards the project counts as changed.
stepped undo(bool keep_project);
// Does the last undone step again, back to the moment the next command began, or for the last
// step to the moment the first undo was asked for.
stepped redo();

// Forgets every step: the project in memory, as it is now, begins a history of its own (a load,
// a new project, a purge, the start of the program).
void clear_history();

std::size_t undo_count();
std::size_t redo_count();
// The memory the steps take, within HISTORY_BYTES.
std::size_t history_bytes();

// Test seam: called at the end of every clear_history, so that a test can take the project as
// its history begins; nullptr for none.
void set_history_cleared(void (*cleared)());

}  // namespace qv
