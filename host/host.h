// The host system in place of the DOS services: today's date, free memory and files.
// Each service has a narrow seam that tests (and tools) can set.
#pragma once

#include <cstddef>
#include <cstdint>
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
// When a file was last written, in nanoseconds since 1970; nothing when it is not there.
std::optional<std::int64_t> file_written(const std::string& name);

// Whether a file name matches a wildcard pattern: "*" any run of characters, "?" one character
// (of UTF-8), every other byte itself; a name's leading "." only by a "." of the pattern.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Names of the files matching a wildcard pattern ("*.ppp", "old/*.ppp"), in directory order;
// the folder is the pattern's part up to its last "/", else the working directory.
std::vector<std::string> find_files(const std::string& pattern);

// The file a name stands for: a symbolic link is followed to the file it names, which need not
// exist yet (an open for writing would create it). In a folder where others may write (sticky,
// or writable by its group or by all), a link is followed only when it is the user's own or the
// folder owner's, as the kernel's protected_symlinks has it, so that a link another user planted
// there never turns a save or a read onto a file of the user's: nullopt for such a link, here
// or on the way.
std::optional<std::string> followed(const std::string& name);

// Opens the file a name stands for (see followed), that file itself never through a link, so
// that a link planted after the check is not followed either; -1 when it may not or cannot be
// opened.
int open_followed(const std::string& name, int flags, unsigned mode = 0);

// Reads a whole file (see followed); false when it cannot be opened.
bool read_file(const std::string& name, std::string& bytes);

// Whether name may be replaced by this process: it is a link that may be followed (see
// followed) or no link, the directory of the file it stands for takes new files, and an
// existing file is one that an open for writing would accept (a write-protected file or a
// folder is not).
bool may_replace(const std::string& name);

// A 64-bit checksum of bytes (FNV-1a), as the records of saves keep one of each file. Files
// keep it, so it stays what it is.
std::uint64_t checksum(std::string_view bytes);

// A 64-bit fingerprint of bytes for telling, within one run, whether a file has changed: four
// lanes of eight bytes a step, some twenty times as fast as the checksum (file_print_bench),
// whose one multiply a byte took 0.4 ms at each load of a 1499-task project. Never kept in a file.
std::uint64_t fingerprint(std::string_view bytes);

// Replaces a file whole and atomically. A name that is a symbolic link stands for the file it
// names (see followed). A temporary file beside that file (see helper_name) is written,
// flushed, synced, given the old file's permission bits and, where the system allows, its owner
// and group, and renamed over it. A file that may not be replaced (may_replace) is left alone.
// On any failure the old file is left as it was and false is returned.
bool replace_file(const std::string& name, std::string_view bytes);

// The same, telling a file that could not be created (or may not be replaced) from one that
// could not be written whole, for the callers whose messages tell them apart.
enum class replace_status { done, not_created, not_written };
replace_status replace_file_status(const std::string& name, std::string_view bytes);

// Writes bytes where a name leads: into a device, a FIFO or a socket as it is, never replacing
// it; a regular file, or a name not there yet, is replaced whole as replace_file replaces it.
// False when the bytes did not all go.
bool write_output(const std::string& name, std::string_view bytes);

// Replaces several files that belong together, all or nothing. The intent record beside the first
// file is made first and held locked until the end; every temporary file is written and synced;
// each old file keeps a second link; then the record names the set and is synced; the renames
// follow, and the record and the links go. A rename that fails puts the old files back. Before
// starting, every intent record in the first file's folder is settled (see settle_files).
bool replace_files(const std::vector<std::pair<std::string, std::string_view>>& files);

// Settles what an interrupted replace_files of this set left, so that the set is wholly old or
// wholly new: an intent record is completed when every file is whole either as its temporary
// file or already renamed, and discarded otherwise (the old files put back); then the set's
// temporary files and old links are removed. What a replacement still running in another copy
// has made (its record locked, its process there) is left to it. Run before the set is read.
void settle_files(const std::vector<std::string>& names);

// Removes what saves stopped by a kill left in the working directory: every intent record there
// is settled (see settle_files), then the temporary files and old links beside the files the
// patterns match ("*.act", "xxxx0001") are removed, but those of a process that still runs.
void settle_leftovers(const std::vector<std::string>& patterns);

// The helpers a replacement makes beside a file carry the number of the process that makes
// them, so that two copies replacing the same files at once never share one: the temporary file
// ("a.ppp.1234.tmp~"), the second link to the old file ("a.ppp.1234.old~"), and beside the first
// file of a set the intent record ("a.ppp.1234.intent~"). The name a process makes (this one
// for pid 0).
enum class replace_helper { temporary, old_link, intent };
std::string helper_name(const std::string& file, replace_helper kind, long pid = 0);

// Test seam: when on, the temporary file of a replacement is written only in part and the
// replacement fails, after `skip` replacements that succeed.
void set_replace_fault(bool on, int skip = 0);

// Test seam: when on, a rename of replace_files fails after `skip` renames that succeed.
void set_rename_fault(bool on, int skip = 0);

// Test seam: called after each step of replace_files of n files with the step's number, so that
// a test can stop a save there as a kill would: 1 to n the temporary files written, n + 1 the old
// links made, n + 2 the record durable, n + 3 to 2n + 2 the renames, 2n + 3 the record removed.
void set_replace_stop(std::function<void(int step)> stop);

// Test seam: called before each change host makes to files (an open for writing, a write, a
// sync, a rename, a link, a removal) with the running count of them from 1, so that a test can
// stop the program there as a kill would; nullptr for none. Setting it starts the count again.
void set_file_change_seam(std::function<void(long count)> before);

// Host's own sources call this before each change to files, for the seam.
void file_change();

}  // namespace qv
