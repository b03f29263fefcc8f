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

// Makes a store's file ("xxxx0002" or "xxxx0003") hold what memory holds, writing it only where
// it differs; false when it could not be written.
bool store_on_disk(const std::string& store);

// Settles a posting stopped by a kill, at every start, on the stores just loaded from their
// files: a project not marked done is done when its files (their interrupted save settled
// first) are those the record expects. While the store loaded is still as the phase found it,
// the entries of the done projects are freed in it, an entry for each the record lists, and its
// file is made to hold it; then the record goes. A record that does not read whole (not
// the program's, or damaged) goes without changing a store. False, keeping the record, when the
// store could not be written or the record removed.
bool settle_posting();

// Settles a posting of this run that stopped (its store file not written), before the next
// posting: memory already lacks the entries posted, so the store files are made to hold memory
// (see store_on_disk) and the record goes. False, keeping the record, when a file could not be
// written or the record removed.
bool settle_posting_from_memory();

// Frees an entry as posting leaves it: number 999, every other field empty.
void make_free(tsentry& e);
void make_free(exentry& e);

} // namespace qv
