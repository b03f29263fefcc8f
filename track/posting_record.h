// The posting record "posting.rec": what a posting phase charges, kept beside the stores while
// the phase runs, so that a posting stopped anywhere (a kill, a full disk, a failed save) is
// settled with every entry charged exactly once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/project_file.h"
#include "model/records.h"

namespace qv {

constexpr const char* POSTING_RECORD = "posting.rec";

// A file as the record knows it: its size and checksum.
struct file_sum {
    std::uint64_t size = 0, sum = 0;
    bool operator==(const file_sum&) const = default;
};
file_sum sum_of(std::string_view bytes);

// A project of a phase: the files its save is to leave (in the order of project_files), the raw
// bytes of the entries charged to it, and whether its save is known to be done.
struct posted_project {
    std::string name;
    std::vector<file_sum> files;
    std::vector<std::string> entries;
    bool done = false;
};

// A phase posts one store: its file's name, the store as that file held it when the phase
// began, and the projects saved so far.
struct posting_record {
    std::string store;
    file_sum before;
    std::vector<posted_project> projects;
};

// Replaces the record file whole; false when it could not be written.
bool write_posting_record(const posting_record& record);

// Adds a project about to be saved with these files to the record, its save not done, and
// writes the record; false, leaving the project out, when the record could not be written (the
// project must then not be saved).
bool record_save(posting_record& record, const std::string& name, const file_images& files,
                 std::vector<std::string> entries);
// The last project added was saved. A mark that cannot be written is found again from the
// project's files.
void record_saved(posting_record& record);

// Settles a posting stopped by a kill, at every start, on the stores just loaded from their
// files: a project not marked done is done when its files (their interrupted save settled
// first) are those the record expects. While the store's file is still as the phase found it,
// the entries of the done projects are freed in memory, an entry for each the record lists, and
// its file is made to hold it; then the record goes. A record that does not read whole (not
// the program's, or damaged) goes without changing a store. False, keeping the record, when the
// store could not be written or the record removed; memory then keeps what was freed, and the
// record is this copy's to settle from memory (see settle_posting_from_memory). Both stores'
// locks are held meanwhile; a posting another copy is running holds them, and its record is
// left to it.
bool settle_posting();

// Settles, before the stores are next written (a posting, a save of a store), a record found
// while the program runs, with both stores' locks already held (tracking_locks). A record this
// copy left (its posting's store file not written, or its settling) and that no other copy has
// settled since: memory already lacks the entries posted, so the store files are made to hold
// memory and the record goes. Any other record, left by another copy stopped by a kill, is
// settled against the store files as at a start, memory first taking what other copies wrote
// (see merge_store); and when another copy settled this copy's own record, memory counts what
// that posting left as what the files hold. False, keeping the record, when a file could not
// be written or the record removed.
bool settle_posting_from_memory();

// Removes the record once its phase's store is written without the entries posted.
bool remove_posting_record();
// A phase's store file could not be written: memory keeps the posting's outcome, and the record
// is this copy's to settle from memory.
void keep_posting_outcome();

// Saves a store (save_timesheets or save_expenses) under both stores' locks, a posting record
// settled first (see settle_posting_from_memory), so that a posting stopped in another copy
// never has its entries charged twice. "File opening error." when it cannot, once the locks are
// let go.
bool save_settled(bool (*save)());

} // namespace qv
