// The settings file "xxxx0001", the tracking stores "xxxx0002" and "xxxx0003", and the names of
// the other files the program keeps in its folder.
#pragma once

#include <string>
#include <string_view>

#include "host/lock.h"
#include "model/on_disk.h"
#include "model/records.h"

namespace qv {

constexpr const char* SETTINGS_FILE = "xxxx0001";
constexpr const char* TIMESHEET_FILE = "xxxx0002";
constexpr const char* EXPENSE_FILE = "xxxx0003";
constexpr const char* QUEUE_FILE = "queu.rpt";   // the print queue
constexpr const char* TASK_FILE_SUFFIX = ".act";  // a task file: Extract writes it, Insert reads it
constexpr int SETTINGS_BYTES = 9278;

// The ranges the organization screen lets each constant and rate take; a loaded settings file
// is held to them.
struct setting_range {
    double min, max;
};
constexpr setting_range OPT1_RANGE = {1, 50};
constexpr setting_range OPT2_RANGE = {0.1, 0.9};
constexpr setting_range PEN_RANGE = {0.5, 9};  // pen1 and pen2
constexpr setting_range DISCOUNT_RANGE = {0, 0.999};
constexpr setting_range DELAY_RANGE = {0, 12};  // apdelay and ardelay, in months
constexpr setting_range RATE_RANGE = {0, 9.99};  // burden and markup rates
constexpr setting_range LEASE_RANGE = {0, 99};  // lpay and ldep of a lease month

// The start-up load: what saves stopped by a kill left in the working directory is settled
// (see settle_leftovers) and the lock files no copy holds removed, then settings (dest 1, queue 0), reported loaded (so that a screen
// takes its video mode and active colours from them), then the two stores. Returns the failure message, or an empty string when the settings loaded.
std::string startup_load();

void free_timesheets();
void free_expenses();
// Frees an entry as posting leaves it: number 999, every other field empty.
void make_free(tsentry& e);
void make_free(exentry& e);

// Whole-file saves, each under the file's lock; a failure reports "File opening error." (once
// the lock is let go) and returns false, leaving the old file as it was. A store is merged with
// what other copies wrote first: the entries this copy changed since it last read or wrote the
// file replace the file's, every other entry takes the file's. An entry this copy changed that
// the file changed too goes to a free entry; with none free the save fails, memory unchanged.
bool save_settings();
bool save_timesheets();
bool save_expenses();

// The settings file's bytes as they are now; empty when it cannot be read.
std::string settings_on_disk();
// Writes the settings under their lock unless the file no longer holds `expected` (what a
// screen found when it opened): then changed, and `expected` takes what it holds now. Messages
// as save_settings.
save_result save_settings_unless_changed(std::string& expected);

// For posting and its settling, which hold both stores' locks (tracking_locks): a store by the
// name of its file ("xxxx0002" or "xxxx0003"). merge_store brings what other copies wrote into
// memory as a save does, writing nothing; false when the entries cannot all be kept.
// store_as_read is the file as this copy last read or wrote it. write_store makes the file hold
// memory as it is, writing it only where it differs; false when it could not. take_as_read
// counts bytes of the store as what its file holds: what memory holds beyond them is this copy's
// change (a posting another copy settled leaves memory as the file was meant to hold it).
bool merge_store(const std::string& store);
std::string_view store_as_read(const std::string& store);
bool write_store(const std::string& store);
void take_as_read(const std::string& store, std::string_view bytes);

// Both tracking stores' locks, timesheets first, held for the object's lifetime: posting and its
// settling change the two stores and the posting record together. busy when either was kept by
// another copy past the wait.
class tracking_locks {
public:
    tracking_locks();
    bool busy() const { return timesheets_.busy() || expenses_.busy(); }

private:
    file_lock timesheets_, expenses_;
};

}  // namespace qv
