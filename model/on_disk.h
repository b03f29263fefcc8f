// What this copy knows of the project files that other copies sharing the folder may change:
// the project in memory's .ppp and .ttt as this copy last loaded or saved them (their size, when
// they were written and a fingerprint), so that a save can tell another copy's work from its own;
// and this copy's hold on the project's session lock, while the project is in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// A save that first looks whether another copy replaced the files: saved; failed (nothing
// written); changed (the files changed on disk since this copy read them: nothing written);
// busy (another copy kept their lock past the wait: nothing written).
enum class save_result { saved, failed, changed, busy };

// A file as it was: there or not, its size, when it was written, and its fingerprint.
struct file_print {
    bool there = false;
    std::int64_t size = 0, written = 0;
    std::uint64_t sum = 0;
};

// The print of a file whose bytes are known (just read or written); not there without bytes.
file_print print_of(const std::string& name, const std::string* bytes);
// Whether a file is as a print has it: the same size and either the same time of writing or,
// rewritten since, the same fingerprint.
bool as_printed(const std::string& name, const file_print& print);

// A project's files as this copy knows them.
struct project_print {
    std::string base;
    file_print ppp, ttt;
};
project_print print_now(const std::string& base);
bool as_printed(const project_print& print);

// The project in memory as this copy last loaded or saved it; an empty base when none is.
const project_print& known_project();
void remember_project(project_print print);
// The project left memory: forgotten, and its session lock let go.
void forget_project();
// This copy itself changed the known project's files (a purge): they are known as they are now.
void refresh_known_project(const std::string& base);

// Takes the session lock of the known project; true when another copy holds it too.
bool hold_project_session();

}  // namespace qv
