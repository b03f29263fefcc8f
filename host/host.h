// The host system in place of the DOS services: today's date, free memory and files.
// Each service has a narrow seam that tests (and tools) can set.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

struct host_date {
    int year;
    int month;  // 1-12
    int day;    // 1-31
};

// Today's date from the system clock, or the fixed date set through the seam.
host_date host_today();
void set_host_today(std::optional<host_date> fixed);

// Free heap bytes for the task capacity; the seam fixes the value (nullopt: measure).
long host_free_memory();
void set_host_free_memory(std::optional<long> fixed);

bool file_exists(const std::string& name);
bool delete_file(const std::string& name);

// Names of the files matching a wildcard pattern ("*.ppp", "old/*.ppp"), in directory order;
// the folder is the pattern's part up to its last "/", else the working directory.
std::vector<std::string> find_files(const std::string& pattern);

// Reads a whole file; false when it cannot be opened.
bool read_file(const std::string& name, std::string& bytes);

// Whether name may be replaced by this process: its directory takes new files and an existing
// file is one that an open for writing would accept (a write-protected file is not).
bool may_replace(const std::string& name);

// Replaces a file whole and atomically: a temporary file in the same directory is written,
// flushed, synced and renamed over the old one. On any failure the old file is left as it was
// and false is returned.
bool replace_file(const std::string& name, std::string_view bytes);

// The same, telling a file that could not be created from one that could not be written whole,
// for the callers whose messages tell them apart.
enum class replace_status { done, not_created, not_written };
replace_status replace_file_status(const std::string& name, std::string_view bytes);

// Replaces several files that belong together: every temporary file is written first, so a
// failure before the renames leaves all the old files as they were.
bool replace_files(const std::vector<std::pair<std::string, std::string_view>>& files);

// Test seam: when on, the temporary file of a replacement is written only in part and the
// replacement fails, after `skip` replacements that succeed.
void set_replace_fault(bool on, int skip = 0);

}  // namespace qv
